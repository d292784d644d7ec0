// Sections: the teachers; the sequences; the pop-up; the scene's pointers; registration.
#include "content/GuideViews.h"

#include <memory>
#include <string>
#include <vector>

#include "content/RoleScene.h"
#include "content/TuningValues.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Curve.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/GuideController.h"
#include "meta/Teacher.h"
#include "puzzle/GlobalRef.h"
#include "ui/GuideClickDetect.h"
#include "ui/GuideInfoPop.h"
#include "ui/Typewriter.h"
#include "ui/UIData.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;
using Shape = RoleScene::PartShape;
using Look = RoleScene::PartLook;

namespace {

// ---- the teachers ----

constexpr float TeacherScale = 90;  // canvas units per puppet unit
// One skin tone shared by the figures: face, ears, neck and hands use it, and so do the legs when
// the look has a skirt.
const Color Skin = Color::FromBytes(0xFF, 0xD6, 0xB8);

// Splits 0xRRGGBB into its bytes; each narrowing cast drops the higher bits, so 0x3DBB8A gives
// 0x3D, 0xBB and 0x8A.
Color Hex(unsigned rgb) {
    return Color::FromBytes(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                            static_cast<std::uint8_t>(rgb));
}

// What sets one teacher apart; BuildTeacher turns it into shapes. The table below fills it by
// position, so a field that is moved or inserted here shifts the values after it in each entry.
struct TeacherLook {
    // Names the figure's root object and, with "Title" appended, its title pill in the speech box.
    const char* name;
    const char* title;
    // The school stages this teacher serves, copied to Teacher::TeacherRange.
    std::vector<RoleStage> range;
    // top colours the jacket and sleeves, trim the shirt, bottom the skirt or the trousers, and
    // hair also the bun, beard and brows.
    Color top, trim, bottom, hair;
    bool skirt, bun, glasses, beard, tie;
};

// A primary teacher, a form tutor for middle and high school, and a professor for college.
const std::vector<TeacherLook>& TeacherLooks() {
    // Built on the first call and kept, so the returned reference stays valid. The three ranges do
    // not overlap: a stage listed twice would match two teachers.
    static const std::vector<TeacherLook> looks = {
        {"TeacherPrimary",
         "Teacher",
         {RoleStage::Primary_1, RoleStage::Primary_2, RoleStage::Primary_3},
         Hex(0x3DBB8A),
         Hex(0xFFF3D6),
         Hex(0xE86F5C),
         Hex(0x7A4A2A),
         true,
         true,
         false,
         false,
         false},
        {"TeacherTutor",
         "Form tutor",
         {RoleStage::Middle_1, RoleStage::Middle_2, RoleStage::Middle_3, RoleStage::High_1, RoleStage::High_2,
          RoleStage::High_3},
         Hex(0x3F6FD8),
         Hex(0xFAFAF7),
         Hex(0x3B3F52),
         Hex(0x3A2C26),
         false,
         false,
         true,
         false,
         true},
        {"TeacherProfessor",
         "Professor",
         {RoleStage::College_1, RoleStage::College_2, RoleStage::College_3},
         Hex(0x7A2E3A),
         Hex(0xFAFAF7),
         Hex(0x2E3142),
         Hex(0xB8B2A8),
         false,
         false,
         true,
         true,
         true},
    };
    return looks;
}

// Turns time and value pairs into a curve. The zero tangents level it at each key, so a movement
// eases into and out of a pose without overshooting it. Pairs must be given in rising time.
engine::Curve Keys(std::initializer_list<std::pair<float, float>> keys) {
    std::vector<engine::Keyframe> frames;
    for (auto [t, v] : keys) frames.push_back({t, v, 0, 0});
    return engine::Curve(std::move(frames));
}

// The property name that a clip binds to for one puppet channel. The name is looked up by the
// enum's value, so ChannelNames has to follow the enum's order.
std::string Channel(RolePuppet::Channel c) {
    return "RolePuppet." + std::string(RolePuppet::ChannelNames[c]);
}

// "Stand" breathes; "Speak" talks with a raised hand and nods, then goes back to standing.
std::shared_ptr<engine::AnimatorController> TeacherController() {
    // Made once and shared by the teachers; the clips use only the empty path and the puppet's
    // channels, so they fit any figure BuildTeacher makes.
    static std::shared_ptr<engine::AnimatorController> ac = [] {
        using C = RolePuppet;
        auto stand = std::make_shared<engine::AnimationClip>("Stand");
        stand->SetLength(2.8f);
        stand->wrapMode = engine::ClipWrap::Loop;
        // First and last keys are equal here and in the head's curve, so the loop restarts without
        // a jump. The body grows by just 1.5 percent at the middle of the 2.8 seconds.
        stand->SetCurve("", Channel(C::BodySquash), Keys({{0, 1}, {1.4f, 1.015f}, {2.8f, 1}}));
        stand->SetCurve("", Channel(C::HeadTilt), Keys({{0, 1}, {1.4f, -1}, {2.8f, 1}}));
        auto speak = std::make_shared<engine::AnimationClip>("Speak");
        // A single run of 1.6 seconds with no loop. Each curve below ends on the value it started
        // from, and the mouth is already closed at 1.2, before the arm has come down.
        speak->SetLength(1.6f);
        speak->SetCurve("", Channel(C::MouthOpen),
                        Keys({{0, 0}, {0.12f, 0.7f}, {0.25f, 0.15f}, {0.4f, 0.8f}, {0.55f, 0.2f},
                              {0.7f, 0.7f}, {0.85f, 0.1f}, {1.0f, 0.6f}, {1.2f, 0}}));
        speak->SetCurve("", Channel(C::MouthCurve), Keys({{0, 0.6f}, {0.2f, 0.9f}, {1.4f, 0.9f}, {1.6f, 0.6f}}));
        // The arm rises from 6 to 150, dips to 138 and returns to 150 as a small wave, then drops
        // back to 6.
        speak->SetCurve("", Channel(C::ArmR), Keys({{0, 6}, {0.25f, 150}, {0.6f, 138}, {0.95f, 150}, {1.6f, 6}}));
        speak->SetCurve("", Channel(C::HeadTilt), Keys({{0, 0}, {0.3f, 5}, {0.7f, -3}, {1.1f, 4}, {1.6f, 0}}));
        speak->SetCurve("", Channel(C::BrowLift), Keys({{0, 0}, {0.2f, 0.06f}, {1.3f, 0.06f}, {1.6f, 0}}));
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddFloat("LookAt", 0.5f);
        c->AddInt("ThinkDir", 0);
        c->AddFloat("Blend", 0);
        c->AddState("Stand", stand);
        c->AddState("Speak", speak);
        // Exit time 1 is the end of the clip, so a full Speak falls back to Stand by itself. No
        // transition leads the other way: Speak has to be started by whoever wants the teacher to
        // talk.
        c->AddTransition("Speak", "Stand").ExitTime(1);
        return c;
    }();
    return ac;
}

// A grown-up of flat shapes, feet at the origin, about three puppet units tall.
Teacher* BuildTeacher(RectTransform* host, const TeacherLook& k) {
    // The root hangs at the host's pivot, so the host needs its pivot at the bottom middle for the
    // feet to stand on its lower edge.
    GameObject* root = GameObject::Create(k.name, host->gameObject());
    // The shapes below are in puppet units. The face tops out at 2.05 + 0.4 + 0.525 = 2.975, which
    // at 90 units each is about 268, inside the 300 high host.
    root->transform()->SetLocalScale(glm::vec3(TeacherScale));
    auto* puppet = root->AddComponent<RolePuppet>();
    // Each part takes the next number, so the order of the calls below is the stacking order, and
    // moving a call changes what covers what.
    int order = 0;
    auto part = [&order](GameObject* parent, const char* name, Look look) {
        return RoleScene::UIPart(parent, name, look, ++order);
    };
    // An empty joint: parts hung under it move and turn with it, which lets the puppet pose a
    // whole limb through one transform.
    auto group = [](const char* name, GameObject* parent, glm::vec2 at) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition({at, 0.f});
        return go;
    };
    // legLen and torsoH stack up to the shoulder line: hips at 1.0, shoulders at 2.05. R is half
    // the face's width and most head parts scale with it.
    const float legLen = 1.0f, torsoH = 1.05f, torsoW = 0.92f, R = 0.5f, armLen = 0.9f;
    // hc is the face's centre above the head joint. At 0.4 it is less than the face's half height
    // of 0.525, so the chin reaches 0.125 below the shoulder line and no gap opens at the neck.
    const float hipY = legLen, sy = legLen + torsoH, hc = R * 0.8f;
    GameObject* body = group("Body", root, {0, 0});
    puppet->body = body->transform();
    // Comes before the other parts so that the bun gets the lowest number and stays behind body
    // and head.
    GameObject* headBack = group("HeadBack", body, {0, sy});
    if (k.bun) part(headBack, "Bun", {Shape::Ellipse, {0, hc + R * 1.0f}, {R * 0.9f, R * 0.8f}, k.hair});

    // Legs, shoes, and what covers the hips.
    for (int side = -1; side <= 1; side += 2) {
        const float x = static_cast<float>(side) * 0.2f;
        // A leg runs from 0.06 to 1.06, past the hip line at 1.0, so its top end is hidden by the
        // skirt or hips drawn after it.
        part(body, "Leg", {Shape::Box, {x, legLen * 0.5f + 0.06f}, {0.24f, legLen}, k.skirt ? Skin : k.bottom, {},
                           {0.12f, 1.f, 0, 0}});
        // Pushed 0.05 outwards from the leg, which turns the feet slightly apart.
        part(body, "Shoe", {Shape::Ellipse, {x + side * 0.05f, 0.07f}, {0.38f, 0.17f}, Hex(0x3A3340)});
    }
    // The skirt spans 0.425 to 1.175 and leaves the lower legs bare. The hips piece spans 0.89 to
    // 1.15 and closes the gap between the trouser legs.
    if (k.skirt)
        part(body, "Skirt", {Shape::Box, {0, hipY - 0.2f}, {torsoW * 1.25f, 0.75f}, k.bottom, {}, {0.1f, 0.72f, 0, 0}});
    else
        part(body, "Hips", {Shape::Box, {0, hipY + 0.02f}, {torsoW * 0.95f, 0.26f}, k.bottom, {}, {0.08f, 1.f, 0, 0}});

    // The torso: a shirt under a cardigan or jacket, a tie for the older schools.
    const float torsoY = hipY + torsoH * 0.5f;
    // Shirt, tie and jacket must keep this order; the jacket is 1.06 times the shirt's width, so
    // it covers the shirt's sides.
    part(body, "Shirt", {Shape::Box, {0, torsoY}, {torsoW, torsoH + 0.06f}, k.trim, {}, {0.2f, 1.06f, 0, 0}});
    // Placed from the shoulders down: its centre is 0.378 below them and its height 0.693, so the
    // knot starts about 0.03 under the shoulder line.
    if (k.tie) part(body, "Tie", {Shape::Tie, {0, sy - torsoH * 0.36f}, {0.17f, torsoH * 0.66f}, Hex(0xD64045)});
    part(body, "Jacket", {Shape::Box, {0, torsoY - 0.01f}, {torsoW * 1.06f, torsoH + 0.06f}, k.top, {},
                          {0.2f, 1.08f, torsoH * 0.7f, 0.2f}});
    part(body, "Pocket", {Shape::Box, {-torsoW * 0.24f, hipY + torsoH * 0.55f}, {0.2f, 0.14f}, Hex(0xFFFFFF), {},
                          {0.03f, 1.f, 0, 0}, {}, 0.015f});
    for (int side = -1; side <= 1; side += 2) {
        // The joint sits at the shoulder, 0.46 to the side and 0.1 below the shoulder line. Sleeve
        // and hand hang from it at negative y, so turning the joint swings the whole arm.
        GameObject* arm = group(side < 0 ? "ArmL" : "ArmR", body, {static_cast<float>(side) * (torsoW * 0.5f), sy - 0.1f});
        part(arm, "Sleeve", {Shape::Box, {0, -armLen * 0.45f}, {0.24f, armLen * 0.95f}, k.top, {}, {0.12f, 0.95f, 0, 0}});
        // Drawn over the sleeve's end: the sleeve stops at -0.83 and the hand starts at -0.775, so
        // they overlap.
        part(arm, "Hand", {Shape::Ellipse, {0, -armLen}, {0.24f, 0.25f}, Skin});
        (side < 0 ? puppet->armL : puppet->armR) = arm->transform();
    }

    // The head.
    GameObject* head = group("Head", body, {0, sy});
    puppet->head = head->transform();
    // The same height as the head joint's own position. The puppet is told it separately, so
    // change both together.
    puppet->headRestY = sy;
    part(head, "Neck", {Shape::Box, {0, -0.02f}, {0.24f, 0.2f}, Skin, {}, {0.06f, 1.f, 0, 0}, {}, 0.f});
    for (int side = -1; side <= 1; side += 2)
        part(head, "Ear", {Shape::Ellipse, {side * R * 0.98f, hc - 0.04f}, {R * 0.34f, R * 0.44f}, Skin});
    // Covers the inner part of the ears. They reach 0.575 from the middle and the face 0.5, so
    // 0.075 of each ear shows.
    part(head, "Face", {Shape::Ellipse, {0, hc}, {R * 2.0f, R * 2.1f}, Skin});
    // Between face and mouth in the order: it covers the chin, and the mouth, made later, stays
    // visible on top.
    if (k.beard)
        part(head, "Beard", {Shape::Ellipse, {0, hc - R * 0.62f}, {R * 1.5f, R * 0.9f}, k.hair});
    for (int side = -1; side <= 1; side += 2) {
        // Kept by the puppet as a part and not as a joint, unlike the arms and brows.
        auto* eye = part(head, "Eye", {Shape::Eye, {side * R * 0.36f, hc + R * 0.02f}, {R * 0.3f, R * 0.36f},
                                       Hex(0xFFFFFF), Hex(0x2B2230), {1, 0, 0, 0}});
        (side < 0 ? puppet->eyeL : puppet->eyeR) = eye;
    }
    // Same centre as the eyes but twice as wide, and drawn over them; the alpha of 0.25 lets the
    // eyes show through.
    if (k.glasses)
        for (int side = -1; side <= 1; side += 2)
            part(head, "Lens", {Shape::Ellipse, {side * R * 0.36f, hc + R * 0.02f}, {R * 0.6f, R * 0.56f},
                                Color(0.85f, 0.92f, 1.f, 0.25f), {}, {}, {}, 0.03f});
    puppet->mouth = part(head, "Mouth", {Shape::Mouth, {0, hc - R * 0.45f}, {R * 0.5f, R * 0.36f}, Hex(0x7A2B34),
                                         Hex(0xF2727F), {0.6f, 0, 0, 0}});
    part(head, "Hair", {Shape::Fringe, {0, hc + R * 0.12f}, {R * 2.14f, R * 2.0f}, k.hair, {},
                        {k.bun ? 0.42f : 0.36f, 0.12f, 0.5f, 1.2f}});
    // Height of the brows above the head joint, 0.4 + 0.2 = 0.6. It places both joints and is
    // handed to the puppet as their rest height, so the two cannot drift apart.
    const float browY = hc + R * 0.4f;
    GameObject* browL = group("BrowL", head, {-R * 0.36f, browY});
    GameObject* browR = group("BrowR", head, {R * 0.36f, browY});
    for (GameObject* b : {browL, browR})
        part(b, "Brow", {Shape::Brow, {0, 0}, {R * 0.4f, R * 0.15f}, k.hair, {}, {-0.4f, 0, 0, 0}, {}, 0.f});
    puppet->browL = browL->transform();
    puppet->browR = browR->transform();
    puppet->browRestY = browY;

    // Has to be on the same object as the puppet, because the clips address the channels with an
    // empty path.
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(TeacherController());
    auto* teacher = root->AddComponent<Teacher>();
    teacher->TeacherRange = k.range;
    return teacher;
}

// ---- the sequences ----

using Op = UI::GuideCall::Op;
// Short forms for the calls of a sequence: the text goes in the second field, the seconds in the
// third, and the one that does not apply stays empty or zero.
UI::GuideCall Say(const char* text) {
    return {Op::TypeText, text, 0};
}
UI::GuideCall Wait(float seconds) {
    return {Op::WaitTime, "", seconds};
}
// Each sequence below ends with one of these two. Done closes the ordinary ones; DoneByOther
// closes the two that ask for a tap on Undo or Shuffle, an action outside the pop-up.
const UI::GuideCall Done{Op::WaitQuit, "", 0};
const UI::GuideCall DoneByOther{Op::WaitQuitByOtherOp, "", 0};

// A sequence is a list of steps and a step a list of calls. The inner braces matter: a closing
// call shares the braces of the last line, so it belongs to that step and is not a step of its
// own.
void AuthorSequences(UI::GuideInfoPop& pop) {
    // The gender choice is a step of its own between the question and the greeting, so the
    // greeting comes after it in the sequence.
    pop.GuideGender = {{Wait(0.4f)},
                       {Say("Hello there! I'm your teacher, and I'll show you how it all works.")},
                       {Say("First things first: are you a boy or a girl?")},
                       {{Op::OpenGenderSelect, "", 0}},
                       {Say("Lovely to meet you! Now let's pour some water."), Done}};
    pop.GuideLevel1 = {{Wait(0.2f)}, {Say("Well done! Now tap the other bottle to pour the water in."), Done}};
    // The doubled backslash stores a backslash and an n as two characters in the string, unlike
    // the real line break in the level 2 hint of BuildScene.
    pop.GuideLevel2 = {{Wait(0.3f)},
                       {Say("Water pours only onto\\nits own colour...")},
                       {Say("...or into an empty bottle.\\nOne colour per bottle!"), Done}};
    pop.GuidePropRetract = {{Wait(0.3f)},
                            {Say("Meet Undo! It takes back your last pour.")},
                            {Say("Made a slip? Tap Undo and try again."), Done}};
    pop.GuidePropRetractUse = {{Wait(0.3f)}, {Say("Oops! Not that one?\\nTap Undo to take it back."), DoneByOther}};
    pop.GuidePropShuffle = {{Wait(0.3f)},
                            {Say("Meet Shuffle! It mixes up the water in a bottle.")},
                            {Say("Stuck? Lift a bottle and give it a shuffle."), Done}};
    pop.GuidePropShuffleUse = {{Wait(0.3f)}, {Say("Now tap Shuffle to mix\\nup the lifted bottle!"), DoneByOther}};
    pop.GuideNewRole = {{Wait(0.3f)},
                        {{Op::TypeGrowUpText, "", 0}},
                        {Say("A new school and new friends. Keep it up!"), Done}};
    // The same grown-up text as for a new role, but here it is the last line, so it carries the
    // closing call.
    pop.GuideNewDressUp = {{Wait(0.3f)}, {Say("Look at you, all grown up!")}, {{Op::TypeGrowUpText, "", 0}, Done}};
    pop.GuideNewTheme = {{Wait(0.3f)}, {{Op::TypeNewThemeText, "", 0}, Done}};
}

// ---- the pop-up ----

constexpr float HumanX = 130, TextX = 460;  // anchored x of the figure and the box from the left edge
// With the pivot at the bottom middle, the box spans 220 to 700 across. The figure's 240 wide rect
// ends at 250, so the two overlap by 30 units.
constexpr glm::vec2 BoxSize{480, 212};

// Fades only the alpha, over a quarter of a second, of the image on the object that plays the
// clip; the backdrop's colour is left alone.
std::shared_ptr<engine::AnimationClip> MaskClip(const char* name, float from, float to) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->SetLength(0.25f);
    clip->SetCurve("", "color.a", engine::Curve::EaseInOut(0, from, 0.25f, to));
    return clip;
}

}  // namespace

// Builds from back to front: backdrop, figure, then speech box. The view's fields are filled along
// the way, and the sequences are written last.
GameObject* GuideViews::GuidePop(GameObject* parent) {
    RectTransform* root = UiStyle::Rect(parent, "GuidePop", {engine::Input::ReferenceWidth, engine::Input::ReferenceHeight});
    root->StretchOverParent();
    auto* pop = root->gameObject()->AddComponent<UI::GuideInfoPop>();
    // No enter or exit clip is made for the root; the backdrop has its own pair of fades instead.
    pop->HasEnterAnim = pop->HasExitAnim = false;

    // The backdrop takes every tap that misses the box, even at alpha 0; the catcher on the root hears
    // the taps on anything of the pop-up.
    engine::Image* mask = UiStyle::Image(root, "MaskBg", "", Color(0, 0, 0, 0.5f), {0, 0});
    mask->rectTransform()->StretchOverParent();
    mask->raycastTarget = true;
    pop->MaskBg = mask;
    // The backdrop's built alpha, the end of the fade-in and the start of the fade-out are all
    // 0.5. Change them together or the backdrop jumps when a fade begins or ends.
    auto* maskAnim = mask->gameObject()->AddComponent<engine::Animation>();
    maskAnim->AddClip(MaskClip("MaskFadeIn", 0, 0.5f));
    maskAnim->AddClip(MaskClip("MaskFadeOut", 0.5f, 0));
    pop->MaskAnim = maskAnim;

    // Low: between the bottles and the prop buttons; high: over the chalkboard, above even a lifted
    // bottle of the back row.
    pop->HumanDownYPos = 236;
    // Figure and box rise by the same 712 units (236 to 948, 256 to 968), which keeps the box 20
    // above the feet and the tail level with the teacher in both places.
    pop->HumanUpYPos = 948;
    pop->TextDownYPos = 256;
    pop->TextUpYPos = 968;

    RectTransform* human = RectAt(root, "HumanRect", {240, 300}, {0, 0}, {HumanX, pop->HumanDownYPos});
    // Makes the anchored y the height of the feet, which is what the up and down positions mean.
    // The box gets the same pivot for the same reason.
    human->pivot = {0.5f, 0};
    pop->HumanRect = human;
    pop->HumanAnim = human->gameObject()->AddComponent<engine::Animation>();
    ImageAt(human, "Floor", "glow", Alpha(UiStyle::Night, 0.3f), {200, 50}, {0.5f, 0}, {0, 0});

    RectTransform* box = RectAt(root, "GuideRect", BoxSize, {0, 0}, {TextX, pop->TextDownYPos});
    box->pivot = {0.5f, 0};
    pop->GuideRect = box;
    pop->GuideTextAnim = box->gameObject()->AddComponent<engine::Animation>();
    RectTransform* card = UiStyle::Panel(box, BoxSize);
    card->gameObject()->SetName("SpeechCard");
    card->StretchOverParent();
    // The speech bubble's tail towards the teacher.
    ImageAt(box, "Tail", "play", UiStyle::Cream, {56, 56}, {0, 0.5f}, {-18, -40})
        ->gameObject()->transform()->SetLocalEulerAngles({0, 0, 180});
    engine::Text* speech = LabelAt(box, "Speech", "", 30, UiStyle::Ink, {0.5f, 0.5f}, {0, 6});
    // Wrapping needs a fixed width, set below: 480 - 70 = 410, which leaves 35 free on each side
    // of the box.
    speech->wrap = true;
    speech->alignment = engine::TextAnchor::MiddleLeft;
    speech->rectTransform()->sizeDelta = {BoxSize.x - 70, BoxSize.y - 70};
    // Types into the speech label, which is why the label starts out empty.
    auto* writer = box->gameObject()->AddComponent<UI::Typewriter>();
    writer->Writer = speech;
    pop->Writer = writer;
    engine::Image* next = ImageAt(box, "NextBtnGo", "arrow_right", UiStyle::Amber, {48, 48}, {1, 0}, {-40, 40});
    // Starts hidden, and the view gets the reference so that it can show the arrow later.
    next->gameObject()->SetActive(false);
    pop->NextBtnGo = next->gameObject();

    // All the teachers stand on the same spot and their titles share one place in the box, so only
    // one pair may be visible at a time.
    for (const TeacherLook& look : TeacherLooks()) {
        Teacher* t = BuildTeacher(human, look);
        // The joined name is a temporary that lives until the end of this statement, long enough
        // for the call but not for a pointer kept after it.
        RectTransform* title = InfoPill(box, (std::string(look.name) + "Title").c_str(), {200, 52}, {0, 1}, {120, 4});
        TitleAt(title, "Text", look.title, 26, UiStyle::White, {0.5f, 0.5f}, {0, 0});
        t->TitleGo = title->gameObject();
        pop->AllTeacher.emplace_back(t);
    }
    root->gameObject()->AddComponent<UI::GuideClickDetect>();
    AuthorSequences(*pop);
    return root->gameObject();
}

// ---- the scene's pointers ----

namespace {
// The canvas point over bottle i of a table of count bottles (the layout is fixed by the count).
glm::vec2 OverBottle(UIManager& ui, RectTransform* canvasRect, int count, int i) {
    // Goes from the bottle's place in the world to the screen and on to the canvas. The result is
    // a snapshot: if the camera or the canvas size changes later, the pointer does not follow.
    engine::Camera* cam = engine::Camera::Main();
    const std::vector<glm::vec3> layout = GlobalRef::Instance()->Layout.GetBottleLayout(count);
    // Without a camera, or with an index past the layout, the point falls back to the anchor. A
    // negative index is not caught here, so i must be 0 or more.
    if (!cam || i >= static_cast<int>(layout.size())) return {0, 0};
    // Lifts the point from the bottle's position to its top, so the pointer marks the neck.
    const glm::vec3 top = layout[static_cast<std::size_t>(i)] + glm::vec3(0, TuningValues::BottleHeight, 0);
    const glm::vec3 screen = cam->WorldToScreenPoint(top);
    return ui.GetRectAnchoredPos(glm::vec2(screen.x, screen.y), canvasRect);
}

// Anchored to the canvas middle, so the point passed in must be measured from there too.
GameObject* Pointer(RectTransform* parent, const char* name, glm::vec2 at) {
    RectTransform* rt = RectAt(parent, name, {120, 160}, {0.5f, 0.5f}, at);
    // Hung from the rect's lower edge, so the ring lies below the given point, over the bottle,
    // while the arrow stays above it.
    ImageAt(rt, "Ring", "circle", Alpha(UiStyle::White, 0.4f), {110, 110}, {0.5f, 0}, {0, -40});
    engine::Image* arrow = ImageAt(rt, "Arrow", "play", UiStyle::Gold, {84, 84}, {0.5f, 0.5f}, {0, 60});
    // The play symbol points right; a quarter turn clockwise aims it down at the bottle.
    arrow->gameObject()->transform()->SetLocalEulerAngles({0, 0, -90});
    // A gentle bob draws the eye.
    auto clip = std::make_shared<engine::AnimationClip>("Bob");
    clip->SetLength(1.f);
    clip->wrapMode = engine::ClipWrap::Loop;
    // Finds the arrow by its child name, so the two strings must match. The keys start and end at
    // 60, the arrow's built height, and peak at 84, so the loop has no jump.
    clip->SetCurve("Arrow", "anchoredPosition.y", engine::Curve({{0, 60, 0, 0}, {0.5f, 84, 0, 0}, {1, 60, 0, 0}}));
    auto* anim = rt->gameObject()->AddComponent<engine::Animation>();
    anim->AddClip(clip);
    // The bob starts without a call from the guide; the default clip is found by name and must
    // match the clip's own.
    anim->playAutomatically = true;
    anim->defaultClip = "Bob";
    return rt->gameObject();
}
}  // namespace

GuideController* GuideViews::BuildScene(UIManager& ui) {
    GuideController* guide = GuideController::Instance();
    // Comes before the canvas check, so the guide is connected to the pop-up even when the early
    // return below leaves the pointers unset.
    UI::GuideInfoPop::ConnectGuide(*guide);
    engine::Canvas* canvas = ui.GetRootCanvas(UIData::BaseDepth + 21);
    auto* canvasRect = dynamic_cast<RectTransform*>(canvas->transform());
    if (!canvasRect) return guide;

    // Level 1 is three bottles; the lesson pours the right-hand one into the left-hand one.
    RectTransform* level1 = Stretched(canvasRect, "GuideLevel1Root");
    // Bottles 0 and 2 of three are the outer ones; the middle one gets no pointer.
    const glm::vec2 left = OverBottle(ui, level1, 3, 0), right = OverBottle(ui, level1, 3, 2);
    guide->GuideLevel1Root = level1->gameObject();
    guide->ClickLeftGo = Pointer(level1, "ClickLeftGo", left);
    guide->ClickRightGo = Pointer(level1, "ClickRightGo", right);
    // Centred across the canvas but placed from the right pointer's height, so it stays 110 above
    // that point if the table's layout changes.
    RectTransform* transfer = InfoPill(level1, "TransferGo", {420, 76}, {0.5f, 0.5f}, {0, right.y + 110});
    TitleAt(transfer, "Text", "Tap a bottle to lift it", 30, UiStyle::White, {0.5f, 0.5f}, {0, 0});
    guide->TransferGo = transfer->gameObject();
    // Built in full and then hidden; the guide holds the root and can show the pointers together
    // by activating it. The level 2 root works the same way.
    level1->gameObject()->SetActive(false);

    RectTransform* level2 = Stretched(canvasRect, "GuideLevel2Root");
    // Between the character and the bottles.
    RectTransform* hint = InfoPill(level2, "Hint", {520, 100}, {0.5f, 1}, {0, -470});
    engine::Text* text = TitleAt(hint, "Text", "Pour onto the same colour,\nor into an empty bottle.", 28,
                                 UiStyle::White, {0.5f, 0.5f}, {0, 0});
    // Fits the two lines into the 520 by 100 pill, with 20 free at each side and 5 above and
    // below.
    text->rectTransform()->sizeDelta = {480, 90};
    guide->GuideLevel2Root = level2->gameObject();
    level2->gameObject()->SetActive(false);
    return guide;
}

// ---- registration ----

void GuideViews::Register() {
    // Ties the pop-up's UIInfo entry to its builder, so opening that entry makes a fresh pop-up
    // through GuidePop. The scene's pointers are not registered: BuildScene makes them directly.
    RegisterViews({{&UIInfo::GuidePop(), &GuideViews::GuidePop}});
}
