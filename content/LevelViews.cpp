// The level list: a sky page with a header, a masked recycling list, the cloud over the newest stage,
// the glow and the character's host for the reached level, and the six stage blocks, each a cream
// card of level buttons that climb row by row from the bottom, the way the list itself climbs.
#include "content/LevelViews.h"

#include <array>
#include <string>

#include "content/RoleScene.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LoopVerticalList.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "ui/LevelMenu.h"
#include "ui/UIInfo.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {

constexpr std::array<int, UI::LevelMenu::TemplateCount> ButtonsOf{15, 20, 25, 30, 30, 30};
constexpr std::array<const char*, UI::LevelMenu::TemplateCount> BlockPaths{
    "UI/LevelStage0", "UI/LevelStage1", "UI/LevelStage2", "UI/LevelStage3", "UI/LevelStage4", "UI/LevelStage5"};
constexpr std::array<Color, UI::LevelMenu::TemplateCount> RibbonOf{
    UiStyle::Green, UiStyle::Blue, UiStyle::Berry, UiStyle::Gold, UiStyle::Green, UiStyle::Blue};

constexpr int Columns = 5;
constexpr float BlockWidth = 660, ColumnStep = 124, RowStep = 160, ButtonSize = 108;
constexpr float HeaderHeight = 120, FooterHeight = 36;

float BlockHeight(int buttons) {
    return HeaderHeight + static_cast<float>((buttons + Columns - 1) / Columns) * RowStep + FooterHeight;
}

// One level button: its unlocked face with the number, its locked face with a padlock, switched by the
// toggle; the number on each is set when the block is given its cell.
void LevelButton(RectTransform* block, int k, float height) {
    const int row = k / Columns;
    // A path that snakes up the card: left to right, then back.
    const int col = row % 2 == 0 ? k % Columns : Columns - 1 - k % Columns;
    RectTransform* rt = RectAt(block, "Level" + std::to_string(k + 1), {ButtonSize, ButtonSize}, {0.5f, 1},
                               {(static_cast<float>(col) - 2.f) * ColumnStep,
                                -height + FooterHeight + (static_cast<float>(row) + 0.5f) * RowStep});
    auto* hit = rt->gameObject()->AddComponent<engine::Image>();
    hit->color = Color::Clear();
    auto* btn = rt->gameObject()->AddComponent<UI::LevelMenuLevelBtn>();
    auto* button = rt->gameObject()->AddComponent<engine::Button>();

    engine::Image* open = ImageAt(rt, "Unlock", "button", UiStyle::KindColor(ButtonKind::Primary),
                                  {ButtonSize, ButtonSize}, {0.5f, 0.5f}, {0, 0});
    engine::Text* number = BoldLabelAt(RT(open), "Number", "1", 38, UiStyle::White, {0.5f, 0.5f}, {0, 4});
    number->rectTransform()->sizeDelta = {ButtonSize, 60};
    engine::Image* locked = ImageAt(rt, "Lock", "button", UiStyle::Lilac, {ButtonSize, ButtonSize},
                                    {0.5f, 0.5f}, {0, 0});
    ImageAt(RT(locked), "Padlock", "lock", Alpha(UiStyle::White, 0.85f), {40, 40}, {0.5f, 0.5f}, {0, 16});
    engine::Text* lockNumber =
        BoldLabelAt(RT(locked), "Number", "1", 28, Alpha(UiStyle::Night, 0.55f), {0.5f, 0.5f}, {0, -26});
    lockNumber->rectTransform()->sizeDelta = {ButtonSize, 40};

    auto* toggle = rt->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    toggle->actives.push_back(open->gameObject());
    toggle->deactives.push_back(locked->gameObject());
    locked->gameObject()->SetActive(false);
    button->targetGraphic = open;
    btn->LevelBtn = button;
    btn->IsUnlock = toggle;
    btn->UnlockLevelText = number;
    btn->LockLevelText = lockNumber;
}

GameObject* StageBlock(GameObject* parent, int poolIndex) {
    const int buttons = ButtonsOf[static_cast<std::size_t>(poolIndex)];
    const float height = BlockHeight(buttons);
    RectTransform* block = UiStyle::Rect(parent, "LevelStage" + std::to_string(poolIndex), {BlockWidth, height});
    RectTransform* card = UiStyle::Panel(block, {BlockWidth, height - 40});
    card->anchorMin = card->anchorMax = {0.5f, 0};
    card->pivot = {0.5f, 0};
    card->anchoredPosition = {0, 0};
    RectTransform* ribbon = Ribbon(block, "Levels 121-150", RibbonOf[static_cast<std::size_t>(poolIndex)], 400,
                                   UiStyle::BodySize);
    auto* info = block->gameObject()->AddComponent<UI::LevelStageInfo>();
    info->PoolIndex = poolIndex;
    info->StageTitle = ribbon->Find("Title")->gameObject()->GetComponent<engine::Text>();
    block->gameObject()->AddComponent<UI::ScrollCellCallBack>();
    for (int k = 0; k < buttons; ++k) LevelButton(block, k, height);
    return block->gameObject();
}

// Three soft puffs over the newest stage.
void Cloud(RectTransform* parent, RectTransform*& out) {
    RectTransform* cloud = RectAt(parent, "UpCloud", {420, 130}, {0.5f, 1}, {0, -100});
    for (auto [x, y, d] : std::array<std::array<float, 3>, 4>{
             {{-110, -10, 120}, {0, 14, 160}, {110, -6, 130}, {0, -30, 120}}})
        ImageAt(cloud, "Puff", "circle", UiStyle::White, {d * 1.4f, d}, {0.5f, 0.5f}, {x, y});
    out = cloud;
}

GameObject* LevelMenuView(GameObject* parent) {
    auto r = MakeRoot<UI::LevelMenu>(parent, "LevelMenu", UI::ViewAnims::SlideUpIn(),
                                     UI::ViewAnims::SlideDownOut());
    UI::LevelMenu* menu = r.view;
    auto* sky = r.rt->gameObject()->AddComponent<GradientVertical>();
    sky->TopColor = UiStyle::SkyTop;
    sky->BottomColor = UiStyle::SkyBottom;

    RectTransform* list = UiStyle::Rect(r.rt, "LevelLoopScroll", {0, 0});
    list->anchorMin = {0, 0};
    list->anchorMax = {1, 1};
    list->sizeDelta = {0, -180};
    list->anchoredPosition = {0, -90};
    auto* hit = list->gameObject()->AddComponent<engine::Image>();
    hit->color = Color::Clear();
    list->gameObject()->AddComponent<engine::RectMask>();
    RectTransform* content = UiStyle::Rect(list, "Content", {0, 0});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* scroll = list->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content = content->gameObject();
    // After the scroll view on the same object: the cells follow the content's position of this frame.
    auto* loop = list->gameObject()->AddComponent<engine::LoopVerticalList>();
    loop->content = content->gameObject();
    loop->spacing = 36;
    loop->paddingTop = 190;  // the cloud's room
    loop->paddingBottom = 48;
    loop->keepMargin = 80;
    menu->LevelLoopScroll = loop;
    RectTransform* cloud = nullptr;
    Cloud(content, cloud);
    cloud->gameObject()->SetActive(false);
    menu->UpCloudRect = cloud->gameObject();

    for (int t = 0; t < UI::LevelMenu::TemplateCount; ++t) {
        menu->StageTemplates[static_cast<std::size_t>(t)] = BlockPaths[static_cast<std::size_t>(t)];
        menu->StageHeights[static_cast<std::size_t>(t)] = BlockHeight(ButtonsOf[static_cast<std::size_t>(t)]);
    }

    engine::Image* glow = ImageAt(r.rt, "CurrentLevelPs", "glow", UiStyle::Gold, {250, 250},
                                  {0.5f, 0.5f}, {0, 0});
    glow->gameObject()->SetActive(false);
    menu->CurrentLevelPs = glow->gameObject();
    // The character stands on the top edge of the reached level's button, a little taller than the gap between rows.
    RectTransform* roleRoot = RectAt(r.rt, "RoleRoot", {ButtonSize, 0}, {0.5f, 1}, {0, 0});
    const float scale = 72.f / RoleScene::ModelHeight(RoleStage::Primary_1, GenderType::Male);
    roleRoot->SetLocalScale({scale, scale, scale});
    roleRoot->gameObject()->SetActive(false);
    menu->RoleRoot = roleRoot;
    menu->RoleHeight = 72;

    // The header last: drawn over the list's top edge.
    RectTransform* header = Band(r.rt, "Header", 1, 180);
    Wire(IconAt(header, "QuitBtn", "arrow_left", ButtonKind::Plain, 104, {0, 1}, {40 + 52, -90}), menu,
         &UI::LevelMenu::Quit);
    TitleAt(header, "Title", "Levels", UiStyle::HeroSize, UiStyle::White, {0.5f, 1}, {0, -90});
    return r.rt->gameObject();
}

}  // namespace

void LevelViews::Register() {
    RegisterViews({{&UIInfo::LevelMenu(), &LevelMenuView}});
    for (int t = 0; t < UI::LevelMenu::TemplateCount; ++t)
        engine::Templates::Register(BlockPaths[static_cast<std::size_t>(t)],
                                    [t](GameObject* parent) { return StageBlock(parent, t); });
}
