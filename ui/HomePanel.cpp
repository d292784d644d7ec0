// The home screen. Sections: the coin counter; opening and closing; gift progress and tab art; tab
// buttons; swiping; the game cameras.
#include "ui/HomePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "progress/Game.h"
#include "progress/GamePoint.h"
#include "progress/LevelController.h"
#include "render/CameraController.h"
#include "render/RatioGroup.h"
#include "ui/BannerBGAdapt.h"
#include "ui/PanelMenuBase.h"
#include "ui/ShopMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

// ---- The coin counter.

void GamePointFlash::Desotry() {
    // An inactive copy is what DoFlashing looks for, so switching the object off also hands it
    // back for reuse.
    gameObject()->SetActive(false);
}

// The clip event arrives as a method name in text; a name other than this one is ignored.
void GamePointFlash::OnMessage(std::string_view method, std::string_view /*argument*/) {
    if (method == "Desotry") Desotry();
}

// Drops a count left unfinished when the counter was last disabled and snaps to the real balance.
// The listening_ flag keeps the listener from being added twice, and OnDisable removes the same
// consume_ callback that was added here.
void GamePointUI::OnEnable() {
    UpdateShow();
    DisableAllFlashFX();
    isTween = false;
    currentPoint = GamePoint::Point();
    if (!listening_) {
        consume_ = ::Callback<int>::Bind(this, &GamePointUI::OnConsumePoint);
        Messenger::AddListener(MsgType::PointConsume, consume_);
        listening_ = true;
    }
}

// A count already running is left alone; otherwise the balance is stored in currentPoint and shown
// in one step.
void GamePointUI::Start() {
    // The first enabling came while the template was still being put together, before PointText.
    if (!isTween) UpdateShow(currentPoint = GamePoint::Point());
}

void GamePointUI::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    Messenger::RemoveListener(MsgType::PointConsume, consume_);
}

void GamePointUI::UpdateShow() {
    UpdateShow(GamePoint::Point());
}

// Writes the text and nothing else. currentPoint is left as it was, so a caller that shows a new
// number has to store it there as well.
void GamePointUI::UpdateShow(int point) {
    if (PointText) PointText->text = std::to_string(point);
}

void GamePointUI::StartTween(float from, float to, float seconds) {
    startPoint = from;
    targetPoint = to;
    timer = 0;
    duration = seconds;
    isTween = true;
}

// Replaces a count under way: the new one starts from the number on screen, with the timer back at
// zero.
void GamePointUI::TweenToTarget(int target, float seconds) {
    StartTween(static_cast<float>(currentPoint), static_cast<float>(target), seconds);
}

// While a count runs, its end point moves and its end time becomes the time already spent plus
// seconds. For example, 0.3 s into a count, a call with 0.5 sets duration to 0.8.
void GamePointUI::TweenToDelta(int delta, float seconds) {
    if (isTween) {
        targetPoint += static_cast<float>(delta);
        duration = timer + seconds;
        return;
    }
    StartTween(static_cast<float>(currentPoint), static_cast<float>(currentPoint + delta), seconds);
}

// A spend during a count lowers where the count ends and leaves its duration as it was; LateUpdate
// then works out currentPoint afresh from the start, the target and the timer. With no count
// running, a spend of 50 at 120 counts down to 70 over ConsumeDuration.
void GamePointUI::OnConsumePoint(int point) {
    if (isTween) {
        currentPoint -= point;
        targetPoint -= static_cast<float>(point);
        return;
    }
    StartTween(static_cast<float>(currentPoint), static_cast<float>(currentPoint - point), ConsumeDuration);
}

void GamePointUI::LateUpdate() {
    if (!isTween) return;
    timer += engine::Time::DeltaTime();
    float value;
    // Testing for the end first means a duration of zero finishes at once and never reaches the
    // division below. The last frame takes targetPoint itself, so the count lands on it exactly.
    // Midway, 100 to 200 over 0.5 s shows 140 at 0.2 s.
    if (timer >= duration) {
        isTween = false;
        value = targetPoint;
    } else {
        value = startPoint + (targetPoint - startPoint) * (timer / duration);
    }
    // Rounds to the nearest coin. currentPoint follows the number shown, so a later count can
    // start from what the player sees.
    currentPoint = static_cast<int>(std::lround(value));
    UpdateShow(currentPoint);
}

void GamePointUI::DoFlashing() {
    engine::GameObject* flash = nullptr;
    // Takes the first copy that is not flashing. A new one is made when all of them are busy, so
    // the list grows to the largest number of flashes seen at once.
    for (auto& fx : FlashFXs)
        if (fx && !fx->ActiveSelf()) {
            flash = fx.Get();
            break;
        }
    if (!flash) {
        engine::GameObject* parent = FlashParent ? FlashParent.Get() : gameObject();
        flash = FlashingTemplate.empty() ? nullptr : engine::Templates::Instantiate(FlashingTemplate, parent);
        if (!flash) {
            engine::Log::Warning("GamePointUI: no flash template");
            return;
        }
        FlashFXs.emplace_back(flash);
    }
    flash->transform()->SetAsLastSibling();
    // Off then on, so a copy caught mid-flash starts its clip again.
    flash->SetActive(false);
    flash->SetActive(true);
}

// Hidden copies stay in the list, ready for DoFlashing to use again.
void GamePointUI::DisableAllFlashFX() {
    for (auto& fx : FlashFXs)
        if (fx) fx->SetActive(false);
}

// ---- Opening and closing.

namespace {
// The result can be null, so callers check it before use.
UIManager* Manager() {
    return UIManager::RecordedInstance();
}

// The width that turns a finger's travel into a fraction of a page; the reference width stands in
// when there is no manager.
float UiWidth() {
    UIManager* ui = Manager();
    return ui ? ui->UIWidth() : engine::Input::ReferenceWidth;
}

// Poses a clip at a fraction of its length without playing it on.
void Pose(engine::Animation* anim, const std::string& clip, float normalized) {
    if (!anim || !anim->GetClip(clip)) return;
    anim->SetNormalizedTime(clip, std::clamp(normalized, 0.f, 1.f));
    anim->Play(clip);
    anim->Stop(clip);
}

void PlayFromStart(engine::Animation* anim, const std::string& clip) {
    if (!anim || !anim->GetClip(clip)) return;
    // Play alone would not promise a start from the beginning, so the clip's time is set to zero
    // first.
    anim->SetTime(clip, 0);
    anim->Play(clip);
}

// Leaves an object that is already in the wanted state untouched.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go && go->ActiveSelf() != on) go->SetActive(on);
}
}  // namespace

void HomePanel::Start() {
    BaseView::Start();
    UIManager* ui = Manager();
    // With no manager, tab bar or banner component, the bar keeps the position it has in the
    // template.
    if (!ui || !BottomPanelRect) return;
    if (auto* banner = ui->gameObject()->GetComponentInChildren<BannerBGAdapt>())
        BottomPanelRect->anchoredPosition = {0, banner->GetBannerHeight()};
}

// Pages are told apart by the address of their UIData record, so the view must point at the very
// records UIInfo returns. A null view, or one with any other record, gives None.
HomePanel::Page HomePanel::PageOf(const PanelMenuBase* view) {
    if (!view || !view->CurUIData) return Page::None;
    if (view->CurUIData == &UIInfo::MainMenu()) return Page::Main;
    if (view->CurUIData == &UIInfo::ShopMenu()) return Page::Shop;
    if (view->CurUIData == &UIInfo::RoleMenu()) return Page::Role;
    return Page::None;
}

// Opens the page through the manager, then reads the view back from the record's ViewInstance.
// Anything other than Shop or Role opens the main page. Returns null when there is no manager or
// the view is not a PanelMenuBase, so callers must check.
PanelMenuBase* HomePanel::ShowPage(Page page, std::any parm) {
    UIManager* ui = Manager();
    if (!ui) return nullptr;
    UIData& data = page == Page::Shop   ? UIInfo::ShopMenu()
                   : page == Page::Role ? UIInfo::RoleMenu()
                                        : UIInfo::MainMenu();
    ui->ShowUIWithEnter(data, {}, std::move(parm));
    auto* view = dynamic_cast<PanelMenuBase*>(data.ViewInstance.Get());
    if (!view) engine::Log::Warning("HomePanel: page " + data.Name + " is not a sliding page");
    return view;
}

void HomePanel::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    Game::Stage_EnterReady();
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    MaskHomePanelScroll(false);
    // A page left open by an earlier visit (the screen closed in the middle of a slide) goes first:
    // the home screen always opens on the main page.
    if (UIManager* ui = Manager()) {
        for (UIData* data : {&UIInfo::ShopMenu(), &UIInfo::RoleMenu(), &UIInfo::MainMenu()})
            if (BaseView* stale = data->ViewInstance.Get()) ui->CloseUI(*data, stale, {}, false);
    }
    curShowView = ShowPage(Page::Main);
    // Routines are stopped before the page is put at offset 0, so a slide still running cannot
    // move it away again.
    if (curShowView) {
        curShowView->StopAllRoutines();
        PanelMenuBase::AnimPositionUpdate(curShowView->mRectTransform(), 0, false);
    }
    nextShowView = nullptr;
    ToggleBtnOn(curShowView.Get(), false);
    // Must follow ToggleBtnOn, which starts the home tab's clip and may queue another tab to step
    // back. This clears the queue and poses the three tabs in their final state.
    ResetButtonAnim();
    banScroll = isPanelAnim = isMouseClick = isStartDrag = false;
    SetCurrentGiftProgress();
    // Needed when no page could be opened, because ToggleBtnOn then leaves the widths unchanged.
    SetItemSize(centerScale);
    CheckBuyBottleAlert();
    // Nothing of the table shows through the home screen's pages: drawing it would be wasted.
    CameraController::Instance()->DisableGameCam();
}

void HomePanel::OnExit(Callback exitFinish, bool withAnim) {
    // Whoever leaves the home screen closes the page it shows; one still open (a neighbour brought in
    // by a drag, a page the caller did not know about) would stay on screen over the next one.
    if (UIManager* ui = Manager()) {
        // A page is closed only if its record still points at it, which skips one whose record has
        // since been emptied or given another view.
        for (PanelMenuBase* page : {nextShowView.Get(), curShowView.Get()})
            if (page && page->CurUIData && page->CurUIData->ViewInstance.Get() == page)
                ui->CloseUI(*page->CurUIData, page, {}, withAnim);
    }
    nextShowView = nullptr;
    isStartDrag = isMouseClick = false;
    BaseView::OnExit(std::move(exitFinish), withAnim);
    // Pairs with DisableGameCam in OnEnter; without it the table would stay undrawn after leaving
    // the home screen.
    CameraController::Instance()->EnableGameCam();
}

// ---- Gift progress and tab art.

void HomePanel::SetCurrentGiftProgress() {
    // Counts finished levels since the last gift: level 1 gives 0, level 5 gives 4 and level 6
    // gives 0 again. Once all levels are finished it stays at 0.
    const int k = LevelController::FinishAllLevel() ? 0 : (LevelController::LevelNum() - 1) % GiftLevels;
    const float rate = static_cast<float>(k) / GiftLevels;
    // The rate is mapped into RealProgressRange. With the default range and k = 2, the rate is 0.4
    // and the slider gets 0.06 + 0.94 * 0.4 = 0.436.
    if (GiftProgress)
        GiftProgress->SetValue(RealProgressRange.x + (RealProgressRange.y - RealProgressRange.x) * rate,
                               false);
    if (GiftProgressText) GiftProgressText->text = std::to_string(k) + "/" + std::to_string(GiftLevels);
}

// Only the proportions of scale matter. For 1, 1.5, 1 the sum is 3.5, so the cells meet at about
// 0.286 and 0.714 of the bar's width.
void HomePanel::SetItemSize(glm::vec3 scale) {
    const float s = scale.x + scale.y + scale.z;
    // Written as a negated test so that a NaN sum is turned away along with zero and negative
    // ones.
    if (!(s > 0)) return;
    const float a = scale.x / s, b = (scale.x + scale.y) / s;
    // The tab bar is a three-column ratio layout: anchored, so the cells follow any screen's width.
    RatioGroup::AnchorByRatio(LeftItem, 0, a);
    RatioGroup::AnchorByRatio(CenterItem, a, b);
    RatioGroup::AnchorByRatio(RightItem, b, 1);
    // Recorded on each change, tween steps included, so a new tween starts from the widths on
    // screen.
    currentScale = scale;
}

void HomePanel::ItemSizeTweenTo(glm::vec3 target, float duration, bool withAnim) {
    if (!withAnim) {
        // Points an existing tween at the same target with no duration, so it does not go on
        // towards its older widths after the direct set below.
        if (itemSizeTween_) itemSizeTween_->Play(target, target, 0);
        SetItemSize(target);
        return;
    }
    if (!itemSizeTween_) {
        itemSizeTween_ = std::make_unique<OrvaneKit::TweenVector3>();
        // The callback holds this; the panel owns the tween, and Update is what steps it.
        itemSizeTween_->OnUpdate([this](const glm::vec3& v, float) { SetItemSize(v); });
    }
    itemSizeTween_->Play(currentScale, target, duration);
}

void HomePanel::ResetButtonAnim() {
    rewinds_.clear();
    Pose(homeToggleAnim.Get(), btnAnimName, 1);
    Pose(shopToggleAnim.Get(), btnAnimName, 0);
    Pose(roleToggleAnim.Get(), btnAnimName, 0);
    selectBtnAnim = homeToggleAnim;
}

// Plays the chosen tab's clip forwards and queues the previous tab for StepRewinds. Calling it
// again for the same tab restarts the clip and queues nothing, which matters because SwitchTo
// calls it both directly and through ToggleBtnOn.
void HomePanel::PlayButtonShowAnim(engine::Animation* btnAnim) {
    engine::Animation* previous = selectBtnAnim.Get();
    if (previous && previous != btnAnim && previous->GetClip(btnAnimName)) {
        // The clip player only runs forwards; the deselected tab is stepped back here.
        const float length = previous->GetClip(btnAnimName)->Length();
        // A clip still playing steps back from where it had got to, and a finished one from its
        // end. A tab left 0.1 s into its clip therefore takes 0.1 s to return.
        const float from =
            previous->IsPlaying(btnAnimName) ? std::min(previous->Time(btnAnimName), length) : length;
        previous->Stop(btnAnimName);
        rewinds_.push_back({engine::Ref<engine::Animation>(previous), from});
    }
    selectBtnAnim = btnAnim;
    // A tab picked again while stepping back must leave the queue, or StepRewinds would keep
    // stopping the clip started below.
    std::erase_if(rewinds_, [btnAnim](const Rewind& r) { return r.anim.Get() == btnAnim; });
    PlayFromStart(btnAnim, btnAnimName);
}

void HomePanel::StepRewinds(float dt) {
    for (Rewind& r : rewinds_) {
        r.time = std::max(0.f, r.time - dt);
        if (engine::Animation* anim = r.anim.Get()) {
            const float length = anim->GetClip(btnAnimName) ? anim->GetClip(btnAnimName)->Length() : 0;
            Pose(anim, btnAnimName, length > 0 ? r.time / length : 0);
        }
    }
    // Entries are removed after posing, so the frame that reaches zero still sets the clip's first
    // pose. Entries whose animation is gone are dropped too.
    std::erase_if(rewinds_, [](const Rewind& r) { return !r.anim || r.time <= 0; });
}

void HomePanel::ToggleBtnOn(PanelMenuBase* view, bool withAnim) {
    // All three go off first so that one at most ends up on. For a view that is not a known page
    // they stay off, and the widths and clips are not touched.
    for (auto* toggle : {HomeToggleActive.Get(), ShopToggleActive.Get(), RoleToggleActive.Get()})
        if (toggle) toggle->SetIsOn(false);
    switch (PageOf(view)) {
        case Page::Main:
            if (HomeToggleActive) HomeToggleActive->SetIsOn(true);
            ItemSizeTweenTo(centerScale, TabWidthTime, withAnim);
            PlayButtonShowAnim(homeToggleAnim.Get());
            // Without animation the highlight is posed at its end, as when the home screen opens.
            if (withAnim)
                PlayFromStart(HomeSelectAnim.Get(), SelectAnimName);
            else
                Pose(HomeSelectAnim.Get(), SelectAnimName, 1);
            break;
        case Page::Shop:
            if (ShopToggleActive) ShopToggleActive->SetIsOn(true);
            ItemSizeTweenTo(leftScale, TabWidthTime, withAnim);
            PlayButtonShowAnim(shopToggleAnim.Get());
            PlayFromStart(ShopSelectAnim.Get(), SelectAnimName);
            break;
        case Page::Role:
            if (RoleToggleActive) RoleToggleActive->SetIsOn(true);
            ItemSizeTweenTo(rightScale, TabWidthTime, withAnim);
            PlayButtonShowAnim(roleToggleAnim.Get());
            PlayFromStart(RoleSelectAnim.Get(), SelectAnimName);
            break;
        case Page::None:
            break;
    }
}

void HomePanel::CheckBuyBottleAlert() {
    Show(BuyBottleAlertGo, GamePoint::NeedAlertBuyBottle());
}

// Clears the request in GamePoint as well as the icon, since CheckBuyBottleAlert asks GamePoint
// again the next time the screen opens.
void HomePanel::HideBuyBottleAlert() {
    GamePoint::NeedAlertBuyBottle(false);
    Show(BuyBottleAlertGo, false);
}

// ---- Tab buttons.

void HomePanel::BlockSlidesFor(float seconds) {
    isPanelAnim = true;
    // Two overlapping blocks might get serials 3 and 4. When the delay of 3 runs out, slideSerial_
    // is already 4, so the flag stays set until the delay of 4 ends.
    const int serial = ++slideSerial_;
    DelayRun(
        [this, serial] {
            if (serial == slideSerial_) isPanelAnim = false;
        },
        seconds);
}

// Opens the target page and slides both pages over panelAnimDuration. The request is dropped, not
// queued, if that page is already shown, the panel is not interactive, or a slide or drag is under
// way.
void HomePanel::SwitchTo(Page target) {
    const Page from = PageOf(curShowView.Get());
    if (from == target || !CanInteractive() || isPanelAnim || isStartDrag) return;
    PanelMenuBase* old = curShowView.Get();
    PanelMenuBase* page = ShowPage(target, target == Page::Shop ? std::any(shouldToProps) : std::any());
    if (!page) return;
    curShowView = page;
    // Forgets the press that hit the tab. If the finger is still down after the slide,
    // TrackPointer starts measuring again from where it is then.
    isMouseClick = false;
    const float d = panelAnimDuration;
    // The small margin keeps input blocked until just after the pages arrive: 0.25 s for the
    // default 0.2 s slide.
    BlockSlidesFor(d + 0.05f);

    // The shop lives to the left of the main page, the character page to its right.
    const bool toLeft = target == Page::Role || (target == Page::Main && from == Page::Shop);
    page->StopAllRoutines();
    if (toLeft)
        page->EnterFromRight(d);
    else
        page->EnterFromLeft(d);
    if (old) {
        old->StopAllRoutines();
        if (toLeft)
            old->ExitToLeft(d);
        else
            old->ExitToRight(d);
    }
    if (target == Page::Shop) {
        PlayButtonShowAnim(shopToggleAnim.Get());
        ItemSizeTweenTo(leftScale, TabWidthTime, true);
    } else if (target == Page::Role) {
        PlayButtonShowAnim(roleToggleAnim.Get());
        ItemSizeTweenTo(rightScale, TabWidthTime, true);
    }
    ToggleBtnOn(page, true);
    if (target == Page::Shop) HideBuyBottleAlert();
}

void HomePanel::OnHomeBtnClick() {
    SwitchTo(Page::Main);
}

void HomePanel::OnShopBtnClick() {
    SwitchTo(Page::Shop);
}

void HomePanel::OnRoleBtnClick() {
    SwitchTo(Page::Role);
}

void HomePanel::OnSettingBtnClick() {
    if (!CanInteractive()) return;
    if (UIManager* ui = Manager()) ui->ShowUIWithEnter(UIInfo::Setting());
}

void HomePanel::OnGainMoneyBtnClick() {
    if (!CanInteractive()) return;
    // SwitchTo does nothing when the shop is already the current page, so the open shop is told to
    // change tab directly.
    if (PageOf(curShowView.Get()) == Page::Shop) {
        if (auto* shop = dynamic_cast<ShopMenu*>(curShowView.Get())) shop->ShowPropsTab();
        return;
    }
    // SwitchTo reads the flag during the call below. It is cleared straight after, even if the
    // switch was refused, so a later tap on the shop tab does not inherit it.
    shouldToProps = true;
    OnShopBtnClick();
    shouldToProps = false;
}

void HomePanel::ToRoleMenu() {
    if (CanInteractive()) OnRoleBtnClick();
}

glm::vec2 HomePanel::GetGamePointPos() {
    UIManager* ui = Manager();
    if (!ui || !GamePointUI || !GamePointUI->gamePointRect) return {0, 0};
    return ui->GetRectAnchoredPos(GamePointUI->gamePointRect, mRectTransform());
}

// ---- Swiping.

glm::vec2 HomePanel::Mouse2UIPos(glm::vec2 screenPos) {
    UIManager* ui = Manager();
    if (!ui) return screenPos;
    glm::vec2 p = ui->ScreenToUIPos(screenPos);
    // Within the screen's width: a finger past the edge (a window larger than the screen) moves no
    // further. The root's rectangle gives the edges wherever its pivot puts the origin.
    if (engine::RectTransform* root = ui->Rect()) {
        const engine::UiRect r = root->Rect();
        p.x = std::clamp(p.x, r.min.x, r.Max().x);
    }
    return p;
}

void HomePanel::Update() {
    BaseView::Update();
    const float dt = engine::Time::DeltaTime();
    // The width tween and the tab rewinds run on while TrackPointer is ignoring input, so they
    // finish during a page slide.
    if (itemSizeTween_) itemSizeTween_->TweenUpdate(dt);
    StepRewinds(dt);
    TrackPointer();
}

bool HomePanel::OwnsTopView() const {
    // A pop-up over the home screen (settings, quit, the level list) takes the finger for itself.
    UIManager* ui = Manager();
    if (!ui) return false;
    const BaseView* top = ui->GetTopView();
    // The sliding pages are views of their own and can sit on top of this one, so the current page
    // and the one being dragged in count as the home screen too.
    return top == this || (top && (top == curShowView.Get() || top == nextShowView.Get()));
}

// Turns the pointer's state into a press, then a drag, then a release. A press becomes a drag once
// it has moved far enough sideways; OnDrag then moves the pages each frame and OnEndDrag settles
// them.
void HomePanel::TrackPointer() {
    UIManager* ui = Manager();
    if (banScroll || isPanelAnim || (ui && ui->IsCutTo)) return;
    if (!OwnsTopView()) {
        // A pop-up that opens in mid-drag ends the drag here, so the pages are not left standing
        // halfway.
        if (isStartDrag) OnEndDrag(Mouse2UIPos(engine::Input::PointerPosition()));
        isMouseClick = isStartDrag = false;
        return;
    }
    const glm::vec2 pos = Mouse2UIPos(engine::Input::PointerPosition());
    if (engine::Input::PointerDown()) {
        isMouseClick = true;
        isStartDrag = false;
        startMousePos = lastMousePos = pos;
    }
    if (engine::Input::PointerHeld()) {
        // The finger is down but its press was not seen, for instance because a slide was blocking
        // input. Its present position becomes the start, so earlier travel does not count.
        if (!isMouseClick) {
            isMouseClick = true;
            isStartDrag = false;
            startMousePos = lastMousePos = pos;
        }
        if (isStartDrag) {
            OnDrag(pos);
        } else {
            const float dx = pos.x - startMousePos.x, dy = pos.y - startMousePos.y;
            // The shop's own lists scroll up and down: a mostly vertical move there is theirs.
            const bool steep = PageOf(curShowView.Get()) == Page::Shop && std::abs(dy) > std::abs(dx);
            // A move of 60 across and 80 up starts a swipe on the main page but not in the shop,
            // where it counts as steep.
            if (std::abs(dx) > DragStartThreshold && !steep) {
                isStartDrag = true;
                startDragPos = pos;
                OnDrag(pos);
            }
        }
        lastMousePos = pos;
    }
    if (engine::Input::PointerUp()) {
        isMouseClick = false;
        if (isStartDrag) {
            // Cleared before settling, so the drag is over by the time the pages start their
            // closing slide.
            isStartDrag = false;
            OnEndDrag(pos);
        }
    }
}

void HomePanel::OnDrag(glm::vec2 position) {
    const Page cur = PageOf(curShowView.Get());
    // Measured from where the finger went down, not from where the swipe was recognised. Negative
    // means a move to the left, which brings in the page on the right.
    const float d = position.x - startMousePos.x;
    Page wanted = Page::None;
    if (d < 0) {
        // The character page has no neighbour on its right, nor the shop on its left, so a drag
        // that way moves nothing.
        if (cur == Page::Role) return;
        wanted = cur == Page::Main ? Page::Role : Page::Main;
    } else {
        if (cur == Page::Shop) return;
        wanted = cur == Page::Main ? Page::Shop : Page::Main;
    }
    if (cur == Page::None) return;
    // From the main page a finger can cross back over its starting point and ask for the other
    // side. The neighbour already brought in is closed at once, because a drag has room for one.
    if (nextShowView && PageOf(nextShowView.Get()) != wanted) {
        if (UIManager* ui = Manager()) ui->CloseUI(nextShowView.Get(), {}, false);
        nextShowView = nullptr;
    }
    // The neighbour is opened once and reused on later frames. The shop gets false here, as a
    // swipe does not ask for the props tab.
    if (!nextShowView) {
        nextShowView = ShowPage(wanted, wanted == Page::Shop ? std::any(false) : std::any());
        if (nextShowView) nextShowView->StopAllRoutines();
    }
    // On a width of 1080, a drag of -270 gives r = 0.25: the neighbour is placed at 0.75 on the
    // right and the current page at 0.25 on the left.
    const float r = std::min(std::abs(d) / UiWidth(), 1.f);
    if (nextShowView) PanelMenuBase::AnimPositionUpdate(nextShowView->mRectTransform(), 1 - r, d >= 0);
    if (curShowView) PanelMenuBase::AnimPositionUpdate(curShowView->mRectTransform(), r, d < 0);
}

// Decides from the direction, the distance and the neighbour present whether the swipe changes
// page, then lets both pages slide on from where they are. On a width of 1080 the finger must have
// moved more than 108 units.
void HomePanel::OnEndDrag(glm::vec2 position) {
    const Page cur = PageOf(curShowView.Get());
    const Page next = PageOf(nextShowView.Get());
    const float d = position.x - startMousePos.x;
    const bool left = d < 0;
    const bool far = std::abs(d) / UiWidth() > CommitRate;
    bool commit = false;
    float time = StuckSlideTime;
    if ((cur == Page::Role && left) || (cur == Page::Shop && !left)) {
        time = StuckSlideTime;
    } else if (cur == Page::Shop || cur == Page::Role) {
        time = SlideTime;
        commit = far && next == Page::Main;
    } else if (cur == Page::Main) {
        const Page wanted = left ? Page::Role : Page::Shop;
        // If the neighbour on that side could not be opened, the swipe cannot commit, and the
        // short settling time is kept.
        if (next == wanted) {
            time = SlideTime;
            commit = far;
        }
    }
    BlockSlidesFor(time + 0.05f);
    PanelMenuBase* current = curShowView.Get();
    PanelMenuBase* neighbour = nextShowView.Get();
    // Cleared before the slide, so the next drag opens its own neighbour; the local pointer
    // carries this one through the rest of the method.
    nextShowView = nullptr;
    if (commit && neighbour) {
        if (current) current->StartRoutine(current->ExitContinue(time));
        neighbour->StartRoutine(neighbour->ReturnAnim(time));
        curShowView = neighbour;
        ToggleBtnOn(neighbour, true);
        if (next == Page::Shop) HideBuyBottleAlert();
        return;
    }
    // Not committed: the pages swap roles, the neighbour going back out and the current page
    // returning to its place. curShowView and the tabs stay as they are.
    if (neighbour) neighbour->StartRoutine(neighbour->ExitContinue(time));
    if (current) current->StartRoutine(current->ReturnAnim(time));
}

void HomePanel::MaskHomePanelScroll(bool isOn) {
    isMouseClick = false;
    banScroll = isOn;
    // TrackPointer returns early while banScroll is set and would not see the release, so a drag
    // under way has to be settled here.
    if (isStartDrag) {
        isStartDrag = false;
        OnEndDrag(Mouse2UIPos(engine::Input::PointerPosition()));
    }
}

void HomePanel::MaskScrollIfOpen(bool isOn) {
    if (auto* home = dynamic_cast<HomePanel*>(UIInfo::HomePanel().ViewInstance.Get()))
        home->MaskHomePanelScroll(isOn);
}

void HomePanel::OnApplicationFocus(bool hasFocus) {
    BaseView::OnApplicationFocus(hasFocus);
    if (hasFocus) return;
    isMouseClick = false;
    // The release may happen while the application has no focus, so the drag is settled now. When
    // focus returns nothing is restored; TrackPointer treats a finger still held as a new press.
    if (isStartDrag) {
        isStartDrag = false;
        OnEndDrag(Mouse2UIPos(engine::Input::PointerPosition()));
    }
}

}  // namespace UI
