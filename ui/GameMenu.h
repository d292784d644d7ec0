// The heads-up display over the table while a level is played: the level title, options and restart,
// and the three prop buttons (undo, shuffle, and the extra bottle paid for with a rewarded video).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "platform/IVideoADCallBack.h"
#include "progress/PropsData.h"
#include "ui/BaseView.h"

class ADSweepLight;

namespace UI {

class GameMenu : public BaseView, public IVideoADCallBack {
public:
    static constexpr const char* PropAnimName = "PropAlert";  // clip of the prop alert on PropAnim
    // Seconds between looks at whether the extra-bottle video can be offered, while it is not.
    static constexpr float AdCheckInterval = 1;
    // Seconds from a level's set-up to the prop introduction.
    static constexpr float PropUnlockDelay = 0.8f;
    // Seconds from the character's thinking to the video alert.
    static constexpr float VideoAlertDelay = 1;

    // Set on the template.
    engine::RectTransform* ButtonGroupRectTrans = nullptr;  // the bottom buttons, raised over a banner
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Animation> PropAnim;  // holds the "PropAlert" clip
    engine::Ref<engine::Animation> RetractAlertAnim;
    engine::Ref<engine::Animation> ShuffleAlertAnim;
    engine::Ref<engine::Animation> VideoAlert;
    engine::Ref<engine::Animation> VideoAlertAnim;
    engine::Ref<engine::Button> RetractBtn;
    engine::Ref<engine::Button> ShuffleBtn;
    engine::Ref<engine::Button> AddBottleBtn;
    engine::Ref<ADSweepLight> ADSweepAnim;  // the sweep light across the extra-bottle button
    engine::Ref<engine::Text> RetractCountText;
    engine::Ref<engine::Text> ShuffleCountText;
    engine::Ref<engine::GameObject> GuideRetractFinger;
    engine::Ref<engine::GameObject> GuideShuffleFinger;
    engine::RectTransform* RetractPropRect = nullptr;  // where flying props land
    engine::RectTransform* ShufflePropRect = nullptr;
    // What flies to the undo and shuffle buttons (null: the flight's own glow).
    std::shared_ptr<engine::Sprite> RetractIconSprite;
    std::shared_ptr<engine::Sprite> ShuffleIconSprite;

    // Game time (seconds) when the current attempt started.
    float curPlayStartTime = 0;
    float lastCheckAdStateTime = 0;  // game time of the last look at the video offer
    bool hasAdShow = false;          // the extra-bottle video is offered now
    // The tutorial waits for a tap on this button (it may be tapped while operations are banned).
    bool canClickRetractBtn = false;
    bool canClickShuffleBtn = false;
    std::optional<engine::RoutineId> delayPlayVideoAlert;  // the pending delayed video alert

    // The play controller bans taps (a pour, an undo, a new bottle is animating).
    static bool BanOperate();
    // Undo and shuffle have been introduced (or the player is past the level that introduces them).
    static bool HasRetractProp();
    static bool HasShuffleProp();
    // Seconds since the attempt started.
    float CurPlayTime() const;

    // The game controller set a level up (also a restart).
    void OnNewLevelInit();
    // The results screen starts the next level.
    void ResetPlayStartTime();
    // Where flying props land: RetractPropRect / ShufflePropRect in this view's rectangle space.
    glm::vec2 GetRetractBtnPosition();
    glm::vec2 GetShuffleBtnPosition();
    // The lesson points at a button and lets it through while operations are banned.
    void GuideClickRetractBtn();
    void GuideClickShuffleBtn();
    // Alerts a template may bind.
    void PlayRetractBtnAlert();
    void PlayShuffleBtnAlert();
    void PlayVideoAnim();
    // Flies a prop's icon from the rectangle from (any view's) to its button in duration seconds;
    // onLand runs on arrival, then the badge and the buttons are refreshed. Without an effects layer
    // all of it happens at once.
    void FlyPropToButton(PropType prop, engine::RectTransform* from, float duration,
                         std::function<void()> onLand);

    void SetLevelText();
    void UpdateRetractCountShow();
    void UpdateShuffleCountShow();
    void CheckPropUseLimit();
    void UpdateAddBottleShow();

    // Button handlers.
    void OnGameOptionButtonClick();
    void OnRestartButtonClick();
    void OnRetractButtonClick();
    void OnShuffleButtonClick();
    void OnAddBottleButtonClick();

    // The extra-bottle video.
    void OnVideoADClosed() override;
    void OnVideoADSkipped() override;
    bool CheckAdState() override;

    // Messages of the props and the character.
    void OnConsumeProp(PropType propType);
    void PlayPropAnim();
    void StopPropAnim();
    void PlayVideoAlert();
    void StopVideoAlert();

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void Back(Callback closeFinish = {}) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine DelayPlayVideoAlert();
    // The restart under the cut transition: the new table is set up while the screen is covered.
    engine::Routine RestartUnderCover(bool replay, int level);
    // Shared by the undo and shuffle buttons.
    void UsePropButton(PropType prop);

    bool subscribed_ = false;
    bool restarting_ = false;  // a restart waits for the cover
};

}  // namespace UI
