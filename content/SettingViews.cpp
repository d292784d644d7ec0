// The settings, quit and rating pop-ups as an editor would author them: a card under a ribbon each;
// the settings' four switch rows (a tap anywhere on a row flips it), the two buttons below them; the
// quit card's two answers; the rating card's row of stars with an invisible slider over it.
#include "content/SettingViews.h"

#include <string>
#include <tuple>
#include <vector>

#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "ui/QuitMenu.h"
#include "ui/RateMenu.h"
#include "ui/SettingMenu.h"
#include "ui/UIInfo.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

// Builds the settings card from the top down and fills the menu's fields along the way: the mask,
// then one ToggleActive per switch row. Each tap is routed to a method of the menu; no setting is
// read or stored here.
GameObject* SettingViews::Setting(GameObject* parent) {
    // Only the card pops: the veil's darkness is the view's to choose (none over the level's options).
    auto r = MakeRoot<UI::SettingMenu>(parent, "Setting", PanelPop("SettingIn", true),
                                       PanelPop("SettingOut", false));
    UI::SettingMenu* menu = r.view;
    // The veil takes every tap that misses the card, even at alpha 0.
    engine::Image* mask = UiStyle::Image(r.rt, "MaskBg", "", Alpha(UiStyle::Night, 0), {0, 0});
    mask->rectTransform()->StretchOverParent();
    mask->raycastTarget = true;
    menu->MaskBg = mask;
    RectTransform* card = Card(r.rt, {600, 956});
    Ribbon(card, "Settings");
    Wire(UiStyle::CloseButton(card), menu, &UI::SettingMenu::Close);

    using Handler = void (UI::SettingMenu::*)();
    // What differs between the switch rows. The handler is a pointer to a method of the menu, and
    // slot is the address of the menu's own field, so the loop can both wire the tap and hand the
    // finished toggle over without a branch for each setting.
    struct Row {
        const char* name;
        const char* icon;
        const char* label;
        Handler handler;
        engine::Ref<OrvaneKit::ToggleActive>* slot;
    };
    float y = 308;
    // List order is screen order, the first row at the top.
    for (const Row& row : std::vector<Row>{
             {"VibrateToggle", "vibrate", "Vibration", &UI::SettingMenu::OnVibrateToggleClick,
              &menu->VibrateToggle},
             {"SoundToggle", "sound", "Sound", &UI::SettingMenu::OnSoundToggleClick, &menu->SoundToggle},
             {"MusicToggle", "music", "Music", &UI::SettingMenu::OnMusicToggleClick, &menu->MusicToggle},
             {"ColorMarksToggle", "theme", "Colour marks", &UI::SettingMenu::OnColorMarksToggleClick,
              &menu->ColorMarksToggle}}) {
        engine::Image* back =
            ImageAt(card, row.name, "card", UiStyle::Sand, {536, 112}, {0.5f, 0.5f}, {0, y});
        // The button added below sits on this same object, so the background has to take raycasts
        // for the row to be tapped.
        back->raycastTarget = true;
        engine::Image* disc =
            ImageAt(RT(back), "IconBack", "circle", UiStyle::Blue, {80, 80}, {0, 0.5f}, {58, 0});
        ImageAt(RT(disc), "Icon", row.icon, UiStyle::White, {50, 50}, {0.5f, 0.5f}, {0, 0});
        engine::Text* t =
            LabelAt(RT(back), "Label", row.label, UiStyle::BodySize, UiStyle::Ink, {0, 0.5f}, {0, 0});
        // With the text aligned left and the pivot on the left edge, 116 is where the words begin,
        // whatever their length: 18 past the disc, which ends at 58 + 40 = 98.
        t->alignment = engine::TextAnchor::MiddleLeft;
        t->rectTransform()->pivot = {0, 0.5f};
        t->rectTransform()->anchoredPosition = {116, 0};
        RectTransform* sw = UiStyle::Switch(RT(back), true);
        At(sw, {1, 0.5f}, {-84, 0});
        auto* toggle = back->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
        // The two faces are looked up by the names UiStyle::Switch gives its children; renaming
        // them there means changing them here too.
        toggle->actives = {sw->Find("On")->gameObject()};
        toggle->deactives = {sw->Find("Off")->gameObject()};
        *row.slot = toggle;
        auto* button = back->gameObject()->AddComponent<engine::Button>();
        button->targetGraphic = back;
        Wire(button, menu, row.handler);
        // A row is 112 high, so a step of 136 leaves a gap of 24. The centres fall at 308, 172, 36
        // and -100. A fifth row would land at -236, on top of the gender button at -248, so adding
        // one means moving the buttons and making the card taller.
        y -= 136;
    }
    // Its upper edge is at -248 + 56 = -192, which is 36 below the last row's lower edge at -156.
    Wire(ButtonAt(card, "GenderBtn", "Boy or girl", "role", ButtonKind::Secondary, {420, 112}, {0.5f, 0.5f},
                  {0, -248}),
         menu, &UI::SettingMenu::OnGenderBtnClick);
    Wire(ButtonAt(card, "QuitGameBtn", "Quit game", "close", ButtonKind::Danger, {420, 112}, {0.5f, 0.5f},
                  {0, -378}),
         menu, &UI::SettingMenu::QuitGame);
    return r.rt->gameObject();
}

// Staying and the corner cross both run Close; only the Quit button runs QuitGame.
GameObject* SettingViews::Quit(GameObject* parent) {
    auto r = PopRoot<UI::QuitMenu>(parent, "Quit");
    UI::QuitMenu* menu = r.view;
    RectTransform* card = Card(r.rt, {580, 480});
    Ribbon(card, "Quit");
    Wire(UiStyle::CloseButton(card), menu, &UI::QuitMenu::Close);
    BoldLabelAt(card, "Message", "Leaving so soon?", 40, UiStyle::Ink, {0.5f, 0.5f}, {0, 70});
    LabelAt(card, "Hint", "Your bottles will wait for you.", 28, UiStyle::InkSoft, {0.5f, 0.5f}, {0, 10});
    Wire(ButtonAt(card, "StayBtn", "Stay", "", ButtonKind::Primary, {230, 112}, {0.5f, 0.5f}, {-130, -130}),
         menu, &UI::QuitMenu::Close);
    Wire(ButtonAt(card, "QuitBtn", "Quit", "", ButtonKind::Danger, {230, 112}, {0.5f, 0.5f}, {130, -130}),
         menu, &UI::QuitMenu::QuitGame);
    return r.rt->gameObject();
}

// Builds two faces on one card: the question with its stars and buttons, then the thank-you panel,
// hidden at first. The panel is added last so that it draws over the question and gets taps before
// it.
GameObject* SettingViews::Rate(GameObject* parent) {
    auto r = PopRoot<UI::RateMenu>(parent, "Rate");
    UI::RateMenu* menu = r.view;
    RectTransform* card = Card(r.rt, {620, 660});
    Ribbon(card, "Rate us", UiStyle::Amber);
    Wire(UiStyle::CloseButton(card), menu, &UI::RateMenu::Quit);
    BoldLabelAt(card, "Question", "Enjoying the game?", 40, UiStyle::Ink, {0.5f, 0.5f}, {0, 180});
    // Each star owns an equal fifth of the row, so a tap on a star lights it and those before it.
    constexpr float RowWidth = 540, Cell = RowWidth / UI::RateMenu::StarCount;
    RectTransform* stars = RectAt(card, "Stars", {RowWidth, 110}, {0.5f, 0.5f}, {0, 50});
    for (int i = 0; i < UI::RateMenu::StarCount; ++i) {
        // Centres the row on its middle: with five stars a cell is 540 / 5 = 108 wide and the
        // offsets are -216, -108, 0, 108 and 216. The division by 2.f keeps the half step that an
        // even count would need.
        RectTransform* star = RectAt(stars, "Star" + std::to_string(i), {100, 100}, {0.5f, 0.5f},
                                     {(i - (UI::RateMenu::StarCount - 1) / 2.f) * Cell, 0});
        ImageAt(star, "Off", "star", Color(0.86f, 0.83f, 0.78f, 1), {96, 96}, {0.5f, 0.5f}, {0, 0});
        engine::Image* on = ImageAt(star, "On", "star", UiStyle::Gold, {96, 96}, {0.5f, 0.5f}, {0, 0});
        auto* toggle = star->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
        // Only the gold star is switched. The grey one stays on beneath it, at the same size and
        // place, and shows whenever the gold one is hidden.
        toggle->actives = {on->gameObject()};
        // Comes after actives is filled, so that the gold star is there to be hidden.
        toggle->SetIsOn(false);
        menu->Stars[i] = toggle;
    }
    // Made after the stars and stretched over their row, so the slider lies on top and receives
    // the taps; the stars themselves have no listener.
    RectTransform* sliderRect = Stretched(stars, "StarSlider");
    auto* hit = sliderRect->gameObject()->AddComponent<engine::Image>();
    hit->color = Color::Clear();
    hit->raycastTarget = true;
    auto* slider = sliderRect->gameObject()->AddComponent<engine::Slider>();
    // The slider's value is passed on as it comes; turning it into a number of stars is left to
    // the view.
    slider->AddValueListener([menu](float value) { menu->OnSliderValueChange(value); });
    menu->StarSlider = slider;
    LabelAt(card, "Hint", "Tap a star to rate it", 28, UiStyle::InkSoft, {0.5f, 0.5f}, {0, -40});
    Wire(ButtonAt(card, "SubmitBtn", "Submit", "check", ButtonKind::Primary, {360, 112}, {0.5f, 0.5f},
                  {0, -150}),
         menu, &UI::RateMenu::OnSubmitButtonClick);
    Wire(ButtonAt(card, "LoveItBtn", "Love it!", "", ButtonKind::Secondary, {240, 88}, {0.5f, 0.5f},
                  {-140, -260}),
         menu, &UI::RateMenu::OnLoveItButtonClick);
    Wire(ButtonAt(card, "NotNowBtn", "Not now", "", ButtonKind::Plain, {240, 88}, {0.5f, 0.5f}, {140, -260}),
         menu, &UI::RateMenu::OnNotNowButtonClick);
    // The love-it answer covers the stars with its own face, so a tap cannot reach them underneath.
    // It stops short of the top, so the ribbon and the close button stay in sight and at hand.
    engine::Image* face = ImageAt(card, "RateUsPanel", "card", UiStyle::Cream, {600, 560}, {0.5f, 0.5f}, {0, -40});
    // The face must fill its whole 600 by 560, from 240 down to -320, to hide the question and
    // every button under it; the lowest of those end at -260 - 44 = -304.
    face->preserveAspect = false;
    face->raycastTarget = true;
    RectTransform* love = RT(face);
    BoldLabelAt(love, "Thanks", "Thank you!", 48, UiStyle::Ink, {0.5f, 0.5f}, {0, 190});
    LabelAt(love, "Ask", "Would you tell other players\nwith five stars?", 32, UiStyle::InkSoft, {0.5f, 0.5f},
            {0, 80});
    Wire(ButtonAt(love, "RateNowBtn", "Rate now", "check", ButtonKind::Primary, {360, 112}, {0.5f, 0.5f},
                  {0, -70}),
         menu, &UI::RateMenu::OnRateNowButtonClick);
    // Shares its handler with "Not now" on the question face, so a change to that method affects
    // both answers.
    Wire(ButtonAt(love, "LaterBtn", "Maybe later", "", ButtonKind::Plain, {280, 88}, {0.5f, 0.5f}, {0, -190}),
         menu, &UI::RateMenu::OnNotNowButtonClick);
    // Hidden until the view shows it through RateUsPanel; its texts and buttons are its children
    // and come and go with it.
    love->gameObject()->SetActive(false);
    menu->RateUsPanel = love->gameObject();
    return r.rt->gameObject();
}

void SettingViews::Register() {
    // Pairs each pop-up's UIInfo entry with the function that builds it. A new pop-up in this
    // class needs its own line here.
    RegisterViews({
        {&UIInfo::Setting(), &SettingViews::Setting},
        {&UIInfo::Quit(), &SettingViews::Quit},
        {&UIInfo::Rate(), &SettingViews::Rate},
    });
}
