// The win screen: reveals the level's grade, its coins and the five-level progress bar (with the chest
// every fifth new level), offers a video that triples the coins, and leads home or on to the next
// level under the cut transition, asking for a rating after a few early levels.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "kit/LightTween.h"
#include "platform/IVideoADCallBack.h"
#include "ui/BaseView.h"

namespace engine {
class Animation;
class Button;
class Canvas;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace OrvaneKit {
class ToggleActive;
}

namespace UI {

class SettlementMenu : public BaseView, public IVideoADCallBack {
public:
    static constexpr int ProgressLevels = 5;       // levels in one group of the progress bar
    static constexpr float RewardMultiple = 3;     // the video's multiple of the base reward
    static constexpr float AdRecheckInterval = 1;  // seconds between checks while no video is ready
    static constexpr float CoinFlightTime = 1;     // seconds the video coins fly, and the count-up
    static constexpr float ProgressFillTime = 0.8f;
    static constexpr float MusicFadeTime = 1;  // seconds of the music's fade-in after leaving
    // The levels after whose first win the rating pop-up is offered (until the player has rated).
    static const std::set<int> NeedPopRateLevel;

    // Coins a won level pays before the video: 30 up to level 30, 50 up to 70, 70 up to 100, then 150.
    static int GetLevelBaseReward(int level);
    // Whether the rating pop-up belongs to leaving after winning level (not after a replay, never once
    // the player has rated).
    static bool NeedPopRateMenu(int level, bool isOldLevel, bool hasRated);

    // Revealed in sequence (set on the template).
    engine::Ref<engine::GameObject> BgGo, TitleGo, ScoreGo, CashGo, PointGo, ProgressGo, HomeBtnGo, NextBtnGo,
        VideoAdGo, ChestGo, GiftGo, FakeGiftGo, GiftFlash;
    // Clips "GiftToCenter", "GiftBackOrigin" on the gift; "CashJump" on the coin pile.
    engine::Ref<engine::Animation> GiftAnim, CashAnim;
    engine::Ref<OrvaneKit::ToggleActive> IsAPlusToggle, IsUnFinishLevelToggle;
    // The background's own canvas, drawn below the particles, which draw below the screen's widgets.
    engine::Ref<engine::Canvas> BGCanvas;
    engine::Ref<engine::GameObject> CelebratePS, RewardPS;
    // One slider a level of the current group of five.
    std::array<engine::Ref<engine::Slider>, ProgressLevels> LevelFinishProgresses;
    engine::Ref<engine::Text> GainPointText;  // "+" and the coins shown
    engine::Ref<engine::Button> VideoAdBtn, HomeBtn, NextBtn;
    // Where the video coins fly from and to: rectangles inside this view, which they die with.
    engine::RectTransform* VideoGainMoneyStartRect = nullptr;
    engine::RectTransform* VideoGainMoneyTargetRect = nullptr;

    // State of the opening (re-derived by each OnEnter).
    bool isFirstEnter = true;
    int currentPlayLevel = 0;
    int rewardPoint = 0;             // coins shown
    bool isUnFinishLevel = false;    // the level was played for the first time
    bool hasPropsReward = false;     // the chest is due
    bool alreadyReward = false;      // the video's coins were paid
    bool hasVideoAds = false;        // the video button is enabled
    float lastCheckAdStateTime = 0;  // game time of the last availability check
    int curFinishProgressIndex = 0;
    // Made on first use and kept with the cached view; stepped by Update.
    std::unique_ptr<OrvaneKit::TweenFloat> progressTween, rewardPointTween;

    // The reveal has shown its last button.
    bool RevealDone() const { return revealDone_; }
    // The view is leaving (home or next) and will not react to another button.
    bool Leaving() const { return leaving_; }

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;
    // The back key does nothing on this screen.
    void Back(Callback closeFinish = {}) override;

    void OnVideoAdBtnClick();
    void OnHomeBtnClick();
    void OnNextBtnClick();

    // The tripling video was watched: pays twice the base on top of the base already paid, once.
    void OnVideoADClosed() override;
    void OnVideoADSkipped() override;
    bool CheckAdState() override;

protected:
    void Update() override;

private:
    engine::Routine RevealRoutine();
    engine::Routine ChestRoutine();
    engine::Routine LeaveRoutine(bool toNext);
    void SetUpSorting();
    void StartProgressAnim();
    void SetPointText(int value);
    void PoseGift(const char* clip);
    void PlayClip(engine::Animation* anim, const char* clip);
    void GoHome();
    void GoNext();
    // Opens the chest pop-up and calls done when it has closed; false when there is none to open.
    bool OpenChest(std::function<void()> done);
    // Opens the rating pop-up with onClosed as its parameter; false when there is none to open.
    bool OpenRate(std::function<void()> onClosed);

    OrvaneKit::TweenFloat& ProgressTween();
    OrvaneKit::TweenFloat& RewardPointTween();

    engine::RoutineId revealId_{};
    bool revealDone_ = false;
    bool leaving_ = false;
    bool chestClosed_ = false;
    bool rateClosed_ = false;
    int baseReward_ = 0;
    // Bumped by every opening, so callbacks of an earlier opening (a coin still landing) do nothing.
    int openSerial_ = 0;
};

}  // namespace UI
