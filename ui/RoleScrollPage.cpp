// The character page's row of stages.
#include "ui/RoleScrollPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SmoothDamp.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "meta/GenderController.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "platform/AudioManager.h"
#include "progress/LevelController.h"
#include "ui/RoleMenu.h"
#include "ui/UIManager.h"

namespace UI {

// ---- One slot.

engine::Text* RoleMenuItem::UnlockText() const {
    return UnlockInfoGo ? UnlockInfoGo->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void RoleMenuItem::GiveBackRole() {
    // Only while it still stands on our host: a character another screen took from the pool since is
    // no longer ours to return.
    if (Role* old = role.Get();
        old && !old->IsDestroyInPool && Location && old->mTransform()->Parent() == Location)
        old->Destroy();
    // Cleared even when the character was not ours to return, so a later call cannot act on it
    // again.
    role = nullptr;
}

// The old character goes back before a new one is asked for. If none can be stood, role stays null
// and the cover and select calls do nothing until the next ChangeRole.
void RoleMenuItem::ChangeRole(RoleStage stage, const engine::Color& coverColor) {
    GiveBackRole();
    RoleFactory* factory = RoleFactory::Instance();
    Role* fresh = factory ? factory->NewRole(stage) : nullptr;
    if (!fresh || !Location) {
        engine::Log::Warning("RoleMenuItem: no character for stage " + std::string(RoleStageName(stage)));
        return;
    }
    // Stored before the cover is set below, because ChangeCoverColor reaches the character through
    // role.
    role = fresh;
    engine::Transform* t = fresh->mTransform();
    t->SetParent(Location, false);
    // Whatever pose it had before, the character stands at the host's origin at scale 1; its size
    // on the page comes from the host's own scale, which the row sets.
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    t->SetLocalScale({1, 1, 1});
    fresh->ChangeToUIShow();
    ChangeCoverColor(coverColor);
    fresh->ChangeToUIAction();
    fresh->Init();
}

void RoleMenuItem::ChangeCoverColor(const engine::Color& color) {
    if (Role* r = role.Get()) r->ChangeCoverColor(color);
}

void RoleMenuItem::SetSelect() {
    if (Role* r = role.Get()) r->Select();
}

void RoleMenuItem::CancelSelect() {
    if (Role* r = role.Get()) r->CancelSelect();
}

void RoleMenuItem::Update() {
    if (!viewport || !Location) return;
    auto* self = dynamic_cast<engine::RectTransform*>(transform());
    UIManager* ui = UIManager::RecordedInstance();
    if (!self || !ui) {
        engine::Log::Debug("outside");
        return;
    }
    // The slot's centre in the window's own space, against the window's centre.
    const glm::vec2 local = ui->GetRectAnchoredPos(self, viewport);
    const float d = std::abs(local.x - viewport->Rect().Center().x);
    // The curve's 0 gives the full maxHeight and its 1 gives none. At the default 200 and 23, a
    // slot 100 units off centre reads the curve at 0.5; a result of 0.5 lifts it 11.5. A
    // minNormalDis of 0 would divide by zero, so it means no lift.
    const float h = minNormalDis > 0 ? HeightCurve.Evaluate(d / minNormalDis) : 1.f;
    const float y = maxHeight + (0.f - maxHeight) * h;
    Location->anchoredPosition = {0, y};
    // The caption rides on the same lift, so its gap to the character stays constant.
    if (UnlockRect) UnlockRect->anchoredPosition = {0, y + UnlockInfoHeight};
}

void RoleMenuItem::OnDestroy() {
    GiveBackRole();
}

// ---- The row.

void RoleScrollPage::Build(int stageCount) {
    if (built_) return;
    // Set before the steps that can fail, so the turn buttons get one listener each. A row without
    // content keeps RoleMounts empty, and Init then ends in ChangePage's warning.
    built_ = true;
    // RoleMountInfos is indexed by stage and has StageCount entries; a larger count would read
    // past its end.
    GW_ASSERT(stageCount >= 0 && stageCount <= StageCount, "a row holds at most one slot per stage");
    if (!view && scrollRect)
        view = scrollRect->viewport ? dynamic_cast<engine::RectTransform*>(scrollRect->viewport->transform())
                                    : nullptr;
    if (!content && scrollRect && scrollRect->content)
        content = dynamic_cast<engine::RectTransform*>(scrollRect->content->transform());
    // Taken once, here. GetPageX and NearByPage both work from these widths, so they must change
    // together if the window or the cells ever do.
    viewWidth = view ? view->Rect().size.x : 0.f;
    halfViewWidth = viewWidth * 0.5f;
    halfItemWidth = itemWidth * 0.5f;
    halfItemInterval = itemInterval * 0.5f;
    if (hasTurnButton) {
        if (LeftButton) LeftButton->AddListener([this] { TurnPage(-1); });
        if (RightButton) RightButton->AddListener([this] { TurnPage(1); });
    }
    if (!content) {
        engine::Log::Warning("RoleScrollPage: no content to lay the stages in");
        return;
    }

    // The empty slots either side let the first and the last stage sit at the centre.
    const UnlockRoleConfig& stages = DataManager::UnlockRoleConfig();
    int cell = 0;
    // Makes the slot for the next cell, left to right. The cell is used up even when the slot
    // fails, so the others keep their places: the first empty slot is cell 0 and stage i is cell i
    // + 1, which is also its page number.
    auto make = [&](const std::string& name) -> RoleMenuItem* {
        engine::GameObject* go = engine::Templates::Instantiate(RoleItemTemplate, content->gameObject());
        RoleMenuItem* item = go ? go->GetComponent<RoleMenuItem>() : nullptr;
        if (!item) {
            engine::Log::Warning("RoleScrollPage: slot template \"" + RoleItemTemplate + "\" has no slot");
            if (go) engine::Object::Destroy(go);
            ++cell;
            return nullptr;
        }
        go->SetName(name);
        item->viewport = view;
        if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->pivot = {0.5f, 0.5f};
            // With the anchor at the left and the pivot in the middle, this is the slot's centre
            // measured from the row's left edge: at width 300 without padding or interval, cell 0
            // is at 150 and cell 1 at 450.
            rt->anchoredPosition = {leftPadding + halfItemWidth + (itemWidth + itemInterval) * cell, 0};
        }
        ++cell;
        return item;
    };
    // The empty ends keep their cell and show nothing of a slot.
    auto empty = [](RoleMenuItem* item) {
        if (!item) return;
        // The children are hidden rather than the slot, so Init can turn the end slot's object on
        // and still show nothing.
        for (engine::Transform* child : item->transform()->Children()) child->gameObject()->SetActive(false);
        if (item->UnlockInfoGo) item->UnlockInfoGo->SetActive(false);
    };
    FirstPlaceHolderItem = make("first");
    empty(FirstPlaceHolderItem.Get());
    // A slot that could not be made stays null, so index i is stage i throughout; whoever walks
    // the list must skip nulls.
    RoleMounts.assign(static_cast<std::size_t>(stageCount), nullptr);
    for (int i = 0; i < stageCount; ++i) {
        RoleMenuItem* item = make("Item-" + std::to_string(i));
        RoleMounts[static_cast<std::size_t>(i)] = item;
        if (!item) continue;
        const ItemInfo& info = RoleMountInfos[static_cast<std::size_t>(i)];
        item->UnlockInfoHeight = info.UnlockInfoHeight;
        // Captions are written once; Init only shows or hides them.
        if (engine::Text* caption = item->UnlockText())
            caption->text = "Complete Lv. " + std::to_string(stages.GetStage(static_cast<RoleStage>(i)).UnlockLevel);
    }
    LastPlaceHolderItem = make("last");
    empty(LastPlaceHolderItem.Get());

    // The row as wide as its cells and both paddings.
    contentWidth = 2 * leftPadding + cell * itemWidth + std::max(cell - 1, 0) * itemInterval;
    // Held by its left edge, the row has x 0 at its start and a negative x once scrolled on.
    content->anchorMin = content->anchorMax = {0, 0.5f};
    content->pivot = {0, 0.5f};
    content->sizeDelta = {contentWidth, content->sizeDelta.y};
    // Page 0, the empty first slot, is counted too, so LastPage equals the number of stages: 12
    // stages give 13 here.
    PageCount = stageCount + 1;
}

float RoleScrollPage::ItemScale(int index) const {
    const ItemInfo& info = RoleMountInfos[static_cast<std::size_t>(index)];
    return GenderController::IsFemale() ? info.FemaleScale : info.Scale;
}

void RoleScrollPage::Init() {
    Build();
    // Keeps ShowSpotLight silent until the landing below is done.
    enterFirst = true;
    curStage = DataManager::UnlockRoleConfig().CurrentLevelStage(LevelController::LevelNum());
    const int current = static_cast<int>(curStage);
    for (int i = 0; i < static_cast<int>(RoleMounts.size()); ++i) {
        RoleMenuItem* item = RoleMounts[static_cast<std::size_t>(i)];
        if (!item) continue;
        item->gameObject()->SetActive(true);
        // With current at 3, slots 0 to 2 get the normal cover, 3 the selected one, and 4 onwards
        // the lock cover and caption.
        const bool ahead = i > current;
        item->ChangeRole(static_cast<RoleStage>(i), ahead             ? LockCoverColor
                                                    : i == current ? SelectCoverColor
                                                                   : NormalCoverColor);
        if (item->UnlockInfoGo) item->UnlockInfoGo->SetActive(ahead);
        // The scale goes on the host because ChangeRole resets the character's own to 1.
        if (item->Location) item->Location->SetLocalScale(glm::vec3(ItemScale(i)));
    }
    if (LastPlaceHolderItem) LastPlaceHolderItem->gameObject()->SetActive(true);
    // Both the number of stages reached and the page of the current one, as pages start at 1.
    curStageIndex = current + 1;
    // Drops a turn left unfinished by an earlier opening; LateUpdate would otherwise go on sliding
    // the row.
    needScrollPage = false;
    PageCount = static_cast<int>(RoleMounts.size()) + 1;
    // The slots hold fresh characters, so there is no old highlight for ChangeSelectRole to
    // cancel.
    SelectRoleItem = nullptr;
    SelectRoleIndex = -1;
    ChangePage(curStageIndex, false);
    enterFirst = false;
}

void RoleScrollPage::ChangePage(int page, bool withAnim) {
    // std::clamp needs its lower bound no higher than the upper, and without stages LastPage is 0.
    if (LastPage() < 1) {
        engine::Log::Warning("RoleScrollPage: no stage to show");
        return;
    }
    curPage = std::clamp(page, 1, LastPage());
    // Listeners hear the page before the row arrives, and again for the same page, as after a
    // short drag.
    for (auto& listener : OnPageChange) listener(curPage);
    if (hasTurnButton) {
        if (LeftButton) LeftButton->gameObject()->SetActive(curPage > 1);
        if (RightButton) RightButton->gameObject()->SetActive(curPage < LastPage());
    }
    if (!withAnim) {
        SetContentX(GetPageX(curPage));
        ChangeSelectRole();
        return;
    }
    // The light stays off during the slide; on arrival LateUpdate calls ChangeSelectRole, which
    // lights it again if the stage is reached.
    HideSpotLight();
    // The spring starts from rest, not with the speed of a turn that was cut short.
    scrollPageSpeed = 0;
    needScrollPage = true;
    pageActualPos = GetPageX(curPage);
    engine::Log::Debug("change page " + std::to_string(curPage) + " " + std::to_string(pageActualPos));
}

void RoleScrollPage::TurnPage(int direction) {
    if (LastPage() < 1) return;
    // curPage is already the target while the row slides, so quick taps add up: two to the right
    // from page 3 lead to page 5.
    const int page = std::clamp(curPage + (direction < 0 ? -1 : 1), 1, LastPage());
    if (page != curPage) ChangePage(page, true);
}

void RoleScrollPage::ChangeStageTitle(int page) {
    if (!RoleStageTitle || page < 1) return;
    // Page 1 is the stage with value 0; callers keep page at LastPage or below.
    RoleStageTitle->text = DataManager::UnlockRoleConfig().GetStage(static_cast<RoleStage>(page - 1)).StageName;
}

float RoleScrollPage::GetPageX(int page) const {
    // With a 900 window, 300 cells and no padding or interval, page 1 gives 450 - 450 = 0, page 2
    // gives -300 and page 12 gives -3300, where the 4200 row ends.
    return halfViewWidth - (leftPadding + halfItemWidth + (itemInterval + itemWidth) * page);
}

int RoleScrollPage::NearByPage(float xPos) const {
    // A row narrower than its window has one resting place; past either end counts as the end.
    const float reach = std::max(contentWidth - viewWidth, 0.f);
    const float x = std::clamp(xPos, -reach, 0.f);
    const float step = itemWidth + itemInterval;
    // Guards the division below, and the clamp's bounds when there are no stages.
    if (step <= 0 || LastPage() < 1) return 1;
    // The inverse of GetPageX, changing over halfway between two slots. In a 900 window with 300
    // cells, x = -140 gives 590 / 300, page 1, while -160 gives 610 / 300, page 2.
    const int page =
        static_cast<int>(std::floor((std::abs(x) + halfViewWidth - leftPadding + halfItemInterval) / step));
    return std::clamp(page, 1, LastPage());
}

void RoleScrollPage::ChangeSelectRole() {
    const int index = curPage - 1;
    if (index < 0 || index >= static_cast<int>(RoleMounts.size())) return;
    RoleMenuItem* slot = RoleMounts[static_cast<std::size_t>(index)];
    // Only a reached stage was ever highlighted. One still ahead can be the recorded selection,
    // but it must keep its dark cover when the row moves on.
    if (RoleMenuItem* old = SelectRoleItem.Get(); old && old != slot && SelectRoleIndex < curStageIndex) {
        old->CancelSelect();
        old->ChangeCoverColor(NormalCoverColor);
    }
    SelectRoleItem = slot;
    SelectRoleIndex = index;
    if (index >= curStageIndex || !slot) return;  // a stage still ahead is never highlighted
    slot->SetSelect();
    slot->ChangeCoverColor(SelectCoverColor);
    ShowSpotLight();
}

void RoleScrollPage::ShowSpotLight() {
    if (SpotLightPS) SpotLightPS->SetActive(true);
    if (enterFirst) return;
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlaySound(SoundType::SpotLight);
}

void RoleScrollPage::HideSpotLight() {
    if (SpotLightPS) SpotLightPS->SetActive(false);
}

// Also stops the scroll view's own movement, which would otherwise compete with the position set
// here.
void RoleScrollPage::SetContentX(float x) {
    if (!content) return;
    content->anchoredPosition = {x, content->anchoredPosition.y};
    if (scrollRect) scrollRect->StopMovement();
}

void RoleScrollPage::LateUpdate() {
    if (!content) return;
    if (needScrollPage) {
        const float x = ContentX();
        // Close enough counts as arrived: the row jumps the last few units, and the selection
        // changes once, at the end of the slide.
        if (std::abs(x - pageActualPos) < SnapDistance) {
            SetContentX(pageActualPos);
            needScrollPage = false;
            ChangeSelectRole();
            return;
        }
        // scrollPageSpeed carries the spring's speed from one frame to the next.
        SetContentX(engine::SmoothDamp(x, pageActualPos, scrollPageSpeed, pageAnimTime, engine::Time::DeltaTime()));
        return;
    }
    // While dragged or coasting, the light goes out as soon as another slot is nearest; only a
    // ChangePage brings it back.
    if (NearByPage(ContentX()) != curPage) HideSpotLight();
}

void RoleScrollPage::OnBeginDrag(const engine::PointerEventData&) {
    // The finger takes over; LateUpdate would otherwise keep pulling the row to the old target.
    needScrollPage = false;
    pageActualPos = 0;
}

void RoleScrollPage::OnEndDrag(const engine::PointerEventData&) {
    const float x = ContentX();
    const int page = NearByPage(x);
    engine::Log::Debug("curPosX " + std::to_string(x) + " page " + std::to_string(page));
    // Called even when the page is unchanged, so that the row slides back to the slot's centre.
    ChangePage(page, true);
}

void RoleScrollPage::OnPointerDown(const engine::PointerEventData&) {
    if (RoleMenu* m = menu.Get()) m->OnPointerDown();
}

void RoleScrollPage::OnPointerUp(const engine::PointerEventData&) {
    if (RoleMenu* m = menu.Get()) m->OnPointerUp();
}

void RoleScrollPage::OnEnable() {
    if (listening_) return;
    // Kept in a member so that OnDisable removes the same callback that was added; listening_
    // keeps the two calls paired.
    genderChange_ = ::Callback<>::Bind(this, &RoleScrollPage::OnGenderChange);
    Messenger::AddListener(MsgType::GenderChange, genderChange_);
    listening_ = true;
}

void RoleScrollPage::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    Messenger::RemoveListener(MsgType::GenderChange, genderChange_);
}

// Replaces the characters in place; the page and the row's position stay as they are.
void RoleScrollPage::OnGenderChange() {
    engine::Log::Debug("role page gender change, pages " + std::to_string(PageCount));
    for (int i = 0; i < static_cast<int>(RoleMounts.size()); ++i) {
        RoleMenuItem* item = RoleMounts[static_cast<std::size_t>(i)];
        if (!item) continue;
        const bool reached = i < curStageIndex;
        if (item == SelectRoleItem.Get() && reached) {
            item->ChangeRole(static_cast<RoleStage>(i), SelectCoverColor);
            // The fresh character does not carry the old one's highlight, so it is selected again.
            item->SetSelect();
        } else {
            item->ChangeRole(static_cast<RoleStage>(i), reached ? NormalCoverColor : LockCoverColor);
        }
        // The two genders can have different scales for the same stage.
        if (item->Location) item->Location->SetLocalScale(glm::vec3(ItemScale(i)));
    }
}

}  // namespace UI
