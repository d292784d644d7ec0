// The level list's stage table, its blocks taken from and given back to six pools, the reached
// level's marks, and starting a level under the cut.
#include "ui/LevelMenu.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "ui/HomePanel.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

// ---- Level buttons.

void LevelMenuLevelBtn::Setup(int level, std::function<void(LevelMenuLevelBtn*)> action) {
    HostLevel = level;
    const std::string number = std::to_string(level);
    if (engine::Text* t = LockLevelText.Get()) t->text = number;
    if (engine::Text* t = UnlockLevelText.Get()) t->text = number;
    // The button's listener reads action_ at the moment of the click, so a recycled button follows
    // its newest level and handler although the listener was added long before.
    action_ = std::move(action);
    if (isInit_) return;
    isInit_ = true;
    if (engine::Button* b = LevelBtn.Get())
        b->AddListener([this] {
            if (action_) action_(this);
        });
}

bool LevelMenuLevelBtn::Unlocked() const {
    // Asks the progress afresh on each call and keeps no copy, so a click is judged by the level
    // reached at that time, not by how the button was last drawn.
    return LevelController::LevelNum() >= HostLevel;
}

// Call after Setup: the open state comes from HostLevel, which Setup writes. It is also the state
// at this moment only, so a rise in progress shows after the next call.
void LevelMenuLevelBtn::Init() {
    const bool open = Unlocked();
    if (OrvaneKit::ToggleActive* t = IsUnlock.Get()) t->SetIsOn(open);
    if (engine::Button* b = LevelBtn.Get()) b->interactable = open;
}

// ---- Stage blocks.

const std::vector<LevelMenuLevelBtn*>& LevelStageInfo::Btns() {
    // A flag rather than a test for an empty list, so a block without buttons is searched just
    // once. Buttons added to the block after the first call are not picked up.
    if (!collected_) {
        btns_ = gameObject()->GetComponentsInChildren<LevelMenuLevelBtn>(true);
        collected_ = true;
    }
    return btns_;
}

void ScrollCellCallBack::ScrollCellIndex(int index) {
    LevelMenu* host = Host.Get();
    auto* block = gameObject()->GetComponent<LevelStageInfo>();
    if (!host || !block) return;
    // The set-up has to come first: it gives the buttons their HostLevel, and SetCurrentLevelPs
    // finds the reached level's button by that number.
    host->SetupLevelStageInfo(block, index);
    if (index == host->CenterScrollIdx) host->SetCurrentLevelPs();
}

// ---- The stage table.

int LevelMenu::StageOfLevel(int level) {
    // Last level of each of the first six stages; the first entry not below level wins, so 15
    // gives stage 0 and 16 gives stage 1. Zero and negative levels also land in stage 0. Past the
    // table, 151 gives 180 / 30 = 6, 180 gives 209 / 30 = 6 and 181 gives 210 / 30 = 7.
    static constexpr int lastOf[] = {15, 35, 60, 90, 120, 150};
    for (int s = 0; s < MinStageCount; ++s)
        if (level <= lastOf[s]) return s;
    return (level + 29) / 30;
}

int LevelMenu::StageFirstLevel(int stage) {
    // Must agree with lastOf in StageOfLevel: each entry is one past the previous stage's last
    // level. The formula carries on without a gap, stage 6 starting at 30 * 6 - 29 = 151.
    static constexpr int firstOf[] = {1, 16, 36, 61, 91, 121};
    if (stage < 0) return 1;
    return stage < MinStageCount ? firstOf[stage] : 30 * stage - 29;
}

int LevelMenu::StageLastLevel(int stage) {
    // Taken from the next stage's start, so the two can't drift apart: stage 1 ends at 36 - 1 =
    // 35, stage 5 at 151 - 1 = 150.
    return StageFirstLevel(stage + 1) - 1;
}

int LevelMenu::TemplateOfStage(int stage) {
    // Both branches keep the result within 0 to 5, because callers index the pools, paths and
    // heights with it unchecked. Stages 6, 7, 8 give 3, 4, 5, and stage 9 starts again at 3.
    if (stage < 0) return 0;
    return stage < TemplateCount ? stage : 3 + (stage - 6) % 3;
}

int LevelMenu::TotalCountFor(int reachedLevel) {
    // Past 150 this equals StageOfLevel + 1: 151 gives 30 / 30 + 6 = 7, 180 still 7, and 181 gives
    // 8. The reached stage is then the newest one and sits in cell 0.
    return reachedLevel <= 150 ? MinStageCount : (reachedLevel - 121) / 30 + 6;
}

// ---- The view.

void LevelMenu::ConnectList(engine::LoopVerticalList& list) {
    list.getObject = [this](int i) { return GetObject(i); };
    list.returnObject = [this](engine::GameObject* cell) { ReturnObject(cell); };
    // The height is worked out from the index alone, with no block needed. It depends on
    // TotalCount: with 7 stages, cell 0 is stage 6 and takes the height of template 3.
    list.cellHeight = [this](int i) {
        return StageHeights[static_cast<std::size_t>(TemplateOfStage(ScrollToRealIdx(i)))];
    };
}

void LevelMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    // A start through the cut leaves the flag set, so it is cleared here; otherwise a view entered
    // again would refuse clicks and the back key.
    starting_ = false;
    InitLevelMenu();
    if (auto* home = dynamic_cast<HomePanel*>(UIInfo::HomePanel().ViewInstance.Get()))
        home->MaskHomePanelScroll(true);
}

void LevelMenu::OnExit(Callback exitFinish, bool withAnim) {
    if (auto* home = dynamic_cast<HomePanel*>(UIInfo::HomePanel().ViewInstance.Get()))
        home->MaskHomePanelScroll(false);
    BaseView::OnExit(std::move(exitFinish), withAnim);
}

void LevelMenu::OnDisable() {
    // Runs on destruction too; whichever comes second finds role_ null and does nothing.
    GiveBackRole();
    BaseView::OnDisable();
}

void LevelMenu::OnDestroy() {
    GiveBackRole();
    BaseView::OnDestroy();
}

void LevelMenu::LateUpdate() {
    // The character is drawn over the interface, out of reach of the list's mask: it shows only while
    // all of it is inside the list's window, or it would stand over the header.
    Role* r = role_.Get();
    engine::LoopVerticalList* list = LevelLoopScroll.Get();
    // RoleRoot hanging directly on this view means HideLevelPS has parked it, so there is no
    // button to measure against.
    if (!r || !RoleRoot || !list || RoleRoot->Parent() == transform()) return;
    auto* host = dynamic_cast<engine::RectTransform*>(RoleRoot->Parent());
    auto* view = dynamic_cast<engine::RectTransform*>(list->transform());
    if (!host || !view) return;
    // Goes from the host's space up to the root and down into the list's, so both rectangles can
    // be compared in one space whatever scrolling or scaling lies between.
    const glm::mat4 toView =
        glm::inverse(view->LocalToAncestorMatrix(nullptr)) * host->LocalToAncestorMatrix(nullptr);
    const engine::UiRect b = host->Rect();
    // RoleHeight is added after the conversion, so it counts in the list's units. With a host top
    // at 400 and a height of 72 the character reaches 472, and a window ending at 460 hides it.
    const float top = (toView * glm::vec4(b.Center().x, b.Max().y, 0, 1)).y + RoleHeight;
    const float bottom = (toView * glm::vec4(b.Center().x, b.min.y, 0, 1)).y;
    const engine::UiRect v = view->Rect();
    const bool inside = top <= v.Max().y && bottom >= v.min.y;
    if (r->gameObject()->ActiveSelf() != inside) r->gameObject()->SetActive(inside);
}

void LevelMenu::InitLevelMenu() {
    const int reached = LevelController::LevelNum();
    // TotalCount comes first, as the index mirroring and cell heights depend on it. Reached level
    // 40 is stage 2 of 6, so its cell is 6 - 1 - 2 = 3.
    TotalCount = TotalCountFor(reached);
    CenterScrollIdx = TotalCount - 1 - StageOfLevel(reached);
    // Hidden until GetObject hands out cell 0, since the list may open further down.
    if (engine::GameObject* cloud = UpCloudRect.Get()) cloud->SetActive(false);
    engine::LoopVerticalList* list = LevelLoopScroll.Get();
    if (!list) {
        engine::Log::Warning("LevelMenu: no level list on the template");
        return;
    }
    // Connected here, not on creation: the template sets the list after adding this view.
    ConnectList(*list);
    list->ClearCells();
    list->SetTotalCount(TotalCount);
    // From the reached level's own cell: the block must be in the list when the next frame centres it.
    list->RefillCells(CenterScrollIdx);
    StartRoutine(CenterNextFrame());
}

engine::Routine LevelMenu::CenterNextFrame() {
    co_await engine::NextFrame{};
    SetCurrentLevelCenter();
}

LevelMenuLevelBtn* LevelMenu::GetCurrentLevelBtn(int level) const {
    // Blocks waiting in a pool keep their old level numbers; they are not found because
    // ReturnObject takes them out of LevelStages.
    for (LevelStageInfo* block : LevelStages)
        for (LevelMenuLevelBtn* b : block->Btns())
            if (b->HostLevel == level) return b;
    return nullptr;
}

void LevelMenu::SetCurrentLevelCenter() {
    engine::LoopVerticalList* list = LevelLoopScroll.Get();
    const int reached = LevelController::LevelNum();
    LevelMenuLevelBtn* btn = GetCurrentLevelBtn(reached);
    engine::GameObject* contentGo = list ? list->content.Get() : nullptr;
    if (!btn || !contentGo) {
        engine::Log::Warning("LevelMenu: the button of level " + std::to_string(reached) +
                             " is not in the list; nothing centred");
        return;
    }
    auto* rt = btn->mRectTransform();
    auto* content = dynamic_cast<engine::RectTransform*>(contentGo->transform());
    if (!rt || !content) return;
    // The button's centre in the content's space, whose origin is its top edge.
    const glm::mat4 toContent =
        glm::inverse(content->LocalToAncestorMatrix(nullptr)) * rt->LocalToAncestorMatrix(nullptr);
    const glm::vec4 p = toContent * glm::vec4(rt->Rect().Center(), 0, 1);
    // With y pointing up, -p.y is the button's distance below the content's top. A centre at -900
    // in a viewport 800 high gives 900 - 400 = 500. Near the top the result can be negative; it is
    // not limited here.
    list->SetContentPosition(-p.y - list->ViewportHeight() / 2);
    list->UpdateBounds();
}

engine::GameObject* LevelMenu::GetObject(int itemIdx) {
    const int t = TemplateOfStage(ScrollToRealIdx(itemIdx));
    auto& pool = pools_[static_cast<std::size_t>(t)];
    engine::GameObject* go = nullptr;
    // A pooled reference can have gone null since it was stored; such entries are dropped until a
    // live block turns up or the pool is empty.
    while (!go && !pool.empty()) {
        go = pool.back().Get();
        pool.pop_back();
    }
    if (!go) go = engine::Templates::Instantiate(StageTemplates[static_cast<std::size_t>(t)], gameObject());
    if (!go) return nullptr;
    go->transform()->SetLocalScale({1, 1, 1});
    // Needed before the cell gets its index, because ScrollCellIndex does nothing without a Host.
    if (auto* cb = go->GetComponent<ScrollCellCallBack>()) cb->Host = this;
    if (auto* info = go->GetComponent<LevelStageInfo>()) LevelStages.push_back(info);
    if (itemIdx == 0)
        if (engine::GameObject* cloud = UpCloudRect.Get()) cloud->SetActive(true);
    return go;
}

void LevelMenu::ReturnObject(engine::GameObject* cell) {
    auto* info = cell->GetComponent<LevelStageInfo>();
    // Without this component there is no template index to choose a pool by, so the cell is
    // destroyed instead of kept.
    if (!info) {
        engine::Object::Destroy(cell);
        return;
    }
    // The glow and character must leave before the block is switched off, or they would go into
    // the pool with it.
    if (info->ScrollIndex == CenterScrollIdx) HideLevelPS();
    if (info->ScrollIndex == 0)
        if (engine::GameObject* cloud = UpCloudRect.Get()) cloud->SetActive(false);
    // PoolIndex is set by hand on the template; clamping keeps a wrong value from indexing outside
    // the pools.
    const int t = std::clamp(info->PoolIndex, 0, TemplateCount - 1);
    pools_[static_cast<std::size_t>(t)].push_back(cell);
    cell->SetActive(false);
    cell->transform()->SetParent(transform(), false);
    std::erase(LevelStages, info);
}

void LevelMenu::SetupLevelStageInfo(LevelStageInfo* block, int idx) {
    const int first = StageFirstLevel(ScrollToRealIdx(idx));
    // Remembered for ReturnObject, which uses it to tell whether the leaving block held the
    // reached level or the top cell.
    block->ScrollIndex = idx;
    if (engine::Text* title = block->StageTitle.Get())
        title->text = "Levels " + std::to_string(first) + "-" + std::to_string(StageLastLevel(ScrollToRealIdx(idx)));
    const auto& btns = block->Btns();
    for (std::size_t k = 0; k < btns.size(); ++k) {
        // Levels follow the button order: cell 3 of 6 is stage 2, so its buttons get 36, 37 and
        // on. The template's button count decides where this ends, so it has to match the stage's
        // size.
        btns[k]->Setup(first + static_cast<int>(k), [this](LevelMenuLevelBtn* b) { LevelBtnClick(b); });
        btns[k]->Init();
    }
}

void LevelMenu::SetCurrentLevelPs() {
    LevelMenuLevelBtn* btn = GetCurrentLevelBtn(LevelController::LevelNum());
    if (!btn) return;
    engine::Transform* host = btn->mTransform();
    if (engine::GameObject* ps = CurrentLevelPs.Get()) {
        ps->transform()->SetParent(host, false);
        // Behind the button's face: the glow rings it.
        ps->transform()->SetSiblingIndex(0);
        if (auto* rt = dynamic_cast<engine::RectTransform*>(ps->transform())) rt->anchoredPosition = {0, -9};
        ps->SetActive(true);
    }
    if (RoleRoot) {
        RoleRoot->SetParent(host, false);
        RoleRoot->anchoredPosition = {0, 0};
        RoleRoot->gameObject()->SetActive(true);
        // The character stays under RoleRoot when that is parked, so scrolling away and back moves
        // the same one and the factory is asked only when none is held.
        if (!role_) {
            RoleFactory* factory = RoleFactory::Instance();
            Role* fresh = factory ? factory->NewRole() : nullptr;
            if (!fresh) {
                engine::Log::Warning("LevelMenu: no character to stand on the reached level");
                return;
            }
            role_ = fresh;
            engine::Transform* t = fresh->mTransform();
            t->SetParent(RoleRoot, false);
            t->SetLocalPosition({0, 0, 0});
            t->SetLocalRotation(glm::quat(1, 0, 0, 0));
            t->SetLocalScale({1, 1, 1});
            fresh->ChangeToUIShow();
            fresh->ChangeCoverColor(engine::Color(1, 1, 1, 0));
            fresh->ChangeToUIAction();
            fresh->Init();
        }
    }
}

void LevelMenu::HideLevelPS() {
    if (engine::GameObject* ps = CurrentLevelPs.Get()) {
        // Moved to the view itself so that neither object depends on a block that is about to be
        // pooled.
        ps->transform()->SetParent(transform(), false);
        ps->SetActive(false);
    }
    if (RoleRoot) {
        RoleRoot->SetParent(transform(), false);
        RoleRoot->gameObject()->SetActive(false);
    }
}

void LevelMenu::GiveBackRole() {
    // Only while it still stands here: once a level has started, the table may have taken the same
    // instance from the pool.
    if (Role* old = role_.Get(); old && !old->IsDestroyInPool && RoleRoot && old->mTransform()->Parent() == RoleRoot)
        old->Destroy();
    // Dropped even when it was not given back, so the next SetCurrentLevelPs asks for a new
    // character.
    role_ = nullptr;
}

void LevelMenu::Quit() {
    if (!CanInteractive() || starting_) return;
    CloseUI();
}

void LevelMenu::Back(Callback closeFinish) {
    if (!CanInteractive() || starting_) return;
    BaseView::Back(std::move(closeFinish));
}

void LevelMenu::LevelBtnClick(LevelMenuLevelBtn* levelBtn) {
    if (!levelBtn || !CanInteractive() || starting_ || !levelBtn->Unlocked()) return;
    const int level = levelBtn->HostLevel;
    // With no cut to wait for, the level starts at once. This test is also what lets
    // StartSelectLevel use the manager without a null check.
    if (!UIFXManager::RecordedInstance()) {
        StartSelectLevelNow(level);
        return;
    }
    starting_ = true;
    // The level number is passed, not the button, whose HostLevel changes if its block is recycled
    // during the wait.
    StartRoutine(StartSelectLevel(level));
}

engine::Routine LevelMenu::StartSelectLevel(int level) {
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->BgmFadeOut();
    UIFXManager* fx = UIFXManager::RecordedInstance();
    fx->CutTo();
    co_await engine::WaitForSeconds{fx->CutToCoverTime()};
    StartSelectLevelNow(level);
}

void LevelMenu::StartSelectLevelNow(int level) {
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlayBGM(true, true, 1);
    if (UIManager* ui = UIManager::RecordedInstance()) {
        if (UIInfo::MainMenu().ViewInstance) ui->CloseUI(UIInfo::MainMenu());
        if (UIInfo::HomePanel().ViewInstance) ui->CloseUI(UIInfo::HomePanel());
        // From here on the method reads no member of this view, only level and global instances,
        // as the view has just been closed.
        if (UIInfo::LevelMenu().ViewInstance.Get() == this) ui->CloseUI(UIInfo::LevelMenu(), this, {}, true);
        ui->ShowUIWithEnter(UIInfo::GameMenu());
    }
    IGameController* game = IGameController::Instance();
    if (!game) {
        engine::Log::Warning("LevelMenu: no game controller to start level " + std::to_string(level));
        return;
    }
    // Below the reached level it is a replay: it pays and never moves the progress.
    game->CreateNewGame(level < LevelController::LevelNum(), level);
    // Reported after CreateNewGame, from the level the game itself says it is playing.
    FlurryManager::LevelStart(game->CurrentPlayLevel());
}

}  // namespace UI
