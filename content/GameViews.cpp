// The level's screens. Sections: clips; layout helpers; the in-level menu; the options pop-up; the
// prop offer; the prop introduction; registration.
//
// Pop-ups are a dark veil on the root (its own graphic) with a card named "Panel" that the clips pop;
// the in-level menu has no graphic of its own, so taps between its buttons reach the table.
#include "content/GameViews.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/DeadEndNoticeView.h"
#include "content/Icons.h"
#include "content/UiEffects.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "ui/ADSweepLight.h"
#include "ui/GameMenu.h"
#include "ui/GameOptionPop.h"
#include "ui/GamePropsPop.h"
#include "ui/PropUnlockView.h"
#include "ui/UIInfo.h"

using engine::Color;
using engine::Curve;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {
// ---- clips

// A quick swell of one object that ends where it began: the alerts on the prop buttons.
std::shared_ptr<engine::AnimationClip> Pulse(const char* name, const std::string& path) {
    // The swings shrink around 1 (1.18, 0.94, 1.06), and the first and last keys are both 1, so a
    // finished pulse leaves no leftover scale.
    auto clip = std::make_shared<engine::AnimationClip>(name);
    ScaleCurve(*clip, path,
               Curve({{0, 1, 0, 0},
                      {0.15f, 1.18f, 0, 0},
                      {0.3f, 0.94f, 0, 0},
                      {0.45f, 1.06f, 0, 0},
                      {0.6f, 1, 0, 0}}));
    return clip;
}

// Both stocked props wiggle in turn, again and again, until the player acts.
std::shared_ptr<engine::AnimationClip> PropAlertClip() {
    // The clip must carry this exact name, because the menu's PropAnim picks its default clip by
    // the same constant.
    auto clip = std::make_shared<engine::AnimationClip>(UI::GameMenu::PropAnimName);
    clip->wrapMode = engine::ClipWrap::Loop;
    // The wiggles run from 0.1 to 0.6 s and from 1.3 to 1.8 s. With a length of 2.4 s the pause
    // between them is 0.7 s, and so is the pause across the loop (0.6 s at the end plus 0.1 s at
    // the start), giving an even rhythm.
    clip->SetLength(2.4f);
    // Keys at 0 and t0 hold the button still before its turn, and the one at 2.4 holds it still
    // afterwards. Keys stay in time order while t0 is above 0 and t0 + 0.5 is below 2.4.
    auto wiggle = [&](const std::string& path, float t0) {
        clip->SetCurve(path, "localEulerAngles.z",
                       Curve({{0, 0, 0, 0},
                              {t0, 0, 0, 0},
                              {t0 + 0.1f, 12, 0, 0},
                              {t0 + 0.2f, -10, 0, 0},
                              {t0 + 0.3f, 7, 0, 0},
                              {t0 + 0.4f, -4, 0, 0},
                              {t0 + 0.5f, 0, 0, 0},
                              {2.4f, 0, 0, 0}}));
        // The swell peaks at t0 + 0.2 and ends together with the last swing at t0 + 0.5: for the
        // shuffle button, 1.5 s and 1.8 s.
        ScaleCurve(*clip, path,
                   Curve({{0, 1, 0, 0},
                          {t0, 1, 0, 0},
                          {t0 + 0.2f, 1.12f, 0, 0},
                          {t0 + 0.5f, 1, 0, 0},
                          {2.4f, 1, 0, 0}}));
    };
    // These paths are child names relative to the object that holds the Animation, the menu's Bar.
    // Renaming a button or moving it under another parent breaks its wiggle.
    wiggle("RetractBtn", 0.1f);
    wiggle("ShuffleBtn", 1.3f);
    return clip;
}

// The bubble over the extra-bottle button pops up, stays a while and goes again; at rest it is gone.
std::shared_ptr<engine::AnimationClip> VideoBubbleClip() {
    // The bubble overshoots to 1.12 at 0.22 s, settles at 0.34 s, holds until 3.2 s and shrinks to
    // nothing by 3.45 s. Ending at scale 0 hides it without deactivating the object.
    auto clip = std::make_shared<engine::AnimationClip>("VideoAlert");
    ScaleCurve(
        *clip, "",
        Curve({{0, 0, 0, 0}, {0.22f, 1.12f, 0, 0}, {0.34f, 1, 0, 0}, {3.2f, 1, 0, 0}, {3.45f, 0, 0, 0}}));
    return clip;
}

// ---- layout helpers

OrvaneKit::ToggleActive* Toggle(GameObject* host, std::initializer_list<GameObject*> on,
                                std::initializer_list<GameObject*> off) {
    // This just fills the two lists: actives for the true state, deactives for the false one. No
    // object is shown or hidden here, so both looks stay as built until the view sets the toggle.
    auto* toggle = host->AddComponent<OrvaneKit::ToggleActive>();
    for (GameObject* go : on) toggle->actives.emplace_back(go);
    for (GameObject* go : off) toggle->deactives.emplace_back(go);
    return toggle;
}

// A downward pointer over a button, for the lessons; hidden until a lesson shows it.
GameObject* Finger(RectTransform* button) {
    // At 180 across, the ring reaches 20 units past a 140-unit prop button on each side, so it
    // stays visible around it.
    engine::Image* ring =
        ImageAt(button, "Finger", "circle", Alpha(UiStyle::White, 0.35f), {180, 180}, {0.5f, 0.5f}, {0, 0});
    engine::Image* arrow = ImageAt(RT(ring), "Arrow", "play", UiStyle::Gold, {72, 72}, {0.5f, 1}, {0, 40});
    arrow->gameObject()->transform()->SetLocalEulerAngles({0, 0, -90});
    // The arrow is a child of the ring, so switching this one object hides or shows both; the menu
    // stores the ring's object for that reason.
    ring->gameObject()->SetActive(false);
    return ring->gameObject();
}
}  // namespace

// ---- the in-level menu

GameObject* GameViews::GameMenu(GameObject* parent) {
    // The paths must match the objects built below. The offsets of 240 and -320 are each 40 more
    // than the band heights of 200 and 280, enough to carry a bar fully past its edge. In the
    // lower group the inner Bar is the one that moves, so ButtonGroupRectTrans itself stays put.
    const std::vector<std::pair<std::string, float>> bars = {{"TopBar", 240},
                                                             {"ButtonGroupRectTrans/Bar", -320}};
    auto r = MakeRoot<UI::GameMenu>(parent, "GameMenu", Bars(true, bars), Bars(false, bars));
    UI::GameMenu* menu = r.view;

    RectTransform* top = Band(r.rt, "TopBar", 1, 200);
    // The centre sits half the button's width (52) plus a margin of 40 from the screen edge, so
    // the button's side is 40 units in. The restart button mirrors this on the right.
    Wire(IconAt(top, "OptionBtn", "settings", ButtonKind::Plain, 104, {0, 1}, {40 + 52, -84}), menu,
         &UI::GameMenu::OnGameOptionButtonClick);
    Wire(IconAt(top, "RestartBtn", "restart", ButtonKind::Plain, 104, {1, 1}, {-40 - 52, -84}), menu,
         &UI::GameMenu::OnRestartButtonClick);
    RectTransform* pill =
        RT(ImageAt(top, "LevelPill", "pill", Alpha(UiStyle::Night, 0.4f), {300, 88}, {0.5f, 1}, {0, -84}));
    menu->LevelText = TitleAt(pill, "LevelText", "LEVEL 1", 42, UiStyle::White, {0.5f, 0.5f}, {0, 0});
    menu->LevelText->rectTransform()->sizeDelta = {290, 64};

    RectTransform* group = Band(r.rt, "ButtonGroupRectTrans", 0, 280);
    menu->ButtonGroupRectTrans = group;
    RectTransform* bar = Stretched(group, "Bar");
    // The Animation has to sit on Bar, the direct parent of the prop buttons, for the button names
    // in PropAlertClip to resolve.
    menu->PropAnim = bar->gameObject()->AddComponent<engine::Animation>();
    menu->PropAnim->AddClip(PropAlertClip());
    menu->PropAnim->defaultClip = UI::GameMenu::PropAnimName;

    struct Prop {
        const char* name;
        const char* icon;
        const char* caption;
        ButtonKind kind;
        float x;
    };
    // Names double as keys: the loop below chooses the wiring by them and PropAlertClip finds two
    // of the buttons by them. At 140 wide, a spacing of 210 leaves 70 units between neighbours.
    const Prop props[] = {{"RetractBtn", "undo", "Undo", ButtonKind::Secondary, -210},
                          {"AddBottleBtn", "addbottle", "Bottle", ButtonKind::Video, 0},
                          {"ShuffleBtn", "shuffle", "Shuffle", ButtonKind::Primary, 210}};
    for (const Prop& p : props) {
        engine::Button* b = IconAt(bar, p.name, p.icon, p.kind, 140, {0.5f, 0}, {p.x, 160});
        RectTransform* brt = RT(b);
        // The caption is a child of the bar, not of the button, so it stays still while the button
        // wiggles or pulses above it.
        engine::Text* caption =
            BoldLabelAt(bar, "Caption", p.caption, UiStyle::SmallSize, UiStyle::White, {0.5f, 0}, {p.x, 58});
        auto* shadow = caption->gameObject()->AddComponent<engine::Shadow>();
        shadow->effectColor = Alpha(UiStyle::Night, 0.5f);
        shadow->effectDistance = {0, -2};
        // Each button has its own Animation, so one can pulse alone. PropAlertClip also drives the
        // scale of the undo and shuffle buttons from the bar, so the two alerts should not play on
        // the same button together.
        auto* alert = b->gameObject()->AddComponent<engine::Animation>();
        alert->AddClip(Pulse("Pulse", ""));
        alert->defaultClip = "Pulse";
        // A std::string makes the comparisons below test the text; comparing the const char*
        // values would test addresses.
        const std::string name = p.name;
        if (name == "AddBottleBtn") {
            menu->AddBottleBtn = b;
            menu->VideoAlertAnim = alert;
            Wire(b, menu, &UI::GameMenu::OnAddBottleButtonClick);
            // The light that sweeps the face while the video is on offer.
            b->gameObject()->GetComponent<engine::Image>()->material = UiEffects::SweepLightMaterial();
            menu->ADSweepAnim = b->gameObject()->AddComponent<ADSweepLight>();
            engine::Image* ad =
                ImageAt(brt, "VideoMark", "circle", UiStyle::Berry, {56, 56}, {1, 1}, {-8, -8});
            ImageAt(RT(ad), "Icon", "video", UiStyle::White, {34, 34}, {0.5f, 0.5f}, {0, 0});
            // The bubble that invites a video when the player is stuck.
            engine::Image* bubble =
                ImageAt(bar, "VideoAlert", "pill", UiStyle::Cream, {300, 76}, {0.5f, 0}, {0, 300});
            BoldLabelAt(RT(bubble), "Text", "Free extra bottle!", 28, UiStyle::Ink, {0.5f, 0.5f}, {0, 2});
            // Starting at scale 0 matches the first and last keys of VideoBubbleClip, so the
            // bubble is unseen before its first play as well as after it. It hangs on the bar, so
            // it slides with the bar but does not pulse with the button.
            bubble->gameObject()->transform()->SetLocalScale({0, 0, 1});
            menu->VideoAlert = bubble->gameObject()->AddComponent<engine::Animation>();
            menu->VideoAlert->AddClip(VideoBubbleClip());
            menu->VideoAlert->defaultClip = "VideoAlert";
            // The extra-bottle button has no stock count, landing rectangle or lesson finger, so
            // it skips the rest of the loop.
            continue;
        }
        // From here the choice is between two: whatever is not the undo button is wired as
        // shuffle. A further prop needs its own branch, or it would overwrite the shuffle fields
        // of the menu.
        const bool retract = name == "RetractBtn";
        RectTransform* badge = UiStyle::Badge(brt, "+");
        badge->gameObject()->SetName(retract ? "RetractCount" : "ShuffleCount");
        At(badge, {1, 1}, {-8, -8});
        // The lookup result is used directly, so the badge must contain a child named Count with a
        // Text on it. Renaming the badge itself above does not affect this.
        auto* count = badge->Find("Count")->gameObject()->GetComponent<engine::Text>();
        RectTransform* landing =
            UiStyle::Rect(brt, retract ? "RetractPropRect" : "ShufflePropRect", {80, 80});
        if (retract) {
            menu->RetractBtn = b;
            menu->RetractAlertAnim = alert;
            menu->RetractCountText = count;
            menu->RetractPropRect = landing;
            menu->GuideRetractFinger = Finger(brt);
            Wire(b, menu, &UI::GameMenu::OnRetractButtonClick);
        } else {
            menu->ShuffleBtn = b;
            menu->ShuffleAlertAnim = alert;
            menu->ShuffleCountText = count;
            menu->ShufflePropRect = landing;
            menu->GuideShuffleFinger = Finger(brt);
            Wire(b, menu, &UI::GameMenu::OnShuffleButtonClick);
        }
    }
    // The same icon names as on the two buttons, so artwork the menu shows elsewhere matches them.
    // Change the names in both places.
    menu->RetractIconSprite = Icons::Shared("undo");
    menu->ShuffleIconSprite = Icons::Shared("shuffle");
    // Built after both bars, so what it adds under the root comes later in child order and is
    // drawn over them.
    DeadEndNoticeView::Build(r.rt);
    return r.rt->gameObject();
}

// ---- the options pop-up

GameObject* GameViews::GameOption(GameObject* parent) {
    auto r = PopRoot<UI::GameOptionPop>(parent, "GameOption");
    UI::GameOptionPop* pop = r.view;
    RectTransform* card = Card(r.rt, {560, 720});
    Ribbon(card, "Paused", UiStyle::Blue, 380);
    engine::Button* close = UiStyle::CloseButton(card);
    close->gameObject()->SetName("CloseBtn");
    // The close button and Continue below share this handler, so both ways back to the level
    // behave alike.
    Wire(close, pop, &UI::GameOptionPop::OnCloseButtonClick);
    // Rows step down by 134, the button height of 112 plus a gap of 22, giving centres at 170, 36,
    // -98 and -232. The last button ends at -288, 72 above the card's lower edge at -360; a fifth
    // row would not fit without a taller card.
    float y = 170;
    for (auto [name, label, icon, kind, handler] : std::vector<
             std::tuple<const char*, const char*, const char*, ButtonKind, void (UI::GameOptionPop::*)()>>{
             {"ContinueBtn", "Continue", "play", ButtonKind::Primary, &UI::GameOptionPop::OnCloseButtonClick},
             {"DecorBtn", "Decor", "theme", ButtonKind::Secondary, &UI::GameOptionPop::OnDecorButtonClick},
             {"SettingBtn", "Settings", "settings", ButtonKind::Secondary,
              &UI::GameOptionPop::OnSettingButtonClick},
             {"HomeBtn", "Home", "home", ButtonKind::Danger, &UI::GameOptionPop::OnHomeButtonClick}}) {
        Wire(ButtonAt(card, name, label, icon, kind, {420, 112}, {0.5f, 0.5f}, {0, y}), pop, handler);
        y -= 134;
    }
    return r.rt->gameObject();
}

// ---- the prop offer

GameObject* GameViews::GameProps(GameObject* parent) {
    auto r = PopRoot<UI::GamePropsPop>(parent, "GameProps");
    UI::GamePropsPop* pop = r.view;
    RectTransform* card = Card(r.rt, {620, 800});
    engine::Button* close = UiStyle::CloseButton(card);
    close->gameObject()->SetName("CloseBtn");
    Wire(close, pop, &UI::GamePropsPop::OnQuitBtnClick);

    // Two looks, undo and shuffle; the view switches between them.
    std::vector<GameObject*> looks;
    for (auto [name, title, icon, text] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"RetractArt", "Undo", "undo", "Take back your last pour"},
             {"ShuffleArt", "Shuffle", "shuffle", "Mix up the colours of a bottle"}}) {
        // Each look is a full-card layer holding its ribbon, burst, icon and hint, so switching
        // one object swaps them all.
        RectTransform* art = Stretched(card, name);
        Ribbon(art, title, UiStyle::Blue, 400);
        Burst(art, {0, 170}, 360, UiStyle::Blue);
        engine::Image* well =
            ImageAt(art, "Well", "circle", UiStyle::White, {210, 210}, {0.5f, 0.5f}, {0, 170});
        ImageAt(RT(well), "Icon", icon, UiStyle::Blue, {130, 130}, {0.5f, 0.5f}, {0, 0});
        LabelAt(art, "Hint", text, 32, UiStyle::InkSoft, {0.5f, 0.5f}, {0, 20});
        looks.push_back(art->gameObject());
    }
    // This relies on the order of the list above: index 0 is undo, shown when the toggle is true,
    // and index 1 is shuffle, shown when it is false.
    pop->IsRetractToggle = Toggle(card->gameObject(), {looks[0]}, {looks[1]});

    // Two offers side by side: coins, or a video.
    auto offer = [&](const char* name, float x) {
        // With a width of 262 and centres at -142 and 142, the wells leave a gap of 22 between
        // them and end at 273 from the middle, inside the card's half width of 310.
        engine::Image* well = ImageAt(card, name, "card", UiStyle::Sand, {262, 330}, {0.5f, 0.5f}, {x, -200});
        return RT(well);
    };
    RectTransform* buy = offer("BuyOffer", -142);
    RectTransform* video = offer("VideoOffer", 142);
    for (auto [well, icon, color] :
         {std::tuple{buy, "coin", UiStyle::Gold}, std::tuple{video, "video", UiStyle::Amber}}) {
        engine::Image* disc =
            ImageAt(well, "Disc", "circle", UiStyle::White, {96, 96}, {0.5f, 1}, {-40, -70});
        ImageAt(RT(disc), "Icon", icon, color, {60, 60}, {0.5f, 0.5f}, {0, 0});
    }
    pop->BuyCountText =
        TitleAt(buy, "BuyCountText", "x1", UiStyle::TitleSize, UiStyle::Ink, {0.5f, 1}, {56, -70});
    pop->VideoCountText =
        TitleAt(video, "VideoCountText", "x2", UiStyle::TitleSize, UiStyle::Ink, {0.5f, 1}, {56, -70});
    // The rectangle takes the anchor and position of the coin disc, so its centre lies on the
    // icon. Move the two together, or anything placed by this rectangle lands beside the disc.
    pop->BuyPropRect = UiStyle::Rect(buy, "BuyPropRect", {80, 80});
    pop->BuyPropRect->anchorMin = pop->BuyPropRect->anchorMax = {0.5f, 1};
    pop->BuyPropRect->anchoredPosition = {-40, -70};
    // Same arrangement over the video disc.
    pop->VideoPropRect = UiStyle::Rect(video, "VideoPropRect", {80, 80});
    pop->VideoPropRect->anchorMin = pop->VideoPropRect->anchorMax = {0.5f, 1};
    pop->VideoPropRect->anchoredPosition = {-40, -70};

    engine::Button* buyBtn =
        ButtonAt(buy, "BuyPropBtn", "100", "coin", ButtonKind::Primary, {222, 108}, {0.5f, 0}, {0, 84});
    pop->BuyPropBtn = buyBtn;
    // The button's own label is the price text, so a price written to BuyMoneyText appears on the
    // button; the built-in 100 is just the starting text.
    pop->BuyMoneyText = LabelOf(buyBtn);
    pop->BuyEnableGo = buyBtn->gameObject();
    Wire(buyBtn, pop, &UI::GamePropsPop::OnBuyPropBtnClick);
    // Short of coins: a flat grey price and a word on why.
    RectTransform* off = RT(ImageAt(buy, "BuyDisabled", "pill", Color::FromBytes(0xC9, 0xC5, 0xD6), {222, 96},
                                    {0.5f, 0}, {0, 84}));
    // The coin at -52 and the price at 28 sit side by side, echoing the icon and label of the live
    // button that this pill replaces.
    ImageAt(off, "Coin", "coin", Alpha(UiStyle::White, 0.9f), {52, 52}, {0.5f, 0.5f}, {-52, 0});
    pop->BuyMoneyDisableText =
        TitleAt(off, "BuyMoneyDisableText", "100", 36, UiStyle::White, {0.5f, 0.5f}, {28, 0});
    // The pill is 96 high and centred 84 above the well's bottom, so its lower edge is at 36.
    // Another 18 down puts this line at 18, still within the well.
    LabelAt(off, "Short", "Not enough coins", 22, UiStyle::Coral, {0.5f, 0}, {0, -18});
    // BuyEnableGo and BuyDisableGo occupy the same spot, so one of them should be active at a
    // time. The pill has no click handler, so tapping it buys nothing. It starts hidden, which
    // leaves the live button as the initial state.
    pop->BuyDisableGo = off->gameObject();
    off->gameObject()->SetActive(false);

    engine::Button* videoBtn =
        ButtonAt(video, "VideoPropBtn", "Free", "video", ButtonKind::Video, {222, 108}, {0.5f, 0}, {0, 84});
    pop->VideoPropBtn = videoBtn;
    Wire(videoBtn, pop, &UI::GamePropsPop::OnVideoBtnClick);
    return r.rt->gameObject();
}

// ---- the prop introduction

GameObject* GameViews::PropUnlock(GameObject* parent) {
    auto r = PopRoot<UI::PropUnlockView>(parent, "PropUnlockView", 0.8f);
    UI::PropUnlockView* view = r.view;
    // This screen has no card, so the group is given the name Panel by hand; the pop clips find
    // what they scale by that name.
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 960});

    // Background, title, prop, guide and button are handed to the view as separate objects, which
    // lets it reveal them one at a time. All of them are left active here.
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 60}, 760, UiStyle::Gold);
    view->BgGo = bg->gameObject();

    RectTransform* title = RectAt(group, "TitleGo", {520, 120}, {0.5f, 0.5f}, {0, 350});
    Ribbon(title, "New prop!", UiStyle::Berry, 520, UiStyle::HeroSize);
    view->TitleGo = title->gameObject();

    RectTransform* prop = RectAt(group, "PropGo", {300, 420}, {0.5f, 0.5f}, {0, 20});
    // The disc is shared by both looks and built before them, so the icons draw on top of it.
    ImageAt(prop, "Disc", "circle", UiStyle::White, {260, 260}, {0.5f, 0.5f}, {0, 40});
    std::vector<GameObject*> looks;
    for (auto [name, icon, caption, color] :
         std::vector<std::tuple<const char*, const char*, const char*, Color>>{
             {"RetractArt", "undo", "Undo", UiStyle::Blue},
             {"ShuffleArt", "shuffle", "Shuffle", UiStyle::Green}}) {
        RectTransform* art = Stretched(prop, name);
        ImageAt(art, "Icon", icon, color, {160, 160}, {0.5f, 0.5f}, {0, 40});
        TitleAt(art, "Name", caption, UiStyle::TitleSize, UiStyle::White, {0.5f, 0}, {0, 20});
        looks.push_back(art->gameObject());
    }
    // The toggle sits on the group rather than on PropGo, so it stays on an active object even
    // while the prop is hidden. As in the offer, true means undo.
    view->IsUnlockRetractToggle = Toggle(group->gameObject(), {looks[0]}, {looks[1]});
    RectTransform* count =
        RT(ImageAt(prop, "CountBubble", "pill", UiStyle::Berry, {120, 72}, {0.5f, 0.5f}, {110, -60}));
    view->PropCountText = TitleAt(count, "PropCountText", "x5", 44, UiStyle::White, {0.5f, 0.5f}, {0, 2});
    // The offset of 40 repeats that of the disc and the icons, which keeps this rectangle centred
    // on the prop picture. Change all of them together.
    view->PropRect = UiStyle::Rect(prop, "PropRect", {100, 100});
    view->PropRect->anchoredPosition = {0, 40};
    view->PropGo = prop->gameObject();

    engine::Text* guide = LabelAt(group, "PropGuideGo", "Find it at the bottom of the table", 32,
                                  UiStyle::White, {0.5f, 0.5f}, {0, -250});
    view->PropGuideGo = guide->gameObject();

    // At 120 high and centred on -330, the button begins at -270, right below the guide line at
    // -250. A guide text that wraps to a second line would run into it.
    engine::Button* getIt = ButtonAt(group, "GetItBtn", "Got it!", "check", ButtonKind::Primary, {340, 120},
                                     {0.5f, 0.5f}, {0, -330});
    Wire(getIt, view, &UI::PropUnlockView::OnGetItBtnClick);
    view->GetItGo = getIt->gameObject();
    return r.rt->gameObject();
}

// ---- registration

void GameViews::Register() {
    // Each entry ties a screen's UIInfo to the function that builds it. The builders are passed,
    // not run, so no view exists yet after this call; a new level screen needs its own entry here.
    RegisterViews({
        {&UIInfo::GameMenu(), &GameViews::GameMenu},
        {&UIInfo::GameOption(), &GameViews::GameOption},
        {&UIInfo::GameProps(), &GameViews::GameProps},
        {&UIInfo::PropUnlock(), &GameViews::PropUnlock},
    });
}
