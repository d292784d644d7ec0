// The shop page. Sections: building the tiles; opening and tabs; centring; picking a skin or theme;
// button rules and props; the random unlock; coins from videos and the gift.
#include "ui/ShopMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "kit/ComponentHelpers.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/UserLocalData.h"
#include "meta/SpecialReward.h"
#include "meta/ThemeController.h"
#include "platform/AdsController.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "platform/VibrateController.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/PlayController.h"
#include "ui/ADSweepLight.h"
#include "ui/DecorPick.h"
#include "ui/GameMenu.h"
#include "ui/HomePanel.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

using OrvaneKit::SceneObjectExtension;

namespace UI {
namespace {
// An empty reference is skipped, so callers can pass template fields that were left unset.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) SceneObjectExtension::SmartSetActive(go.Get(), shown);
}

// Gives null for a null object and also for one whose transform is not a RectTransform, so callers
// test the result and not only the input.
engine::RectTransform* RectOf(engine::GameObject* go) {
    return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

engine::RectTransform* RectOf(engine::Component* c) {
    return c ? RectOf(c->gameObject()) : nullptr;
}

// A missing animation or clip is skipped quietly, so a template without it simply shows no motion.
void PlayFromStart(engine::Animation* anim, const char* clip) {
    if (anim && anim->GetClip(clip)) OrvaneKit::AnimationExtension::Play(anim, clip, 0);
}

// Null when there is no UI manager yet or the view is not open; callers test it each time instead
// of keeping the pointer.
GameMenu* OpenGameMenu() {
    UIManager* ui = UIManager::RecordedInstance();
    return ui ? dynamic_cast<GameMenu*>(ui->GetOpenedView(UIInfo::GameMenu())) : nullptr;
}

HomePanel* OpenHome() {
    UIManager* ui = UIManager::RecordedInstance();
    return ui ? dynamic_cast<HomePanel*>(ui->GetOpenedView(UIInfo::HomePanel())) : nullptr;
}
}  // namespace

// ---- building the tiles

void ShopMenu::Start() {
    PanelMenuBase::Start();
    InitPages();
}

// Reached from both Start and OnEnter, whichever comes first. The flag lets the body run once; a
// second pass would add every toggle and sweep listener again, so each tap would be handled twice.
void ShopMenu::InitPages() {
    if (pagesBuilt_) return;
    pagesBuilt_ = true;
    tabs_.Add(BottleToggle.Get());
    tabs_.Add(ThemeToggle.Get());
    tabs_.Add(PropsToggle.Get());
    if (BottleToggle) BottleToggle->AddValueListener([this](bool on) { OnTubeToggle(on); });
    if (ThemeToggle) ThemeToggle->AddValueListener([this](bool on) { OnThemeToggle(on); });
    if (PropsToggle) PropsToggle->AddValueListener([this](bool on) { OnPropsToggle(on); });
    if (SweepLight) SweepLight->OnSweep.push_back([this] { PlayAdJump(); });
    InitBottlePage();
    InitThemePage();
}

void ShopMenu::InitBottlePage() {
    // The tiles' click handler holds a Ref and looks it up at each click, so a click arriving
    // after the page is destroyed finds null and does nothing.
    engine::Ref<ShopMenu> self(this);
    BuildDecorTiles<GameDecorBottleItem>(
        DataManager::BottleData().BottleItems, BottleItemTemplate, BottlePageRoot.Get(), BottleGrid,
        [self](GameDecorBottleItem* t) {
            if (ShopMenu* me = self.Get()) me->OnBottleItemClick(t);
        },
        bottleItems);
}

void ShopMenu::InitThemePage() {
    engine::Ref<ShopMenu> self(this);
    BuildDecorTiles<GameDecorThemeItem>(
        DataManager::ThemeData().Themes, ThemeItemTemplate, ThemePageRoot.Get(), ThemeGrid,
        [self](GameDecorThemeItem* t) {
            if (ShopMenu* me = self.Get()) me->OnThemeItemClick(t);
        },
        themeItems);
}

// ---- opening and tabs

void ShopMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    // The pointer form of any_cast gives null, not an exception, for an empty parm or another
    // type, which then counts as false. It must be read before parm is moved into the base call
    // below.
    const bool* toProps = std::any_cast<bool>(&parm);
    const bool props = toProps && *toProps;
    PanelMenuBase::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    // The tiles must exist before the loops below mark them, and Start may not have run yet.
    InitPages();

    // The tabs are set quietly and every page told once: a page left up by the last visit goes.
    tabs_.Select(props ? PropsToggle.Get() : BottleToggle.Get(), false);
    OnThemeToggle(false);
    if (props) {
        OnTubeToggle(false);
        OnPropsToggle(true);
    } else {
        OnPropsToggle(false);
        OnTubeToggle(true);
    }

    // Every tile's mark is written again from the stored id. This also clears a highlight left on
    // some tile when the random unlock was cut short, since EndUnlock does not touch the tiles.
    const int usingBottle = UserLocalData::BottleID();
    selectBottleItem = nullptr;
    for (auto& ref : bottleItems) {
        GameDecorBottleItem* tile = ref.Get();
        if (!tile) continue;
        const bool selected = tile->HostId() == usingBottle;
        tile->SetIsSelect(selected);
        if (selected) selectBottleItem = tile;
        tile->Init();
    }
    const int usingTheme = UserLocalData::ThemeID();
    selectThemeItem = nullptr;
    for (auto& ref : themeItems) {
        GameDecorThemeItem* tile = ref.Get();
        if (!tile) continue;
        const bool selected = tile->HostId() == usingTheme;
        tile->SetIsSelect(selected);
        if (selected) selectThemeItem = tile;
        tile->Init();
    }

    if (ADJumpAnim && ADJumpAnim->GetClip(AdJumpAnimName))
        OrvaneKit::AnimationExtension::Reset(ADJumpAnim.Get(), AdJumpAnimName, 0);
    SetShown(OpMaskGo, false);
    // OnTubeToggle above already asked for centring, but with the selection of the previous visit
    // (none on the first). This call uses the selection just found.
    MakeSelectBottleCenter();
    CheckBuyPropBtn();
    CheckPropLimit();
}

void ShopMenu::OnExit(Callback exitFinish, bool withAnim) {
    // A page closed in the middle of the unlock keeps the purchase (made before the run) and must not
    // leave the home screen blocked.
    if (unlocking_) EndUnlock();
    PanelMenuBase::OnExit(std::move(exitFinish), withAnim);
}

// Covers the page being disabled without OnExit. After a normal OnExit the flag is already down,
// so the unlock is not ended twice.
void ShopMenu::OnDisable() {
    if (unlocking_) EndUnlock();
    PanelMenuBase::OnDisable();
}

// Select is passed false, as in OnEnter, so the toggles do not report the change and the three
// pages are told by hand.
void ShopMenu::ShowPropsTab() {
    if (showPropsTab) return;
    tabs_.Select(PropsToggle.Get(), false);
    OnTubeToggle(false);
    OnThemeToggle(false);
    OnPropsToggle(true);
}

void ShopMenu::OnTubeToggle(bool isOn) {
    SetShown(BottlePage, isOn);
    if (isOn) ShowDecorPictures(bottleItems);
    if (isOn) MakeSelectBottleCenter();
    // The unlock button is switched separately from the page object, so it shows with the bottle
    // tab only.
    if (RandomUnlockBtn) SceneObjectExtension::SmartSetActive(RandomUnlockBtn.Get(), isOn);
}

void ShopMenu::OnThemeToggle(bool isOn) {
    SetShown(ThemePage, isOn);
    if (isOn) ShowDecorPictures(themeItems);
    if (isOn) MakeSelectThemeCenter();
}

void ShopMenu::OnPropsToggle(bool isOn) {
    SetShown(PropsPage, isOn);
    showPropsTab = isOn;
    // Checks at once, so the video button is right as the tab appears and need not wait for the
    // next poll in Update.
    if (isOn) CheckAdState();
}

// ---- centring

void ShopMenu::MakeSelectBottleCenter() {
    // The first request is only noted, and Update repeats it in a later frame with
    // isFirstMakeBottleCenter cleared. From then on the list is centred immediately.
    if (!selectBottleItem) return;
    if (isFirstMakeBottleCenter) {
        // The list of a page just made is laid out by the end of this frame: centre on the next.
        bottleCenterPending_ = true;
        centerFrame_ = engine::Time::FrameCount();
        return;
    }
    UIManager::TryMakeItemCenter(BottleScrollView.Get(), selectBottleItem->mRectTransform());
}

void ShopMenu::MakeSelectThemeCenter() {
    if (!selectThemeItem) return;
    UIManager::TryMakeItemCenter(ThemeScrollView.Get(), selectThemeItem->mRectTransform());
    // Unlike the bottle list, the theme list is centred straight away and then once more in a
    // later frame. The pending flag keeps repeated calls from moving the awaited frame further on.
    if (isFirstMakeThemeCenter && !themeCenterPending_) {
        themeCenterPending_ = true;
        centerFrame_ = engine::Time::FrameCount();
    }
}

// Carries out the postponed centrings and polls for a video. centerFrame_ is shared by both lists,
// so a later request by one also moves the frame the other waits for. The comparison is strict: a
// request made in frame 100 is served in frame 101 at the earliest.
void ShopMenu::Update() {
    PanelMenuBase::Update();
    // Polled rather than a routine: the home screen stops a page's routines as it slides it in.
    if (bottleCenterPending_ && centerFrame_ < engine::Time::FrameCount()) {
        bottleCenterPending_ = false;
        // Must be cleared before the call below, or MakeSelectBottleCenter would just postpone
        // itself again, frame after frame.
        isFirstMakeBottleCenter = false;
        MakeSelectBottleCenter();
    }
    if (themeCenterPending_ && centerFrame_ < engine::Time::FrameCount()) {
        themeCenterPending_ = false;
        isFirstMakeThemeCenter = false;
        MakeSelectThemeCenter();
    }
    // Polls only while no video was ready at the last check. Once one is found, the state changes
    // only through the other callers of CheckAdState.
    if (!hasAdShow && engine::Time::GameTime() - lastCheckAdStateTime >= AdRecheckInterval) CheckAdState();
}

// Null when no living tile has the id. Highlight relies on this when the previous id has no tile.
GameDecorBottleItem* ShopMenu::GetBottleItem(int id) const {
    for (const auto& ref : bottleItems)
        if (ref && ref->HostId() == id) return ref.Get();
    return nullptr;
}

GameDecorThemeItem* ShopMenu::GetThemeItem(int id) const {
    for (const auto& ref : themeItems)
        if (ref && ref->HostId() == id) return ref.Get();
    return nullptr;
}

// ---- picking a skin or theme

void ShopMenu::OnBottleItemClick(GameDecorBottleItem* item) {
    if (!item) return;
    const int id = item->HostId();
    engine::Log::Info("click bottle item " + std::to_string(id));
    // The tile hands over every tap, locked or not: a skin not owned is never put in use for free.
    if (!BottleFactory::IsUnlock(id)) return;
    PlayController* play = PlayController::RecordedInstance();
    // While any bottle in play is busy the skin stays as it is. Reveal comes through here too, so
    // a skin just unlocked can be owned without being put in use.
    if (play && !play->AllBottleIdle()) return;
    if (id == UserLocalData::BottleID()) return;
    DecorPick::PutSkinInUse(*item, selectBottleItem);
}

void ShopMenu::OnThemeItemClick(GameDecorThemeItem* item) {
    if (!item) return;
    // The tile refuses a locked theme itself; a call from elsewhere is refused here too.
    DecorPick::PutThemeInUse(*item, selectThemeItem);
}

// ---- button rules and props

void ShopMenu::CheckBuyPropBtn() {
    const int point = GamePoint::Point();
    if (AddRetractBtn) AddRetractBtn->interactable = point >= GlobalRef::RetractPrice;
    if (AddShuffleBtn) AddShuffleBtn->interactable = point >= GlobalRef::ShufflePrice;
    if (RandomUnlockBtn) {
        const bool allOwned =
            DataManager::BottleData().AllBottleUnlock([](int id) { return BottleFactory::IsUnlock(id); });
        // All three conditions are needed: enough coins, something left to unlock, and no run in
        // progress.
        RandomUnlockBtn->interactable = point >= GlobalRef::RandomUnlockPrice && !allOwned && !unlocking_;
    }
}

// A prop is open when its stored flag is set or the level is high enough: above 3 means retract
// from level 4, above 5 means shuffle from level 6.
void ShopMenu::CheckPropLimit() {
    const int level = LevelController::LevelNum();
    if (IsRetractUnlock) IsRetractUnlock->SetIsOn(PropsData::RetractUnlock() || level > 3);
    if (IsShuffleUnlock) IsShuffleUnlock->SetIsOn(PropsData::ShuffleUnlock() || level > 5);
}

void ShopMenu::OnBuyRetractBtnClick() {
    // Consume decides the purchase, whatever the button showed: when it fails, nothing is granted.
    // The game menu may be open at the same time and shows the same count, so it is refreshed as
    // well.
    if (!GamePoint::Consume(GlobalRef::RetractPrice)) return;
    PropsData::Gain(PropType::Retract, 1);
    if (GameMenu* menu = OpenGameMenu()) menu->UpdateRetractCountShow();
    FlurryManager::BuyPropRetract_Shop();
    CheckBuyPropBtn();
}

void ShopMenu::OnBuyShuffleBtnClick() {
    // Same order as for retract: pay first, then grant, then refresh both the game menu and this
    // page's buttons.
    if (!GamePoint::Consume(GlobalRef::ShufflePrice)) return;
    PropsData::Gain(PropType::Shuffle, 1);
    if (GameMenu* menu = OpenGameMenu()) menu->UpdateShuffleCountShow();
    FlurryManager::BuyPropShuffle_Shop();
    CheckBuyPropBtn();
}

void ShopMenu::OnRetractLockMaskClick() {
    PlayFromStart(RetractLockAnim.Get(), LockAnimName);
}

void ShopMenu::OnShuffleLockMaskClick() {
    PlayFromStart(ShuffleLockAnim.Get(), LockAnimName);
}

// ---- the random unlock

void ShopMenu::OnRandomUnlockBtnClick() {
    // Counts in tile order with the same test RandomUnlock uses to build its list, so the drawn
    // number is an index into that list. With one locked skin there is nothing to draw.
    int locked = 0;
    for (const auto& ref : bottleItems)
        if (ref && !BottleFactory::IsUnlock(ref->HostId())) ++locked;
    if (locked == 0) return;
    RandomUnlock(locked > 1 ? OrvaneKit::MathExtension::Random(locked) : 0);
}

// Picks the skin, stores the purchase, then shows it: the highlight tween calls Highlight as it
// advances, FinishHighlight starts Reveal, and Reveal ends with EndUnlock. The result is settled
// before the first tile lights up.
void ShopMenu::RandomUnlock(int luckyIndex) {
    // A second call during a run would charge again and rebuild allLockBottleIds while the tween
    // is still indexing it.
    if (unlocking_) return;
    allLockBottleIds.clear();
    for (const auto& ref : bottleItems)
        if (ref && !BottleFactory::IsUnlock(ref->HostId())) allLockBottleIds.push_back(ref->HostId());
    const int n = static_cast<int>(allLockBottleIds.size());
    if (n == 0) return;
    // With 4 locked skins an index of 9 becomes 3 and a negative one becomes 0. The early return
    // for n == 0 keeps the upper bound from falling below the lower one.
    const int k = std::clamp(luckyIndex, 0, n - 1);
    const int luckyId = allLockBottleIds[static_cast<std::size_t>(k)];

    // Paid and owned in one change, before any animation: leaving the app mid-run keeps both, and a
    // payment that fails unlocks nothing.
    if (!GamePoint::PointEnough(GlobalRef::RandomUnlockPrice)) {
        engine::Log::Info("random unlock: coins short");
        return;
    }
    {
        engine::StoreTransaction change;
        if (!GamePoint::Consume(GlobalRef::RandomUnlockPrice)) return;
        BottleFactory::Unlock(luckyId);
        // The event, the input block and the animation below start only after the commit has
        // succeeded.
        if (!change.Commit()) {
            engine::Log::Warning("random unlock: purchase not stored");
            return;
        }
    }
    FlurryManager::BottleUnlock();
    // Set before CheckBuyPropBtn, which reads it to disable the unlock button.
    unlocking_ = true;
    luckyId_ = luckyId;
    CheckBuyPropBtn();
    BlockInput(true);

    // A single locked skin leaves nothing to run through, so the reveal starts directly.
    if (n == 1) {
        StartRoutine(Reveal(luckyId));
        return;
    }
    // The cast keeps the division fractional: 3 locked skins read the curve at 0.6, where integer
    // division would give 0.
    const float d = BuyAnimDurationRange.Sample(BuyAnimDurationCurve.Evaluate(static_cast<float>(n) / 5));
    // Any value below 0 works as "none yet"; left at 0, the run's first step would be taken for a
    // repeat and ignored.
    highlightValue = -1;
    highlightedId_ = UserLocalData::BottleID();  // the first step leaves the skin in use
    engine::Ref<ShopMenu> self(this);
    // Two full rounds plus the lucky index. With n = 4 and k = 1 the value runs from 0 to 9, and 9
    // % 4 = 1 is the lucky tile.
    highlightTween_ = engine::Tweens::Value(0, static_cast<float>(k + 2 * n), d,
                                            [self](float v) {
                                                if (ShopMenu* me = self.Get())
                                                    me->Highlight(static_cast<int>(std::lround(v)));
                                            })
                          .OnComplete([self] {
                              if (ShopMenu* me = self.Get()) me->FinishHighlight();
                          })
                          .SetLink(gameObject());
}

// Called with the rounded tween value, so several frames in a row can bring the same number;
// repeats are dropped or the select animation would restart. A slow frame may skip numbers. The
// tile to switch off is therefore found by highlightedId_, not by value - 1, and no skipped step
// leaves a tile lit.
void ShopMenu::Highlight(int value) {
    const int n = static_cast<int>(allLockBottleIds.size());
    if (n == 0 || value < 0 || value == highlightValue) return;
    highlightValue = value;
    const int id = allLockBottleIds[static_cast<std::size_t>(value % n)];
    if (GameDecorBottleItem* prev = GetBottleItem(highlightedId_)) prev->SetIsSelect(false);
    highlightedId_ = id;
    if (GameDecorBottleItem* tile = GetBottleItem(id)) {
        tile->SetIsSelect(true);
        tile->PlaySelectAnim();
    }
}

void ShopMenu::FinishHighlight() {
    // After EndUnlock has run, a late completion must not start a reveal.
    if (!unlocking_) return;
    const int n = static_cast<int>(allLockBottleIds.size());
    // The run ends on the lucky tile whatever steps the clock took.
    for (int k = 0; k < n; ++k)
        if (allLockBottleIds[static_cast<std::size_t>(k)] == luckyId_) Highlight(k + 2 * n);
    // If the tween's last step already reached this value, the Highlight call above was dropped as
    // a repeat, and the reveal follows either way.
    StartRoutine(Reveal(luckyId_));
}

// Scrolls the tile into view, plays the effect over it, then refreshes it and tries to put it in
// use, with RevealStep (0.2 seconds) before each of the last two steps. The tile is held by Ref
// across the waits and tested after each, because it may be gone by then.
engine::Routine ShopMenu::Reveal(int luckyId) {
    GameDecorBottleItem* tile = GetBottleItem(luckyId);
    engine::Ref<GameDecorBottleItem> lucky(tile);
    // Scrolling comes before the effect, whose position is measured from where the tile stands
    // after the wait.
    if (tile) UIManager::TryMakeItemCenter(BottleScrollView.Get(), tile->mRectTransform());
    co_await engine::WaitForSeconds{RevealStep};
    if (lucky) {
        UIFXManager* fx = UIFXManager::RecordedInstance();
        UIManager* ui = UIManager::RecordedInstance();
        auto* layer = fx ? dynamic_cast<engine::RectTransform*>(fx->transform()) : nullptr;
        // The card's centre: the tile itself is placed by its top edge.
        engine::RectTransform* at = lucky->BGImage ? RectOf(lucky->BGImage.Get()) : lucky->mRectTransform();
        if (fx && ui && layer) fx->PlayBottleUnlockEffect(ui->GetRectAnchoredPos(at, layer));
    }
    co_await engine::WaitForSeconds{RevealStep};
    if (GameDecorBottleItem* t = lucky.Get()) {
        // The skin has been owned since the purchase, so Init can draw the tile as unlocked and
        // the ownership test in OnBottleItemClick passes.
        t->Init();
        t->PlaySweepLight();
        OnBottleItemClick(t);
    }
    // Outside the tile tests, so the input is released even when the tile has disappeared.
    EndUnlock();
}

// The single way out of a run, used by Reveal, OnExit and OnDisable. The tween is killed if still
// active so that it lights no more tiles, and unlocking_ is cleared before CheckBuyPropBtn, or the
// unlock button would stay disabled.
void ShopMenu::EndUnlock() {
    if (highlightTween_.IsActive()) highlightTween_.Kill();
    unlocking_ = false;
    highlightValue = -1;
    BlockInput(false);
    CheckBuyPropBtn();
}

// Besides this page's mask it changes the home screen's scrolling and Interactable, which outlast
// a visit to the shop. Each block therefore needs a matching release.
void ShopMenu::BlockInput(bool block) {
    SetShown(OpMaskGo, block);
    if (HomePanel* home = OpenHome()) {
        home->MaskHomePanelScroll(block);
        home->Interactable = !block;
    }
}

// ---- coins from videos and the gift

bool ShopMenu::GainPointWithFlight(engine::RectTransform* from, int point) {
    HomePanel* home = OpenHome();
    if (!home) return false;
    GamePoint::Gain(point);
    GamePoint::NeedAlertBuyBottle(false);

    // The callbacks may fire after either screen has gone, so they hold Refs and test them on
    // every arrival.
    engine::Ref<GamePointUI> counter = home->GamePointUI;
    engine::Ref<ShopMenu> self(this);
    // The counter starts counting with the first coin to land, and takes the whole amount in one
    // go; the later coins only flash it, vibrate and refresh the buttons.
    auto firstArrive = [counter, point] {
        if (GamePointUI* c = counter.Get()) c->TweenToDelta(point, CountUpTime);
    };
    auto everyArrive = [counter, self] {
        if (GamePointUI* c = counter.Get()) c->DoFlashing();
        VibrateController::LLVibrate();
        if (ShopMenu* me = self.Get()) me->CheckBuyPropBtn();
    };
    UIFXManager* fx = UIFXManager::RecordedInstance();
    UIManager* ui = UIManager::RecordedInstance();
    auto* layer = fx ? dynamic_cast<engine::RectTransform*>(fx->transform()) : nullptr;
    engine::RectTransform* target = counter ? counter->gamePointRect : nullptr;
    bool flying = false;
    if (fx && ui && layer && from && target) {
        const glm::vec3 a = from->Position(), b = target->Position();
        engine::Log::Info(std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(b.x) + "," +
                          std::to_string(b.y));
        // The end points are converted to the effect layer's coordinates, while the distance is
        // taken from the untransformed positions. A null result means no flight started, and the
        // fallback below takes over.
        flying = fx->PlayCashEffect(ui->GetRectAnchoredPos(from, layer),
                                    ui->GetRectAnchoredPos(target, layer), glm::distance(a, b),
                                    CoinFlightTime, firstArrive, everyArrive, false) != nullptr;
    }
    // Without the flight the counter still counts up and the buttons follow the balance at once.
    if (!flying) {
        firstArrive();
        CheckBuyPropBtn();
    }
    AudioManager::Instance()->PlaySound(SoundType::CollectMoney);
    return true;
}

// With TestAds on, the reward is paid at once without playing a video.
void ShopMenu::OnVideoGainPoint() {
    if (IGameController::TestAds)
        OnVideoADClosed();
    else
        AdsController::Instance()->PlayVideoAds(VideoADType::VideoMoney);
}

void ShopMenu::OnVideoADClosed() {
    if (!GainPointWithFlight(VideoGainPointRect, VideoRewardPoint))
        engine::Log::Warning("shop: video coins without the home screen, none given");
    // Availability is read again after a video, watched or skipped, so the button and the sweep
    // light match what is ready now.
    CheckAdState();
}

void ShopMenu::OnVideoADSkipped() {
    CheckAdState();
}

void ShopMenu::OnFreeGainPoint() {
    if (Gift && !Gift->CanGain()) {
        engine::Log::Info("shop: free gift not ready");
        return;
    }
    // Tested before the transaction is opened, because GainPointWithFlight pays nothing without
    // the home screen.
    if (!OpenHome()) {
        engine::Log::Warning("shop: free gift without the home screen, none given");
        return;
    }
    const int point = SpecialReward::SpecialRewardPoint();
    // The coins, the gift count and the new wait are one change: a crash cannot pay twice or lose one.
    engine::StoreTransaction change;
    if (!GainPointWithFlight(FreeGainPointRect, point)) return;
    // Sent before the commit, so whatever the listeners store in response belongs to the same
    // change as the coins.
    Messenger::Broadcast(MsgType::GainSpecialReward);
    change.Commit();
    FlurryManager::FreeGainMoney();
}

// Updates the button, the sweep light and the polling state together. The time is noted first, so
// Update wats AdRecheckInterval from this check, whoever asked for it. As polling stops at the
// first success, VideoAppear is not sent again every second while a video stays ready.
bool ShopMenu::CheckAdState() {
    lastCheckAdStateTime = engine::Time::GameTime();
    const bool available = IGameController::TestAds || AdsController::Instance()->IsVideoAdsOK();
    hasAdShow = available;
    if (available) FlurryManager::VideoAppear(Event_Ads::Ads_Shop);
    if (VideoBtn) VideoBtn->interactable = available;
    // Play and Stop are called only when the state differs, so repeated checks do not restart a
    // sweep already running.
    if (ADSweepLight* sweep = SweepLight.Get(); sweep && sweep->Enabled()) {
        if (available && !sweep->IsPlaying()) sweep->Play();
        if (!available && sweep->IsPlaying()) sweep->Stop();
    }
    return available;
}

// Runs from the sweep light's OnSweep listeners, which makes the button jump in time with the
// sweep.
void ShopMenu::PlayAdJump() {
    PlayFromStart(ADJumpAnim.Get(), AdJumpAnimName);
}

}  // namespace UI
