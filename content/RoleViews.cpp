// The character page's template: the stage title, the row of stage slots in a masked window with its
// spot light behind the centre slot, and the turn buttons either side; and the slot template.
#include <string>

#include "content/HomeViews.h"
#include "content/RoleScene.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/RoleMenu.h"
#include "ui/RoleScrollPage.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {
constexpr const char* ItemPath = "UI/Role/RoleMenuItem";
constexpr float ItemWidth = 300;
constexpr float RowHeight = 600;
constexpr float FloorY = 130;  // the feet's line above the row's bottom

// One slot: a floor spot, the character's host on it and the lock caption above the head.
GameObject* RoleItem(GameObject* parent) {
    RectTransform* rt = UiStyle::Rect(parent, "RoleItem", {ItemWidth, RowHeight});
    auto* item = rt->gameObject()->AddComponent<UI::RoleMenuItem>();
    ImageAt(rt, "Floor", "glow", Alpha(UiStyle::Night, 0.3f), {240, 60}, {0.5f, 0}, {0, FloorY});
    RectTransform* host = UiStyle::Rect(rt, "Location", {240, 0});
    host->anchorMin = host->anchorMax = {0.5f, 0};
    host->pivot = {0.5f, 0};
    host->anchoredPosition = {0, FloorY};
    item->Location = host;
    // The host's origin sits at the feet; lift moves it up from there.
    RectTransform* feet = UiStyle::Rect(rt, "Feet", {0, 0});
    feet->anchorMin = feet->anchorMax = {0.5f, 0};
    feet->anchoredPosition = {0, FloorY};
    host->SetParent(feet, false);
    host->anchorMin = host->anchorMax = {0.5f, 0.5f};
    host->anchoredPosition = {0, 0};

    RectTransform* unlock = UiStyle::Rect(feet, "UnlockInfo", {0, 0});
    RectTransform* pill = InfoPill(unlock, "UnlockPill", {290, 56}, {0.5f, 0.5f}, {0, 0});
    ImageAt(pill, "Lock", "lock", UiStyle::White, {34, 34}, {0, 0.5f}, {30, 0});
    engine::Text* caption =
        BoldLabelAt(pill, "UnlockText", "Complete Lv. 0", 24, UiStyle::White, {0.5f, 0.5f}, {20, 0});
    caption->rectTransform()->sizeDelta = {230, 40};
    item->UnlockInfoGo = unlock->gameObject();
    item->UnlockRect = unlock;
    // Raised fully at the centre, easing down to rest minNormalDis away.
    item->HeightCurve = engine::Curve::EaseInOut(0, 0, 1, 1);
    return rt->gameObject();
}
}  // namespace

GameObject* HomeViews::RoleMenu(GameObject* parent) {
    if (!engine::Templates::Has(ItemPath)) engine::Templates::Register(ItemPath, &RoleItem);
    auto [root, menu] = PageRoot<UI::RoleMenu>(parent, "RoleMenu", Color::FromBytes(0x8E, 0xE3, 0xD0),
                                               Color::FromBytes(0x5C, 0x9D, 0xFF));
    TitleAt(root, "Title", "Characters", UiStyle::HeroSize, UiStyle::White, {0.5f, 1}, {0, -300});
    RectTransform* caption = InfoPill(root, "StageTitle", {360, 72}, {0.5f, 1}, {0, -390});
    engine::Text* stageText =
        TitleAt(caption, "StageText", "Primary 1", UiStyle::BodySize, UiStyle::White, {0.5f, 0.5f}, {0, 0});

    // The window: the page's width, a band across its middle; taps on it are the row's.
    RectTransform* scroll = UiStyle::Rect(root, "RoleScroll", {0, RowHeight});
    scroll->anchorMin = {0, 0.5f};
    scroll->anchorMax = {1, 0.5f};
    scroll->anchoredPosition = {0, -130};  // clear of the sky under the title, where swipes change pages
    auto* hit = scroll->gameObject()->AddComponent<engine::Image>();
    hit->color = Color::Clear();
    hit->raycastTarget = true;
    scroll->gameObject()->AddComponent<engine::RectMask>();

    // The spot light stands behind the centre slot, under the row.
    RectTransform* spot = RectAt(scroll, "SpotLight", {420, RowHeight}, {0.5f, 0}, {0, RowHeight * 0.5f});
    ImageAt(spot, "Rays", "rays", Alpha(UiStyle::White, 0.35f), {560, 560}, {0.5f, 0}, {0, FloorY + 220});
    ImageAt(spot, "Glow", "glow", Alpha(UiStyle::White, 0.6f), {420, 420}, {0.5f, 0}, {0, FloorY + 210});

    RectTransform* content = UiStyle::Rect(scroll, "Content", {0, RowHeight});
    auto* scrollRect = scroll->gameObject()->AddComponent<engine::ScrollRect>();
    scrollRect->content = content->gameObject();
    scrollRect->viewport = scroll->gameObject();
    scrollRect->horizontal = true;
    scrollRect->vertical = false;
    scrollRect->inertia = false;  // the page spring takes over at release

    auto* page = scroll->gameObject()->AddComponent<UI::RoleScrollPage>();
    page->scrollRect = scrollRect;
    page->view = scroll;
    page->content = content;
    page->RoleItemTemplate = ItemPath;
    page->RoleStageTitle = stageText;
    page->SpotLightPS = spot->gameObject();
    page->menu = menu;
    page->itemWidth = ItemWidth;
    // Older stages stand taller; each model is scaled to its height on the page.
    for (RoleStage stage : AllRoleStages()) {
        const int i = static_cast<int>(stage);
        const float tall = 250 + 11.f * static_cast<float>(i);
        UI::RoleScrollPage::ItemInfo& info = page->RoleMountInfos[static_cast<std::size_t>(i)];
        info.Scale = tall / RoleScene::ModelHeight(stage, GenderType::Male);
        info.FemaleScale = tall / RoleScene::ModelHeight(stage, GenderType::Female);
        info.UnlockInfoHeight = tall + 44;
    }
    page->OnPageChange.push_back([page](int p) { page->ChangeStageTitle(p); });
    // Below the row's feet: the characters are drawn over the page's flat graphics.
    page->LeftButton = IconAt(root, "LeftButton", "arrow_left", ButtonKind::Plain, 96, {0, 0.5f}, {96, -370});
    page->RightButton =
        IconAt(root, "RightButton", "arrow_right", ButtonKind::Plain, 96, {1, 0.5f}, {-96, -370});
    menu->RolePage = page;
    return root->gameObject();
}
