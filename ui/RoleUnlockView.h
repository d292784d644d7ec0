// The celebration of the character moving up a school stage with the level just passed: the old
// stage's character, then the new one (after a burst for a new school, behind a curtain for a new
// outfit), and the teacher's words on it.
#pragma once

#include <optional>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "kit/RoleConfig.h"
#include "ui/UnlockView.h"

class Role;

namespace engine {
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

namespace OrvaneKit {
class ToggleActive;
}

namespace UI {

class RoleUnlockView : public UnlockView {
public:
    // Set on the template.
    engine::Ref<OrvaneKit::ToggleActive> IsNewStageToggle;  // on: a new school; off: a new outfit
    engine::RectTransform* RoleLocation = nullptr;          // the character's host
    engine::Ref<engine::GameObject> RoleGo, CurtainGo;
    engine::Ref<engine::GameObject> ShowPs;  // the new school's burst
    engine::Ref<engine::Text> StageText;     // the name of the stage shown
    // The curtain's own canvas: it must draw over the character, which sorts with the view's canvas.
    engine::Ref<engine::Canvas> CurtainCanvas;

    // The character shown now (taken from the pool, given back when the screen closes).
    engine::Ref<Role> role;
    RoleStage oldStage = RoleStage::Primary_1;  // in force while the level was played
    std::optional<StageInfo> newStage;          // the stage the level brings; none when it brings none

    // A new school rather than a new outfit.
    bool IsNewSchool() const { return newStage && newStage->Upgrade; }
    // Shows stage's character for the selected gender on the host, at its unlock-screen scale.
    void SetRole(RoleStage stage);

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;

protected:
    void HideForLeaving() override;
    void OnClosed() override;
    void OnDestroy() override;

private:
    engine::Routine RevealRoutine();
    void GiveBackRole();
    void ShowNewStage();
};

}  // namespace UI
