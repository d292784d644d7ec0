// The win screen as an editor would author it. Top to bottom: the slowly turning rays on a canvas of
// their own, confetti, the title ribbon, the three stars and the grade, the coins won, the five-level
// bar with the chest at its end, the tripling video, and home and next.
#include "content/SettlementView.h"

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/Content.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "ui/SettlementMenu.h"
#include "ui/UIInfo.h"
#include "ui/ViewAnims.h"

using engine::Color;
using engine::Curve;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {

constexpr float VeilAlpha = 0.72f;
// Where the gift waits at the end of the bar, and where it goes while the chest is open (both from
// the screen's top centre).
constexpr glm::vec2 GiftHome{282, -720};
constexpr glm::vec2 GiftCentre{0, -520};
constexpr float GiftCentreScale = 2.4f;

// A box shape emits along its local z: turned a quarter about x, the confetti falls down the screen.
void EmitDownwards(engine::ParticleSystem* ps) {
    ps->transform()->SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)));
    ps->shape.boxSize = {720, 0, 10};
}

engine::ParticleSystem* Particles(GameObject* parent, const char* name) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->SetLayer(engine::kUiLayer);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    Content::AddParticleRenderer(ps, false);
    return ps;
}

// Confetti falling from above the title for the first seconds of the screen.
void Confetti(GameObject* holder) {
    engine::ParticleSystem* ps = Particles(holder, "Confetti");
    At(static_cast<RectTransform*>(ps->transform()), {0.5f, 1}, {0, 40});
    ps->main.duration = 2.5f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;  // the view starts it with the title
    ps->main.startLifetime = engine::MinMaxFloat::Between(2.2f, 3.4f);
    ps->main.startSpeed = engine::MinMaxFloat::Between(160, 420);
    ps->main.startSize = engine::MinMaxFloat::Between(14, 26);
    ps->main.startRotation = engine::MinMaxFloat::Between(0, 360);
    ps->main.startColor = engine::MinMaxColor::Between(UiStyle::Gold, UiStyle::Berry);
    ps->main.gravityModifier = 0;
    ps->main.maxParticles = 160;
    ps->emission.rateOverTime = 70;
    ps->shape.type = engine::ShapeType::Box;
    EmitDownwards(ps);
    ps->rotationOverLifetime.enabled = true;
    ps->rotationOverLifetime.angularVelocity = engine::MinMaxFloat::Between(-180, 180);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.alphaKeys = {{1, 0}, {1, 0.75f}, {0, 1}};

    engine::ParticleSystem* blue = Particles(holder, "ConfettiBlue");
    // The same fall in the other two colours.
    blue->main = ps->main;
    blue->emission = ps->emission;
    blue->shape = ps->shape;
    blue->rotationOverLifetime = ps->rotationOverLifetime;
    blue->colorOverLifetime = ps->colorOverLifetime;
    EmitDownwards(blue);
    blue->main.startColor = engine::MinMaxColor::Between(UiStyle::Blue, UiStyle::Green);
    At(static_cast<RectTransform*>(blue->transform()), {0.5f, 1}, {0, 40});
}

// Sparkles twinkling around the coins won, for as long as the screen is open.
void Sparkles(GameObject* holder) {
    engine::ParticleSystem* ps = Particles(holder, "Sparkles");
    ps->main.duration = 1;
    ps->main.looping = true;
    ps->main.startLifetime = engine::MinMaxFloat::Between(0.6f, 1.1f);
    ps->main.startSpeed = engine::MinMaxFloat::Between(10, 40);
    ps->main.startSize = engine::MinMaxFloat::Between(10, 22);
    ps->main.startColor = engine::MinMaxColor::Between(UiStyle::Gold, UiStyle::White);
    ps->main.maxParticles = 40;
    ps->emission.rateOverTime = 14;
    ps->shape.type = engine::ShapeType::Box;
    ps->shape.boxSize = {300, 90, 0};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = Curve({{0, 0, 0, 4}, {0.4f, 1, 0, 0}, {1, 0, 0, 0}});
}

// The rays behind the title turn once in 24 seconds, looping.
void TurnForever(GameObject* go) {
    auto clip = std::make_shared<engine::AnimationClip>("Turn");
    clip->wrapMode = engine::ClipWrap::Loop;
    clip->SetCurve("", "localEulerAngles.z", Curve::Linear(0, 0, 24, -360));
    auto* anim = go->AddComponent<engine::Animation>();
    anim->AddClip(clip);
    anim->defaultClip = "Turn";
    anim->playAutomatically = true;
}

std::shared_ptr<engine::AnimationClip> GiftClip(const char* name, bool toCentre) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->wrapMode = engine::ClipWrap::ClampForever;
    const glm::vec2 from = toCentre ? GiftHome : GiftCentre, to = toCentre ? GiftCentre : GiftHome;
    const float s0 = toCentre ? 1.f : GiftCentreScale, s1 = toCentre ? GiftCentreScale : 1.f;
    const float t = toCentre ? 0.5f : 0.3f;
    clip->SetCurve("", "anchoredPosition.x", Curve::EaseInOut(0, from.x, t, to.x));
    clip->SetCurve("", "anchoredPosition.y", Curve::EaseInOut(0, from.y, t, to.y));
    clip->SetCurve("", "localScale.x", Curve::EaseInOut(0, s0, t, s1));
    clip->SetCurve("", "localScale.y", Curve::EaseInOut(0, s0, t, s1));
    return clip;
}

// The coin pile hops and squashes as the video's coins are paid.
std::shared_ptr<engine::AnimationClip> CashJumpClip() {
    auto clip = std::make_shared<engine::AnimationClip>("CashJump");
    clip->wrapMode = engine::ClipWrap::Once;
    clip->SetCurve(
        "Coin", "anchoredPosition.y",
        Curve({{0, 0, 0, 0}, {0.15f, 34, 0, 0}, {0.35f, 0, 0, 0}, {0.45f, 8, 0, 0}, {0.55f, 0, 0, 0}}));
    const Curve squash({{0, 1, 0, 0}, {0.15f, 1.18f, 0, 0}, {0.35f, 0.92f, 0, 0}, {0.55f, 1, 0, 0}});
    clip->SetCurve("Coin", "localScale.x", squash);
    clip->SetCurve("Coin", "localScale.y", squash);
    return clip;
}

// The veil fades in over the won table (and out again); the rest is revealed by the view itself.
std::shared_ptr<const engine::AnimationClip> VeilClip(bool enter) {
    constexpr float Length = UI::ViewAnims::Duration;
    auto clip = EndingClip(enter ? "VeilIn" : "VeilOut", enter);
    clip->SetCurve("BgGo/Veil", "color.a",
                   enter ? Curve::Linear(0, 0, Length, VeilAlpha) : Curve::Linear(0, VeilAlpha, Length, 0));
    return clip;
}

// One label on the button's face for each state of a toggle: on shows the first, off the second.
void SwitchArt(OrvaneKit::ToggleActive* toggle, GameObject* on, GameObject* off) {
    toggle->actives.push_back(on);
    toggle->deactives.push_back(off);
    off->SetActive(false);
}

}  // namespace

GameObject* SettlementView::Build(GameObject* parent) {
    const auto r = MakeRoot<UI::SettlementMenu>(parent, "Settlement", VeilClip(true), VeilClip(false));
    RectTransform* root = r.rt;
    UI::SettlementMenu* view = r.view;
    GameObject* go = root->gameObject();

    // The background draws on a canvas of its own, below the particles and the widgets: the veil
    // over the won table (it takes every tap that misses a button) and the turning rays.
    RectTransform* bg = UiStyle::Rect(root, "BgGo", {0, 0});
    bg->StretchOverParent();
    auto* bgCanvas = bg->gameObject()->AddComponent<engine::Canvas>();
    bgCanvas->overrideSorting = true;
    engine::Image* veil = UiStyle::Image(bg, "Veil", "", Alpha(UiStyle::Night, VeilAlpha), {0, 0});
    veil->rectTransform()->StretchOverParent();
    veil->raycastTarget = true;
    engine::Image* rays =
        ImageAt(bg, "Rays", "rays", Alpha(UiStyle::Gold, 0.5f), {980, 980}, {0.5f, 1}, {0, -460});
    TurnForever(rays->gameObject());
    ImageAt(bg, "Glow", "glow", Alpha(UiStyle::White, 0.55f), {620, 620}, {0.5f, 1}, {0, -460});
    view->BgGo = bg->gameObject();
    view->BGCanvas = bgCanvas;

    GameObject* celebrate = GameObject::CreateWith<RectTransform>("CelebratePS", go);
    celebrate->SetLayer(engine::kUiLayer);
    static_cast<RectTransform*>(celebrate->transform())->StretchOverParent();
    Confetti(celebrate);
    view->CelebratePS = celebrate;

    // The title ribbon.
    RectTransform* title = RectAt(root, "TitleGo", {620, 132}, {0.5f, 1}, {0, -220});
    engine::Image* ribbon =
        ImageAt(title, "Ribbon", "button", UiStyle::Berry, {620, 132}, {0.5f, 0.5f}, {0, 0});
    BoldLabelAt(RT(ribbon), "Title", "Level Complete!", 54, UiStyle::White, {0.5f, 0.5f}, {0, 8});
    view->TitleGo = title->gameObject();

    // Three stars and the grade under them.
    RectTransform* score = RectAt(root, "ScoreGo", {520, 240}, {0.5f, 1}, {0, -400});
    for (int i = 0; i < 3; ++i) {
        const float s = i == 1 ? 168.f : 128.f;
        const glm::vec2 pos{(i - 1) * 150.f, i == 1 ? 30.f : 6.f};
        ImageAt(score, "StarShade", "star", Alpha(UiStyle::Night, 0.35f), {s, s}, {0.5f, 0.5f},
                pos + glm::vec2(0, -8));
        ImageAt(score, "Star", "star", UiStyle::Gold, {s, s}, {0.5f, 0.5f}, pos);
    }
    auto* grade = score->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    SwitchArt(
        grade,
        BoldLabelAt(score, "Excellent", "Excellent!", UiStyle::TitleSize, UiStyle::Gold, {0.5f, 0.5f},
                    {0, -92})
            ->gameObject(),
        BoldLabelAt(score, "Good", "Well done!", UiStyle::TitleSize, UiStyle::White, {0.5f, 0.5f}, {0, -92})
            ->gameObject());
    view->ScoreGo = score->gameObject();
    view->IsAPlusToggle = grade;

    // The coins won: the row (a light well with the coin) comes first, the number beside it next.
    RectTransform* cash = RectAt(root, "CashGo", {380, 120}, {0.5f, 1}, {0, -600});
    UiStyle::Image(cash, "Well", "pill", Alpha(UiStyle::White, 0.12f), {380, 120})->raycastTarget = false;
    engine::Image* coin = ImageAt(cash, "Coin", "coin", UiStyle::Gold, {104, 104}, {0.5f, 0.5f}, {-112, 0});
    RectTransform* target = UiStyle::Rect(coin->rectTransform(), "VideoGainMoneyTargetRect", {60, 60});
    auto* cashAnim = cash->gameObject()->AddComponent<engine::Animation>();
    cashAnim->AddClip(CashJumpClip());
    view->CashGo = cash->gameObject();
    view->CashAnim = cashAnim;
    view->VideoGainMoneyTargetRect = target;
    RectTransform* point = RectAt(cash, "PointGo", {220, 120}, {0.5f, 0.5f}, {58, 0});
    engine::Text* gain =
        BoldLabelAt(point, "GainPointText", "+30", UiStyle::HeroSize, UiStyle::Gold, {0.5f, 0.5f}, {0, 0});
    gain->rectTransform()->sizeDelta = {220, 100};
    view->PointGo = point->gameObject();
    view->GainPointText = gain;
    GameObject* sparkles = GameObject::CreateWith<RectTransform>("RewardPS", cash->gameObject());
    sparkles->SetLayer(engine::kUiLayer);
    Sparkles(sparkles);
    view->RewardPS = sparkles;

    // The bar of the current five levels; the gift at its end becomes the chest every fifth level.
    RectTransform* progress = RectAt(root, "ProgressGo", {600, 110}, {0.5f, 1}, {-36, -720});
    UiStyle::Image(progress, "Well", "pill", Alpha(UiStyle::White, 0.12f), {560, 64})->raycastTarget = false;
    for (int i = 0; i < UI::SettlementMenu::ProgressLevels; ++i) {
        engine::Slider* s = UiStyle::ProgressBar(progress, {96, 34}, UiStyle::Green, 0);
        s->gameObject()->SetName("LevelFinishProgress" + std::to_string(i));
        // A lighter track: the stock one is drawn for light cards, this bar sits on the dark veil.
        if (engine::Transform* track = s->gameObject()->transform()->Find("Track"))
            if (auto* img = track->gameObject()->GetComponent<engine::Image>())
                img->color = Alpha(UiStyle::White, 0.2f);
        At(RT(s), {0.5f, 0.5f}, {-216 + i * 104.f, 0});
        view->LevelFinishProgresses[i] = s;
    }
    view->ProgressGo = progress->gameObject();

    RectTransform* gift = RectAt(root, "Gift", {120, 120}, {0.5f, 1}, GiftHome);
    engine::Image* flash =
        ImageAt(gift, "GiftFlash", "glow", Alpha(UiStyle::Gold, 0.8f), {220, 220}, {0.5f, 0.5f}, {0, 0});
    engine::Image* chest = ImageAt(gift, "ChestGo", "chest", UiStyle::Gold, {112, 112}, {0.5f, 0.5f}, {0, 0});
    RectTransform* fakeGift = UiStyle::Rect(gift, "FakeGiftGo", {120, 120});
    ImageAt(fakeGift, "Ring", "circle", Alpha(UiStyle::White, 0.25f), {128, 128}, {0.5f, 0.5f}, {0, 0});
    fakeGift->SetSiblingIndex(0);
    engine::Image* open = ImageAt(gift, "GiftGo", "gift", UiStyle::Berry, {112, 112}, {0.5f, 0.5f}, {0, 0});
    open->gameObject()->SetActive(false);
    auto* giftAnim = gift->gameObject()->AddComponent<engine::Animation>();
    giftAnim->AddClip(GiftClip("GiftToCenter", true));
    giftAnim->AddClip(GiftClip("GiftBackOrigin", false));
    view->GiftFlash = flash->gameObject();
    view->ChestGo = chest->gameObject();
    view->FakeGiftGo = fakeGift->gameObject();
    view->GiftGo = open->gameObject();
    view->GiftAnim = giftAnim;

    // The tripling video.
    RectTransform* video = RectAt(root, "VideoAdGo", {460, 130}, {0.5f, 0}, {0, 430});
    engine::Button* videoBtn = UiStyle::Button(video, "Coins x3", "video", ButtonKind::Video, {440, 124});
    videoBtn->gameObject()->SetName("VideoAdBtn");
    ImageAt(RT(videoBtn), "Coin", "coin", UiStyle::Gold, {64, 64}, {1, 1}, {-10, -6});
    RectTransform* start = UiStyle::Rect(RT(videoBtn), "VideoGainMoneyStartRect", {60, 60});
    videoBtn->AddListener([view] { view->OnVideoAdBtnClick(); });
    view->VideoAdGo = video->gameObject();
    view->VideoAdBtn = videoBtn;
    view->VideoGainMoneyStartRect = start;

    // Home, and on to the next level ("Continue" after a replay, which leads back to the reached level).
    RectTransform* home = RectAt(root, "HomeBtnGo", {128, 128}, {0.5f, 0}, {-214, 290});
    engine::Button* homeBtn = UiStyle::IconButton(home, "home", ButtonKind::Secondary, 120);
    homeBtn->gameObject()->SetName("HomeBtn");
    homeBtn->AddListener([view] { view->OnHomeBtnClick(); });
    view->HomeBtnGo = home->gameObject();
    view->HomeBtn = homeBtn;

    RectTransform* next = RectAt(root, "NextBtnGo", {340, 128}, {0.5f, 0}, {80, 290});
    auto* nextKind = next->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    engine::Button* nextBtn =
        UiStyle::Button(next, "Next Level", "arrow_right", ButtonKind::Primary, {340, 124});
    engine::Button* continueBtn = UiStyle::Button(next, "Continue", "play", ButtonKind::Primary, {340, 124});
    for (engine::Button* b : {nextBtn, continueBtn}) {
        b->gameObject()->SetName("NextBtn");
        b->AddListener([view] { view->OnNextBtnClick(); });
    }
    SwitchArt(nextKind, nextBtn->gameObject(), continueBtn->gameObject());
    view->NextBtnGo = next->gameObject();
    view->NextBtn = nextBtn;
    view->IsUnFinishLevelToggle = nextKind;
    return go;
}

void SettlementView::Register() {
    RegisterViews({{&UIInfo::Settlement(), &SettlementView::Build}});
}
