// The home screen's templates. Sections: clips; layout helpers; the home panel; the main page; the
// shop and character pages; the coin flash; registration.
//
// The home panel has no graphic of its own: its top bar and tab bar lie over whichever page shows, and
// the pages fade in over their sky backdrops while they slide.
#include "content/HomeViews.h"

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/DecorTiles.h"
#include "content/Icons.h"
#include "content/UiEffects.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kit/ToggleActive.h"
#include "meta/SpecialReward.h"
#include "puzzle/GlobalRef.h"
#include "ui/ADSweepLight.h"
#include "ui/HomePanel.h"
#include "ui/MainMenu.h"
#include "ui/ShopMenu.h"
#include "ui/UIInfo.h"

using engine::Color;
using engine::Curve;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {
constexpr float TabClip = 0.2f;     // seconds of a tab's select clip
constexpr float FlashClip = 0.45f;  // seconds of the coin flash

// ---- Clips.

// A tab's art lifts and swells as it is selected; played backwards as it is left.
std::shared_ptr<engine::AnimationClip> TabSelectClip(const std::string& name) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->wrapMode = engine::ClipWrap::ClampForever;
    clip->SetLength(TabClip);
    clip->SetCurve("Art", "anchoredPosition.y", Curve::EaseInOut(0, 0, TabClip, 14));
    ScaleCurve(*clip, "Art", Curve({{0, 1, 0, 0}, {TabClip * 0.7f, 1.22f, 0, 0}, {TabClip, 1.15f, 0, 0}}));
    return clip;
}

// The selected tab's green pill pops in.
std::shared_ptr<engine::AnimationClip> TabFadeInClip() {
    auto clip = std::make_shared<engine::AnimationClip>(UI::HomePanel::SelectAnimName);
    clip->wrapMode = engine::ClipWrap::ClampForever;
    clip->SetLength(TabClip);
    clip->SetCurve("", "color.a", Curve::Linear(0, 0, TabClip * 0.6f, 1));
    clip->SetCurve("", "localScale.x",
                   Curve({{0, 0.55f, 0, 4}, {TabClip * 0.7f, 1.06f, 0, 0}, {TabClip, 1, 0, 0}}));
    clip->SetCurve("", "localScale.y",
                   Curve({{0, 0.8f, 0, 2}, {TabClip * 0.7f, 1.04f, 0, 0}, {TabClip, 1, 0, 0}}));
    return clip;
}

// A glow swells over the counter and fades; its end puts the copy away.
std::shared_ptr<engine::AnimationClip> FlashClipMake() {
    auto clip = std::make_shared<engine::AnimationClip>("CoinFlash");
    clip->wrapMode = engine::ClipWrap::Once;
    clip->SetLength(FlashClip);
    clip->SetCurve("", "color.a",
                   Curve({{0, 0.95f, 0, 0}, {FlashClip * 0.3f, 0.85f, 0, 0}, {FlashClip, 0, 0, 0}}));
    ScaleCurve(*clip, "", Curve({{0, 0.7f, 0, 3}, {FlashClip, 1.35f, 0, 0}}));
    clip->AddEvent(FlashClip, "Desotry");
    return clip;
}

}  // namespace

// ---- The home panel.

GameObject* HomeViews::HomePanel(GameObject* parent) {
    const std::vector<std::pair<std::string, float>> bars = {{"TopBar", 260}, {"BottomPanelRect/Bar", -220}};
    auto [root, home] = MakeRoot<UI::HomePanel>(parent, "HomePanel", Bars(true, bars), Bars(false, bars));

    // Top bar: coins on the left, settings on the right, the gift progress under them.
    RectTransform* top = Band(root, "TopBar", 1, 240);
    RectTransform* coins = UiStyle::CoinCounter(top);
    coins->gameObject()->SetName("GamePointUI");
    At(coins, {0, 1}, {40 + 125, -72});
    auto* points = coins->gameObject()->AddComponent<UI::GamePointUI>();
    if (engine::Transform* t = coins->Find("PointText"))
        points->PointText = t->gameObject()->GetComponent<engine::Text>();
    if (engine::Transform* t = coins->Find("Coin")) points->gamePointRect = static_cast<RectTransform*>(t);
    points->FlashingTemplate = CoinFlashPath;
    points->FlashParent = points->gamePointRect ? points->gamePointRect->gameObject() : coins->gameObject();
    home->GamePointUI = points;
    if (engine::Transform* t = coins->Find("AddButton"))
        Wire(t->gameObject()->GetComponent<engine::Button>(), home, &UI::HomePanel::OnGainMoneyBtnClick);
    Wire(IconAt(top, "SettingBtn", "settings", ButtonKind::Plain, 104, {1, 1}, {-40 - 52, -72}), home,
         &UI::HomePanel::OnSettingBtnClick);

    RectTransform* gift = InfoPill(top, "GiftGo", {440, 76}, {0.5f, 1}, {0, -184});
    ImageAt(gift, "GiftIcon", "gift", UiStyle::Berry, {88, 88}, {0, 0.5f}, {36, 8});
    engine::Slider* bar = UiStyle::ProgressBar(gift, {236, 30}, UiStyle::Gold, 0);
    bar->gameObject()->SetName("GiftProgress");
    At(RT(bar), {0.5f, 0.5f}, {8, 0});
    home->GiftProgress = bar;
    home->GiftProgressText =
        BoldLabelAt(gift, "GiftProgressText", "0/5", UiStyle::SmallSize, UiStyle::White, {1, 0.5f}, {-52, 0});

    // Tab bar: a cream band along the bottom, three cells whose widths follow the selected tab.
    RectTransform* bottom = Band(root, "BottomPanelRect", 0, 176);
    home->BottomPanelRect = bottom;
    RectTransform* barRect = Stretched(bottom, "Bar");
    engine::Image* back = UiStyle::Image(barRect, "Back", "panel", UiStyle::Cream, {0, 0});
    back->rectTransform()->StretchOverParent();
    back->rectTransform()->sizeDelta = {24, 60};  // past the screen's sides and bottom: only the top rounds
    back->rectTransform()->anchoredPosition = {0, -30};
    back->raycastTarget = true;  // a tap between the tabs never reaches the page below

    struct Cell {
        const char* name;
        const char* icon;
        const char* caption;
        engine::Ref<engine::Button> UI::HomePanel::*toggle;
        engine::Ref<engine::Animation> UI::HomePanel::*toggleAnim;
        engine::Ref<OrvaneKit::ToggleActive> UI::HomePanel::*active;
        engine::Ref<engine::Animation> UI::HomePanel::*selectAnim;
        RectTransform* UI::HomePanel::*item;
        void (UI::HomePanel::*click)();
    };
    const Cell cells[] = {
        {"LeftItem", "shop", "Shop", &UI::HomePanel::shopToggle, &UI::HomePanel::shopToggleAnim,
         &UI::HomePanel::ShopToggleActive, &UI::HomePanel::ShopSelectAnim, &UI::HomePanel::LeftItem,
         &UI::HomePanel::OnShopBtnClick},
        {"CenterItem", "home", "Home", &UI::HomePanel::homeToggle, &UI::HomePanel::homeToggleAnim,
         &UI::HomePanel::HomeToggleActive, &UI::HomePanel::HomeSelectAnim, &UI::HomePanel::CenterItem,
         &UI::HomePanel::OnHomeBtnClick},
        {"RightItem", "role", "Characters", &UI::HomePanel::roleToggle, &UI::HomePanel::roleToggleAnim,
         &UI::HomePanel::RoleToggleActive, &UI::HomePanel::RoleSelectAnim, &UI::HomePanel::RightItem,
         &UI::HomePanel::OnRoleBtnClick},
    };
    for (const Cell& c : cells) {
        RectTransform* cell = UiStyle::Rect(barRect, c.name, {0, 0});
        home->*c.item = cell;
        auto* hit = cell->gameObject()->AddComponent<engine::Image>();
        hit->color = Color::Clear();
        auto* button = cell->gameObject()->AddComponent<engine::Button>();
        button->targetGraphic = hit;
        Wire(button, home, c.click);
        home->*c.toggle = button;

        engine::Image* sel = UiStyle::Image(cell, "Selected", "button", UiStyle::Green, {0, 0});
        sel->raycastTarget = false;
        sel->rectTransform()->StretchOverParent();
        sel->rectTransform()->sizeDelta = {-20, -36};
        sel->rectTransform()->anchoredPosition = {0, 12};
        auto* fade = sel->gameObject()->AddComponent<engine::Animation>();
        fade->AddClip(TabFadeInClip());
        home->*c.selectAnim = fade;

        RectTransform* art = Stretched(cell, "Art");
        engine::Image* iconOn =
            ImageAt(art, "IconOn", c.icon, UiStyle::White, {68, 68}, {0.5f, 0.5f}, {0, 22});
        engine::Image* iconOff =
            ImageAt(art, "IconOff", c.icon, UiStyle::InkSoft, {68, 68}, {0.5f, 0.5f}, {0, 22});
        engine::Text* capOn =
            BoldLabelAt(art, "CaptionOn", c.caption, 24, UiStyle::White, {0.5f, 0.5f}, {0, -32});
        engine::Text* capOff =
            BoldLabelAt(art, "CaptionOff", c.caption, 24, UiStyle::InkSoft, {0.5f, 0.5f}, {0, -32});
        auto* toggle = cell->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
        toggle->actives = {sel->gameObject(), iconOn->gameObject(), capOn->gameObject()};
        toggle->deactives = {iconOff->gameObject(), capOff->gameObject()};
        toggle->SetIsOn(false);
        home->*c.active = toggle;

        auto* lift = cell->gameObject()->AddComponent<engine::Animation>();
        lift->AddClip(TabSelectClip(home->btnAnimName));
        home->*c.toggleAnim = lift;

        if (std::string_view(c.name) == "LeftItem") {
            RectTransform* badge = UiStyle::Badge(cell, "!");
            badge->gameObject()->SetName("BuyBottleAlertGo");
            At(badge, {0.5f, 0.5f}, {46, 54});
            badge->gameObject()->SetActive(false);
            home->BuyBottleAlertGo = badge->gameObject();
        }
    }
    home->SetItemSize(home->centerScale);
    return root->gameObject();
}

// ---- The main page.

GameObject* HomeViews::MainMenu(GameObject* parent) {
    auto [root, menu] = PageRoot<UI::MainMenu>(parent, "MainMenu", UiStyle::SkyTop, UiStyle::SkyBottom);
    // Soft bubbles drifting in the sky.
    for (auto [x, y, d] : std::vector<std::tuple<float, float, float>>{
             {-250, 330, 150}, {270, 170, 210}, {-300, -260, 120}, {230, -420, 90}, {40, 480, 70}})
        ImageAt(root, "Bubble", "circle", Alpha(UiStyle::White, 0.14f), {d, d}, {0.5f, 0.5f}, {x, y});

    TitleAt(root, "Logo", "Glassworks", UiStyle::DisplaySize, UiStyle::White, {0.5f, 1}, {0, -316});
    RectTransform* level =
        RT(ImageAt(root, "LevelPill", "pill", UiStyle::Cream, {300, 84}, {0.5f, 1}, {0, -420}));
    menu->LevelText = TitleAt(level, "LevelText", "Level 1", 40, UiStyle::Ink, {0.5f, 0.5f}, {0, 0});
    menu->LevelText->rectTransform()->sizeDelta = {280, 64};

    // The character's spot: a soft light behind it and its shadow on the floor; the character stands
    // on the host rectangle, which its own framing moves and scales.
    RectTransform* spot = RectAt(root, "RoleSpot", {420, 460}, {0.5f, 0.5f}, {0, 66});
    ImageAt(spot, "Spot", "glow", Alpha(UiStyle::White, 0.45f), {440, 440}, {0.5f, 0.5f}, {0, 30});
    ImageAt(spot, "Floor", "glow", Alpha(UiStyle::Night, 0.3f), {300, 70}, {0.5f, 0}, {0, 40});
    RectTransform* host = UiStyle::Rect(spot, "RoleLocation", {240, 40});
    host->anchorMin = host->anchorMax = {0.5f, 0};
    host->anchoredPosition = {0, 80};
    menu->RoleLocation = host;

    Wire(IconAt(root, "RoleBtn", "role", ButtonKind::Plain, 104, {0.5f, 0.5f}, {262, -20}), menu,
         &UI::MainMenu::OnToRoleBtnClick);
    Wire(ButtonAt(root, "StartBtn", "Play", "play", ButtonKind::Primary, {440, 136}, {0.5f, 0}, {0, 420}),
         menu, &UI::MainMenu::OnStartBtnClick);
    Wire(ButtonAt(root, "LevelBtn", "Levels", "star", ButtonKind::Secondary, {300, 100}, {0.5f, 0}, {0, 240}),
         menu, &UI::MainMenu::OnLevelBtnClick);
    return root->gameObject();
}

// ---- The shop page (the character page is in RoleViews.cpp).
//
// Under the title, three tabs and their pages: the skin tiles with the random unlock below them, the
// theme tiles, and the props: two buy cards with their lock covers, the video row and the gift row.

namespace {
// A prop's card: its icon, name and stock, the buy button with its price, and the cover that hides it
// until the prop has been taught.
struct PropCard {
    engine::Button* buy;
    OrvaneKit::ToggleActive* unlock;
    engine::Animation* lockAnim;
    engine::Button* cover;
};

std::shared_ptr<engine::AnimationClip> LockShakeClip() {
    auto clip = std::make_shared<engine::AnimationClip>(UI::ShopMenu::LockAnimName);
    clip->SetCurve(
        "Lock", "localEulerAngles.z",
        Curve({{0, 0, 0, 0}, {0.08f, 16, 0, 0}, {0.18f, -14, 0, 0}, {0.28f, 8, 0, 0}, {0.38f, 0, 0, 0}}));
    return clip;
}

std::shared_ptr<engine::AnimationClip> JumpClip() {
    auto clip = std::make_shared<engine::AnimationClip>(UI::ShopMenu::AdJumpAnimName);
    ScaleCurve(*clip, "", Curve({{0, 1, 0, 0}, {0.12f, 1.1f, 0, 0}, {0.24f, 0.96f, 0, 0}, {0.36f, 1, 0, 0}}));
    return clip;
}

PropCard MakePropCard(RectTransform* page, const char* name, const char* icon, const char* caption, int price,
                      const char* lockText, float x) {
    RectTransform* card = UiStyle::Panel(page, {316, 280});
    card->gameObject()->SetName(name);
    At(card, {0.5f, 1}, {x, -160});
    RectTransform* open = Stretched(card, "Open");
    engine::Image* disc = ImageAt(open, "IconBg", "circle", UiStyle::Blue, {100, 100}, {0.5f, 1}, {0, -66});
    ImageAt(RT(disc), "Icon", icon, UiStyle::White, {70, 70}, {0.5f, 0.5f}, {0, 0});
    BoldLabelAt(open, "Caption", caption, UiStyle::BodySize, UiStyle::Ink, {0.5f, 1}, {0, -140});
    engine::Button* buy = ButtonAt(open, "BuyBtn", std::to_string(price), "coin", ButtonKind::Primary,
                                   {236, 88}, {0.5f, 0}, {0, 74});

    // The cover takes the taps: its lock shakes.
    RectTransform* locked = Stretched(card, "LockCover");
    engine::Image* veil = UiStyle::Image(locked, "Veil", "panel", UiStyle::Sand, {0, 0});
    veil->rectTransform()->StretchOverParent();
    veil->raycastTarget = true;
    ImageAt(locked, "Lock", "lock", UiStyle::Lilac, {96, 96}, {0.5f, 0.5f}, {0, 36});
    engine::Text* text = BoldLabelAt(locked, "LockText", lockText, UiStyle::SmallSize, UiStyle::InkSoft,
                                     {0.5f, 0.5f}, {0, -50});
    text->rectTransform()->sizeDelta = {280, 40};
    text->wrap = true;
    auto* coverBtn = locked->gameObject()->AddComponent<engine::Button>();
    coverBtn->targetGraphic = veil;
    auto* shake = locked->gameObject()->AddComponent<engine::Animation>();
    shake->AddClip(LockShakeClip());

    auto* toggle = card->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    toggle->actives = {open->gameObject()};
    toggle->deactives = {locked->gameObject()};
    toggle->SetIsOn(false);
    return {buy, toggle, shake, coverBtn};
}

// A wide row of the props page: an icon, a title over a line of coins, and its button on the right.
struct RewardRow {
    RectTransform* row;
    RectTransform* icon;
    engine::Text* amount;
    engine::Button* button;
};

RewardRow MakeRewardRow(RectTransform* page, const char* name, const char* icon, Color iconColor,
                        const char* title, const char* buttonText, ButtonKind kind, float y) {
    RectTransform* row = UiStyle::Panel(page, {660, 136});
    row->gameObject()->SetName(name);
    At(row, {0.5f, 1}, {0, y});
    engine::Image* disc =
        ImageAt(row, "IconBg", "circle", Alpha(iconColor, 0.18f), {112, 112}, {0, 0.5f}, {84, 4});
    engine::Image* img = ImageAt(RT(disc), "Icon", icon, iconColor, {80, 80}, {0.5f, 0.5f}, {0, 0});
    engine::Text* caption = BoldLabelAt(row, "Title", title, 30, UiStyle::Ink, {0, 0.5f}, {290, 24});
    caption->rectTransform()->sizeDelta = {260, 40};
    caption->alignment = engine::TextAnchor::MiddleLeft;
    RectTransform* coins = RectAt(row, "Coins", {260, 44}, {0, 0.5f}, {290, -22});
    ImageAt(coins, "Coin", "coin", UiStyle::Gold, {40, 40}, {0, 0.5f}, {20, 0});
    engine::Text* amount = BoldLabelAt(coins, "Amount", "", 32, UiStyle::Ink, {0, 0.5f}, {110, 0});
    amount->rectTransform()->sizeDelta = {120, 44};
    amount->alignment = engine::TextAnchor::MiddleLeft;
    engine::Button* b = ButtonAt(row, "Button", buttonText, kind == ButtonKind::Video ? "video" : "", kind,
                                 {210, 96}, {1, 0.5f}, {-130, 4});
    return {row, RT(img), amount, b};
}
}  // namespace

GameObject* HomeViews::ShopMenu(GameObject* parent) {
    DecorTiles::EnsureRegistered();
    // Named, not bound: the page lambdas below capture them, which not every compiler of ours takes
    // from a structured binding.
    const auto made = PageRoot<UI::ShopMenu>(parent, "ShopMenu", Color::FromBytes(0xFF, 0xC2, 0x6E),
                                             Color::FromBytes(0xFF, 0x86, 0xA8));
    RectTransform* root = made.rt;
    UI::ShopMenu* shop = made.view;
    TitleAt(root, "Title", "Shop", UiStyle::HeroSize, UiStyle::White, {0.5f, 1}, {0, -300});
    const std::vector<engine::Toggle*> tabs =
        DecorTiles::TabRow(root, {0.5f, 1}, {0, -396}, {"Bottles", "Themes", "Props"}, 210);
    shop->BottleToggle = tabs[0];
    shop->ThemeToggle = tabs[1];
    shop->PropsToggle = tabs[2];

    // The pages fill the room between the tabs and the tab bar.
    auto pageRect = [&](const char* name) {
        RectTransform* p = RectAt(root, name, {720, 634}, {0.5f, 1}, {0, -456});
        p->pivot = {0.5f, 1};
        return p;
    };

    // Skins: three across, the random unlock below.
    RectTransform* bottles = pageRect("BottlePage");
    shop->BottlePage = bottles->gameObject();
    engine::ScrollRect* bottleList =
        DecorTiles::TileList(bottles, "BottleList", {672, 480}, {0.5f, 1}, {0, 0});
    shop->BottleScrollView = bottleList;
    shop->BottlePageRoot = bottleList->content;
    shop->BottleItemTemplate = DecorTiles::BottleItemPath;
    shop->BottleGrid = {3, {200, 214}, {14, 16}, 14, 20};
    engine::Button* random = ButtonAt(bottles, "RandomUnlockBtn", "Random skin   500", "coin",
                                      ButtonKind::Primary, {460, 112}, {0.5f, 0}, {0, 26});
    Wire(random, shop, &UI::ShopMenu::OnRandomUnlockBtnClick);
    shop->RandomUnlockBtn = random;
    // A short run for two locked skins, longer the more there are to pass through twice.
    shop->BuyAnimDurationCurve = Curve::EaseInOut(0, 0, 1, 1);
    shop->BuyAnimDurationRange = {{2.f, 3.6f}};

    // Themes: two across.
    RectTransform* themes = pageRect("ThemePage");
    shop->ThemePage = themes->gameObject();
    engine::ScrollRect* themeList = DecorTiles::TileList(themes, "ThemeList", {672, 624}, {0.5f, 1}, {0, 0});
    shop->ThemeScrollView = themeList;
    shop->ThemePageRoot = themeList->content;
    shop->ThemeItemTemplate = DecorTiles::ThemeItemPath;
    shop->ThemeGrid = {2, {310, 290}, {18, 18}, 16, 20};
    themes->gameObject()->SetActive(false);

    // Props: undo and shuffle cards, the video row and the gift row.
    RectTransform* props = pageRect("PropsPage");
    shop->PropsPage = props->gameObject();
    PropCard undo =
        MakePropCard(props, "RetractCard", "undo", "Undo", GlobalRef::RetractPrice, "From level 4", -170);
    PropCard shuffle = MakePropCard(props, "ShuffleCard", "shuffle", "Shuffle", GlobalRef::ShufflePrice,
                                    "From level 6", 170);
    shop->AddRetractBtn = undo.buy;
    shop->AddShuffleBtn = shuffle.buy;
    shop->IsRetractUnlock = undo.unlock;
    shop->IsShuffleUnlock = shuffle.unlock;
    shop->RetractLockAnim = undo.lockAnim;
    shop->ShuffleLockAnim = shuffle.lockAnim;
    Wire(undo.buy, shop, &UI::ShopMenu::OnBuyRetractBtnClick);
    Wire(shuffle.buy, shop, &UI::ShopMenu::OnBuyShuffleBtnClick);
    Wire(undo.cover, shop, &UI::ShopMenu::OnRetractLockMaskClick);
    Wire(shuffle.cover, shop, &UI::ShopMenu::OnShuffleLockMaskClick);

    RewardRow video = MakeRewardRow(props, "VideoRow", "video", UiStyle::Amber, "Watch a video", "Watch",
                                    ButtonKind::Video, -388);
    // Appended: GCC 12 at -O3 reports a false overlapping copy inside "+" + std::string.
    std::string videoAmount = "+";
    videoAmount += std::to_string(UI::ShopMenu::VideoRewardPoint);
    video.amount->text = std::move(videoAmount);
    video.amount->gameObject()->SetName("VideoAmount");
    shop->VideoBtn = video.button;
    shop->VideoGainPointRect = video.icon;
    video.button->gameObject()->GetComponent<engine::Image>()->material = UiEffects::SweepLightMaterial();
    shop->SweepLight = video.button->gameObject()->AddComponent<ADSweepLight>();
    auto* jump = video.button->gameObject()->AddComponent<engine::Animation>();
    jump->AddClip(JumpClip());
    shop->ADJumpAnim = jump;
    Wire(video.button, shop, &UI::ShopMenu::OnVideoGainPoint);

    RewardRow gift = MakeRewardRow(props, "GiftRow", "gift", UiStyle::Berry, "Free gift", "Free",
                                   ButtonKind::Primary, -540);
    auto* reward = gift.row->gameObject()->AddComponent<SpecialReward>();
    reward->RewardBtn = gift.button;
    reward->RewardPointText = gift.amount;
    reward->PointPrefix.push_back('+');  // not = "+": GCC 12 at -O3 reports a false overlapping copy there
    if (engine::Text* label = LabelOf(gift.button)) {
        // Wide enough for the countdown that replaces "Free".
        label->rectTransform()->sizeDelta = {180, 100};
        label->rectTransform()->anchoredPosition = {0, 0};
        label->wrap = false;
        reward->RewardWaitTimeText = label;
    }
    // Ready: rays behind the gift and a "!" badge; waiting: a clock-grey gift.
    RectTransform* iconBg = gift.icon->ParentRect();
    engine::Image* rays =
        ImageAt(gift.row, "ReadyRays", "rays", Alpha(UiStyle::Gold, 0.7f), {148, 148}, {0, 0.5f}, {84, 4});
    rays->gameObject()->transform()->SetSiblingIndex(iconBg ? iconBg->SiblingIndex() : 0);
    RectTransform* badge = UiStyle::Badge(gift.row, "!");
    At(badge, {0, 0.5f}, {130, 50});
    auto* ready = gift.row->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    ready->actives = {rays->gameObject(), badge->gameObject()};
    reward->CanFreeGain = ready;
    shop->Gift = reward;
    shop->FreeGainPointRect = gift.icon;
    Wire(gift.button, shop, &UI::ShopMenu::OnFreeGainPoint);
    props->gameObject()->SetActive(false);

    // Over everything: holds every tap while the random unlock runs.
    engine::Image* mask = UiStyle::Image(root, "OpMask", "", Color::Clear(), {0, 0});
    mask->rectTransform()->StretchOverParent();
    mask->raycastTarget = true;
    mask->gameObject()->SetActive(false);
    shop->OpMaskGo = mask->gameObject();
    return root->gameObject();
}

// ---- The coin flash.

GameObject* HomeViews::CoinFlash(GameObject* parent) {
    RectTransform* rt = UiStyle::Rect(parent, "CoinFlash", {0, 0});
    rt->StretchOverParent();
    rt->sizeDelta = {120, 120};
    auto* glow = rt->gameObject()->AddComponent<engine::Image>();
    glow->sprite = Icons::Shared("glow");
    glow->color = Color(1, 0.96f, 0.72f, 0);
    glow->raycastTarget = false;
    rt->gameObject()->AddComponent<UI::GamePointFlash>();
    auto* anim = rt->gameObject()->AddComponent<engine::Animation>();
    anim->AddClip(FlashClipMake());
    anim->defaultClip = "CoinFlash";
    anim->playAutomatically = true;
    return rt->gameObject();
}

// ---- Registration.

void HomeViews::Register() {
    RegisterViews({
        {&UIInfo::HomePanel(), &HomeViews::HomePanel},
        {&UIInfo::MainMenu(), &HomeViews::MainMenu},
        {&UIInfo::ShopMenu(), &HomeViews::ShopMenu},
        {&UIInfo::RoleMenu(), &HomeViews::RoleMenu},
    });
    engine::Templates::Register(CoinFlashPath, [](GameObject* parent) { return CoinFlash(parent); });
}
