// The character component: reactions as animator triggers, the eye tween, the two looks and the
// framing of its host rectangle.
#include "meta/Role.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Shader.h"
#include "kit/MathHelpers.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "meta/RoleCanvas.h"
#include "puzzle/GlobalRef.h"

// Hashed once and shared by all characters. The strings must match the parameter names in both
// animator controllers, GameAnim and UIAnim, since the same triggers are sent whichever is set.
const std::int32_t Role::HappyID = engine::Animator::StringToHash("Happy");
const std::int32_t Role::SadID = engine::Animator::StringToHash("Sad");
const std::int32_t Role::CelebrateID = engine::Animator::StringToHash("Celebrate");
const std::int32_t Role::PullID = engine::Animator::StringToHash("Pull");
const std::int32_t Role::SelectedID = engine::Animator::StringToHash("Selected");
const std::int32_t Role::CancelSelectID = engine::Animator::StringToHash("CancelSelect");
const std::int32_t Role::IsThinkingID = engine::Animator::StringToHash("IsThinking");
const std::int32_t Role::LookAtID = engine::Animator::StringToHash("LookAt");
const std::int32_t Role::BlendID = engine::Animator::StringToHash("Blend");
const std::int32_t Role::ThinkDirID = engine::Animator::StringToHash("ThinkDir");

namespace {
// A rectangle's offsets from its anchors' corners, as the editor shows them.
glm::vec2 OffsetMin(const engine::RectTransform& r) {
    // For example, position 10, size 100 and pivot 0.5 give a minimum of 10 - 50 = -40; OffsetMax
    // gives 10 + 50 = 60.
    return r.anchoredPosition - r.sizeDelta * r.pivot;
}
glm::vec2 OffsetMax(const engine::RectTransform& r) {
    return r.anchoredPosition + r.sizeDelta * (glm::vec2(1.f) - r.pivot);
}
void SetOffsets(engine::RectTransform& r, glm::vec2 min, glm::vec2 max) {
    // The inverse of the two functions above: -40 and 60 give size 100, then position -40 + 50 =
    // 10 at pivot 0.5. The size must be set first because the position is computed from it.
    r.sizeDelta = max - min;
    r.anchoredPosition = min + r.sizeDelta * r.pivot;
}
}  // namespace

engine::Animator* Role::animator() {
    // The flag keeps a model without an animator from being searched on every call. It also makes
    // the first answer final, so the model must be in place before anything asks for its animator.
    if (!animator_ && !searchedAnimator_) {
        searchedAnimator_ = true;
        animator_ = gameObject()->GetComponentInChildren<engine::Animator>(true);
    }
    return animator_.Get();
}

void Role::Awake() {
    lookAtTween.OnUpdate([this](const float& value, float) {
        if (engine::Animator* a = animator()) a->SetFloat(LookAtID, value);
    });
    // A curve with no keys reads 0 everywhere and would freeze the eyes: linear stands in for it.
    const engine::Curve& curve = GlobalRef::Instance()->CharacterLookAtCurve;
    if (curve.KeyCount() > 0) lookAtTween.SetCurve(curve);
}

void Role::OnEnable() {
    // Kept in members because OnDisable must hand the messenger the same callbacks that were added
    // here.
    onThink_ = Callback<>::Bind(this, &Role::EnterThinkState);
    onAction_ = Callback<>::Bind(this, &Role::OnRoleAction);
    Messenger::AddListener(MsgType::RoleThink, onThink_);
    Messenger::AddListener(MsgType::RoleAction, onAction_);
    listening_ = true;
}

void Role::OnDisable() {
    // Removes the listeners only if OnEnable added them, and only once.
    if (!listening_) return;
    listening_ = false;
    Messenger::RemoveListener(MsgType::RoleThink, onThink_);
    Messenger::RemoveListener(MsgType::RoleAction, onAction_);
}

void Role::Update() {
    lookAtTween.TweenUpdate(engine::Time::DeltaTime());
}

void Role::Trigger(std::int32_t id) {
    if (engine::Animator* a = animator()) a->SetTrigger(id);
}

void Role::Happy() {
    Trigger(HappyID);
}
void Role::Sad() {
    Trigger(SadID);
}
void Role::Pull() {
    Trigger(PullID);
}
void Role::Celebrate() {
    Trigger(CelebrateID);
}
void Role::Select() {
    Trigger(SelectedID);
}
void Role::CancelSelect() {
    Trigger(CancelSelectID);
}

void Role::DelayCelebrate(float delay) {
    DelayRun([this] { Celebrate(); }, delay);
}

float Role::CurrentLookAt() const {
    // The lookup caches its result, so it can't be const; nothing else is changed through the
    // cast.
    engine::Animator* a = const_cast<Role*>(this)->animator();
    return a ? a->GetFloat("LookAt") : LookAhead;
}

void Role::LookAt(float target, float duration) {
    // Starting from the animator's present value avoids a jump when the target changes midway:
    // eyes that have reached 0.8 on the way to 1 turn back from 0.8.
    lookAtTween.Play(CurrentLookAt(), target, duration);
}

void Role::SetLookAt(float rate) {
    // Writes past the tween. If the tween is still playing, its next update overwrites this value,
    // which is why Init pauses it first.
    if (engine::Animator* a = animator()) a->SetFloat(LookAtID, rate);
}

void Role::Think(bool needThink) {
    engine::Animator* a = animator();
    if (!a) return;
    a->SetBool(IsThinkingID, needThink);
    // A new random blend is drawn only on entering, so the pose varies between thoughts but
    // doesn't shift while the character leaves one.
    if (needThink) a->SetFloat(BlendID, engine::Random::Value());
}

void Role::Init() {
    // A pooled character may come back in the middle of a thought or a glance, so each piece of
    // animator state is set again here.
    Think(false);
    if (engine::Animator* a = animator()) a->Play("Stand", 0);
    lookAtTween.Pause();
    // A draw of 0.3 gives 1, a draw of 0.8 gives 0. The side is chosen here and kept until the
    // next Init.
    ThinkDir = engine::Random::Value() <= 0.5f ? 1 : 0;
    if (engine::Animator* a = animator()) a->SetInteger(ThinkDirID, ThinkDir);
    SetLookAt(LookAhead);
}

void Role::Show(bool inGame) {
    // Read from the current parents, so the character must be placed before its look is switched.
    // Under a canvas of order 20 every part gets 20; with no canvas, 100.
    engine::Canvas* canvas = RoleCanvas::NearestParentCanvas(mTransform());
    sortingOrder_ = canvas ? canvas->sortingOrder : NoCanvasSortingOrder;
    for (RenderInfo& part : RoleRenders) {
        engine::RenderComponent* r = part.Target.Get();
        if (!r) continue;
        r->SetSharedMaterial(inGame ? part.GameMat : part.UIMat);
        OrvaneKit::SceneObjectExtension::SetLayer(r->gameObject(), inGame ? part.GameLayer : part.UILayer);
        r->sortingOrder = sortingOrder_;
    }
}

void Role::ChangeToGameShow() {
    Show(true);
}

void Role::ChangeToUIShow() {
    Show(false);
}

void Role::ChangeToGameAction() {
    // Without a controller for this look the animator keeps the one it has.
    if (engine::Animator* a = animator(); a && GameAnim) a->SetController(GameAnim);
}

void Role::ChangeToUIAction() {
    if (engine::Animator* a = animator(); a && UIAnim) a->SetController(UIAnim);
}

void Role::ChangeCoverColor(const engine::Color& color) {
    static const int coverId = engine::Shader::PropertyToID("_CoverColor");
    for (RenderInfo& part : RoleRenders) {
        // Goes through material(), not the shared material, because GameMat and UIMat may be used
        // by other characters, which must not be tinted too.
        if (engine::RenderComponent* r = part.Target.Get())
            if (engine::Material* m = r->material()) m->SetColor(coverId, color);
    }
}

void Role::SetPosition(engine::RectTransform* parent, const RoleAnchorPos& anchorPos) {
    if (!parent) {
        engine::Log::Warning("role position without a host");
        return;
    }
    // The framing goes to the host rectangle, not to the character. Whatever else hangs under that
    // host moves and scales with it.
    SetOffsets(*parent, anchorPos.HostOffsetMin, anchorPos.HostOffsetMax);
    parent->SetLocalRotation(anchorPos.HostRotate);
    parent->SetLocalScale(anchorPos.HostScale);
    // Attached without keeping the world pose, then reset, so the character takes its place and
    // size from the host alone, wherever it stood before.
    mTransform()->SetParent(parent, false);
    OrvaneKit::TransformExtension::Reset(mTransform());
}

void Role::Record(RoleAnchorPos& into) {
    auto* parent =
        mTransform()->Parent() ? dynamic_cast<engine::RectTransform*>(mTransform()->Parent()) : nullptr;
    // Also taken when the parent is a plain transform, since the cast then gives null. The record
    // keeps its old values.
    if (!parent) {
        engine::Log::Warning("select transform no parent");
        return;
    }
    // Stored in the same form SetPosition reads, so applying the record to a rectangle with the
    // same anchors and pivot gives the same framing.
    into.HostOffsetMin = OffsetMin(*parent);
    into.HostOffsetMax = OffsetMax(*parent);
    into.HostScale = parent->LocalScale();
    into.HostRotate = parent->LocalRotation();
}
