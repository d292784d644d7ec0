// The stock view clips and the two-trigger controller that plays them.
#include "ui/ViewAnims.h"

#include "engine/Input.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Curve.h"

namespace UI {
namespace {
// Builds the clips that move a view's root, and the controller that switches between them. Clip
// makes the common shell, which holds its last pose and fires the end event at its full length;
// Scale and Curved add the motion. The stock getters each build their clip once, on first call,
// and hand the same const instance to every caller. The enter flag picks the event, so an enter
// clip placed in the "Exit" state would report an opening.
std::shared_ptr<engine::AnimationClip> Clip(const char* name, bool enter) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->wrapMode = engine::ClipWrap::ClampForever;
    clip->SetLength(ViewAnims::Duration);
    clip->AddEvent(ViewAnims::Duration, enter ? "OnOpenAnimEnd" : "OnCloseAnimEnd");
    return clip;
}

std::shared_ptr<const engine::AnimationClip> Scale(const char* name, bool enter, float from, float to) {
    auto clip = Clip(name, enter);
    const auto curve = engine::Curve::EaseInOut(0, from, ViewAnims::Duration, to);
    // The empty path addresses the animated object itself; one curve on both axes keeps the scale
    // uniform.
    clip->SetCurve("", "localScale.x", curve);
    clip->SetCurve("", "localScale.y", curve);
    return clip;
}

std::shared_ptr<const engine::AnimationClip> Curved(const char* name, bool enter, const char* property,
                                                    float from, float to) {
    auto clip = Clip(name, enter);
    // The values are absolute and change evenly: FadeIn stands at alpha 0.5 after 0.125 s and
    // holds 1 from 0.25 s on.
    clip->SetCurve("", property, engine::Curve::Linear(0, from, ViewAnims::Duration, to));
    return clip;
}
}  // namespace

std::shared_ptr<engine::AnimatorController> ViewAnims::MakeController(
    std::shared_ptr<const engine::AnimationClip> enterClip,
    std::shared_ptr<const engine::AnimationClip> exitClip) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddTrigger("Enter");
    controller->AddTrigger("Exit");
    controller->AddState("Idle");
    controller->AddState("Enter", std::move(enterClip));
    controller->AddState("Exit", std::move(exitClip));
    // These two serve every change between different states, so an "Exit" trigger during the enter
    // clip leaves it without waiting for its end.
    controller->AddAnyStateTransition("Enter").If("Enter");
    controller->AddAnyStateTransition("Exit").If("Exit");
    // Transitions from any state skip the state they lead to: a view closed without its exit
    // animation still rests in "Enter", and its next opening must replay it.
    controller->AddTransition("Enter", "Enter").If("Enter");
    // The same need on the way out: a second "Exit" while the state still rests there would
    // otherwise play nothing, and the end event would not come.
    controller->AddTransition("Exit", "Exit").If("Exit");
    return controller;
}

std::shared_ptr<const engine::AnimationClip> ViewAnims::PopIn() {
    static const auto clip = Scale("PopIn", true, 0.8f, 1.f);
    return clip;
}

std::shared_ptr<const engine::AnimationClip> ViewAnims::PopOut() {
    static const auto clip = Scale("PopOut", false, 1.f, 0.8f);
    return clip;
}

std::shared_ptr<const engine::AnimationClip> ViewAnims::FadeIn() {
    static const auto clip = Curved("FadeIn", true, "color.a", 0.f, 1.f);
    return clip;
}

std::shared_ptr<const engine::AnimationClip> ViewAnims::FadeOut() {
    static const auto clip = Curved("FadeOut", false, "color.a", 1.f, 0.f);
    return clip;
}

std::shared_ptr<const engine::AnimationClip> ViewAnims::SlideUpIn() {
    static const auto clip =
        Curved("SlideUpIn", true, "anchoredPosition.y", -engine::Input::ReferenceHeight, 0.f);
    return clip;
}

std::shared_ptr<const engine::AnimationClip> ViewAnims::SlideDownOut() {
    static const auto clip =
        Curved("SlideDownOut", false, "anchoredPosition.y", 0.f, -engine::Input::ReferenceHeight);
    return clip;
}

std::shared_ptr<const engine::AnimationClip> ViewAnims::Empty(float length, bool enter) {
    // Made anew on each call because the length varies; Clip is not used since it fixes the length
    // at Duration.
    auto clip = std::make_shared<engine::AnimationClip>(enter ? "EnterEmpty" : "ExitEmpty");
    clip->wrapMode = engine::ClipWrap::ClampForever;
    clip->SetLength(length);
    clip->AddEvent(length, enter ? "OnOpenAnimEnd" : "OnCloseAnimEnd");
    return clip;
}

}  // namespace UI
