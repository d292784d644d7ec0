// The home screen's shop page (left of the main page): three tabs of bottle skins, themes and props;
// picking a skin or theme, buying props, the random skin unlock with its highlight run and reveal,
// coins for a rewarded video, and the timed free gift. Every coin gain here flies coins to the home
// screen's counter.
#pragma once

#include <any>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Curve.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "kit/MathHelpers.h"
#include "kit/ToggleActive.h"
#include "kit/ToggleGroup.h"
#include "meta/GameDecorBottleItem.h"
#include "meta/GameDecorThemeItem.h"
#include "platform/IVideoADCallBack.h"
#include "ui/DecorTileList.h"
#include "ui/PanelMenuBase.h"

class ADSweepLight;
class SpecialReward;

namespace UI {

class ShopMenu : public PanelMenuBase, public IVideoADCallBack {
public:
    static constexpr int VideoRewardPoint = 50;
    static constexpr float CoinFlightTime = 0.8f;  // seconds coins are emitted for
    static constexpr float CountUpTime = 1;        // seconds the counter counts a gain up over
    static constexpr float RevealStep = 0.2f;      // seconds between the steps of an unlock's reveal
    static constexpr float AdRecheckInterval = 1;  // seconds between checks while no video is ready
    static constexpr const char* AdJumpAnimName = "BtnJump";
    static constexpr const char* LockAnimName = "LockShake";

    // Set on the template. Pages and tabs.
    engine::Ref<engine::Toggle> BottleToggle, ThemeToggle, PropsToggle;
    engine::Ref<engine::GameObject> BottlePage, ThemePage, PropsPage;

    // Bottle tab.
    engine::Ref<engine::GameObject> BottlePageRoot;  // the list's content: the tiles' parent
    std::string BottleItemTemplate;                  // template path of a skin tile
    engine::Ref<engine::ScrollRect> BottleScrollView;
    TileGrid BottleGrid;
    engine::Ref<engine::Button> RandomUnlockBtn;
    // The highlight run lasts BuyAnimDurationRange sampled at this curve's value at (locked skins / 5).
    engine::Curve BuyAnimDurationCurve = engine::Curve::Linear(0, 0, 1, 1);
    OrvaneKit::RangeFloat BuyAnimDurationRange{{2.f, 4.f}};

    // Theme tab.
    engine::Ref<engine::GameObject> ThemePageRoot;
    std::string ThemeItemTemplate;
    engine::Ref<engine::ScrollRect> ThemeScrollView;
    TileGrid ThemeGrid;

    // Props tab.
    engine::Ref<OrvaneKit::ToggleActive> IsRetractUnlock, IsShuffleUnlock;  // buy panel on, lock cover off
    engine::Ref<engine::Animation> RetractLockAnim, ShuffleLockAnim;        // clip LockAnimName
    engine::Ref<engine::Button> AddRetractBtn, AddShuffleBtn, VideoBtn;
    engine::Ref<ADSweepLight> SweepLight;       // on the video button
    engine::Ref<engine::Animation> ADJumpAnim;  // clip AdJumpAnimName

    // Coin sources, inside this page.
    engine::RectTransform* FreeGainPointRect = nullptr;
    engine::RectTransform* VideoGainPointRect = nullptr;
    // Covers the page while the random unlock runs.
    engine::Ref<engine::GameObject> OpMaskGo;
    engine::Ref<SpecialReward> Gift;  // the free gift's block

    // State.
    std::vector<engine::Ref<GameDecorBottleItem>> bottleItems;  // in configuration order
    std::vector<engine::Ref<GameDecorThemeItem>> themeItems;
    engine::Ref<GameDecorBottleItem> selectBottleItem;
    engine::Ref<GameDecorThemeItem> selectThemeItem;
    bool isFirstMakeBottleCenter = true;
    bool isFirstMakeThemeCenter = true;
    std::vector<int> allLockBottleIds;  // the random unlock's locked skins, in tile order
    int highlightValue = -1;            // the highlight run's value; -1 while none runs
    bool showPropsTab = false;          // the props tab is the one in front
    bool hasAdShow = false;             // a video was ready at the last check
    float lastCheckAdStateTime = 0;     // game time of that check

    // parm: a bool, true to open on the props tab (false or nothing: the bottle tab).
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;
    // Brings the props tab to the front (the "+" beside the coins while the shop shows).
    void ShowPropsTab();

    void OnTubeToggle(bool isOn);
    void OnThemeToggle(bool isOn);
    void OnPropsToggle(bool isOn);
    void OnBottleItemClick(GameDecorBottleItem* item);
    void OnThemeItemClick(GameDecorThemeItem* item);
    // Draws the lucky skin among the locked ones and runs RandomUnlock with it.
    void OnRandomUnlockBtnClick();
    // The random unlock with the lucky skin at luckyIndex of the locked skins (clamped to them).
    void RandomUnlock(int luckyIndex);
    bool RandomUnlockRunning() const { return unlocking_; }
    void OnBuyRetractBtnClick();
    void OnBuyShuffleBtnClick();
    void OnRetractLockMaskClick();
    void OnShuffleLockMaskClick();
    void OnVideoGainPoint();
    void OnVideoADClosed() override;
    void OnVideoADSkipped() override;
    bool CheckAdState() override;
    void OnFreeGainPoint();
    void PlayAdJump();

    void CheckBuyPropBtn();
    void CheckPropLimit();
    void MakeSelectBottleCenter();
    void MakeSelectThemeCenter();
    GameDecorBottleItem* GetBottleItem(int id) const;
    GameDecorThemeItem* GetThemeItem(int id) const;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void InitPages();
    void InitBottlePage();
    void InitThemePage();
    // Gives the coins with their flight from `from` to the home screen's counter; false (nothing
    // given) when the home screen is not open.
    bool GainPointWithFlight(engine::RectTransform* from, int point);
    void BlockInput(bool block);
    void Highlight(int value);
    void FinishHighlight();
    engine::Routine Reveal(int luckyId);
    void EndUnlock();

    OrvaneKit::ToggleGroup tabs_;
    bool pagesBuilt_ = false;
    bool bottleCenterPending_ = false;
    bool themeCenterPending_ = false;
    bool unlocking_ = false;
    int highlightedId_ = -1;  // the tile the run lights now
    int luckyId_ = -1;
    long centerFrame_ = 0;  // the frame a first centring was asked in
    engine::Tween highlightTween_;
};

}  // namespace UI
