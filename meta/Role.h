// The character beside the table and on the screens: a pooled puppet whose animator plays the
// reactions to play, whose eyes follow the lifted bottle, and which switches between its in-game and
// its interface look.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Color.h"
#include "engine/Object.h"
#include "kit/Callback.h"
#include "kit/LightTween.h"
#include "kit/PoolInstance.h"
#include "puzzle/IRole.h"

namespace engine {
class Animator;
class AnimatorController;
class Material;
class RectTransform;
class RenderComponent;
}  // namespace engine

class Role : public OrvaneKit::PoolInstanceWithType, public IRole {
public:
    // One drawn part and its two looks.
    struct RenderInfo {
        engine::Ref<engine::RenderComponent> Target;
        std::shared_ptr<engine::Material> GameMat;  // depth-tested, for the table camera
        int GameLayer = 10;
        std::shared_ptr<engine::Material> UIMat;  // drawn in canvas order, no depth
        int UILayer = 5;
    };

    // The framing of the character's host rectangle on one screen.
    struct RoleAnchorPos {
        glm::vec2 HostOffsetMin{0.f};
        glm::vec2 HostOffsetMax{0.f};
        glm::vec3 HostScale{1.f};
        glm::quat HostRotate{1.f, 0.f, 0.f, 0.f};
    };

    // Sorting order of a character with no canvas above it.
    static constexpr int NoCanvasSortingOrder = 100;
    static constexpr float LookAhead = 0.5f;

    static const std::int32_t HappyID, SadID, CelebrateID, PullID, SelectedID, CancelSelectID;
    static const std::int32_t IsThinkingID, LookAtID, BlendID, ThinkDirID;

    // The animator among the children, found on first use; null when the model has none.
    engine::Animator* animator();

    std::vector<RenderInfo> RoleRenders;  // in drawing order
    std::shared_ptr<const engine::AnimatorController> GameAnim;
    std::shared_ptr<const engine::AnimatorController> UIAnim;
    RoleAnchorPos GamePos, MainMenuPos, RoleMenuPos;  // the role menu's is recorded only
    float UnlockViewScale = 200;                      // the unlock screen's host scale
    int ThinkDir = 0;                                 // 0 or 1: the side the thinking pose faces
    OrvaneKit::TweenFloat lookAtTween;                // drives the animator float "LookAt"

    // Reactions: each fires its animator trigger.
    void Happy() override;
    void Sad() override;
    void Pull();
    void Celebrate() override;
    void Select();
    void CancelSelect();
    // Celebrate after delay seconds of game time (dropped if the character is parked first).
    void DelayCelebrate(float delay) override;

    // Eyes from where they look now to target (0 far left bottle, 1 far right, 0.5 ahead) over duration
    // seconds of game time.
    void LookAt(float target, float duration) override;
    void SetLookAt(float rate);
    float CurrentLookAt() const;

    void Think(bool needThink);
    void EnterThinkState() { Think(true); }
    void OnRoleAction() { Think(false); }

    // Back to standing, looking ahead, not thinking; every holder calls it after placing the character.
    void Init();

    void ChangeToGameShow();
    void ChangeToUIShow();
    void ChangeToGameAction();
    void ChangeToUIAction();
    // "_CoverColor" of every part's own material; white with alpha 0 uncovers.
    void ChangeCoverColor(const engine::Color& color);

    void SetGamePos(engine::RectTransform* parent) { SetPosition(parent, GamePos); }
    void SetMainMenuPos(engine::RectTransform* parent) { SetPosition(parent, MainMenuPos); }
    // Frames the host rectangle parent as anchorPos says, then stands the character at its origin.
    void SetPosition(engine::RectTransform* parent, const RoleAnchorPos& anchorPos);
    // Authoring: copy the parent rectangle's framing into the field; a warning without one.
    void RecordGamePos() { Record(GamePos); }
    void RecordMainMenuPos() { Record(MainMenuPos); }
    void RecordRoleMenuPos() { Record(RoleMenuPos); }

    // The sorting order the last ChangeTo...Show gave every part.
    int SortingOrder() const { return sortingOrder_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show(bool inGame);
    void Record(RoleAnchorPos& into);
    void Trigger(std::int32_t id);

    engine::Ref<engine::Animator> animator_;
    bool searchedAnimator_ = false;
    int sortingOrder_ = NoCanvasSortingOrder;
    Callback<> onThink_, onAction_;
    bool listening_ = false;
};
