// The effects layer: cut transition, toasts and the pooled flights.
#include "ui/UIFXManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Templates.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "kit/BaseFX.h"
#include "kit/Pool.h"
#include "platform/AudioManager.h"
#include "ui/CashFX.h"
#include "ui/PropUnlockFX.h"
#include "ui/ToastFX.h"
#include "ui/UIManager.h"

namespace {
// The bottle-unlock burst's pool. The burst has no behaviour beyond its life time, so any pooled
// effect on the template's root will do.
class BottleUnlockBurstFactory : public OrvaneKit::Pool<BottleUnlockBurstFactory, OrvaneKit::BaseFX> {
public:
    std::string TemplatePath() const override { return "Fx/BottleUnlockFX"; }
};

// These names serve both to look a clip up on the player and to register it there.
constexpr const char* EnterClip = "Enter";
constexpr const char* ExitClip = "Exit";
}  // namespace

void UIFXManager::CutTo() {
    UIManager* ui = UIManager::Instance();
    if (ui->IsCutTo) return;
    // Checked before the flag is raised: the routine that lowers it again runs on this layer, so
    // raising it on an inactive one could leave it up.
    if (!gameObject()->ActiveInHierarchy()) {
        engine::Log::Warning("cut transition: the effects layer is inactive");
        return;
    }
    ui->IsCutTo = true;
    if (engine::GameObject* cover = CutToRoot.Get()) cover->SetActive(true);
    // Set before the routine starts, so that OnDisable knows there is a transition to end.
    cutRunning_ = true;
    StartRoutine(CutToRoutine());
}

// With the default durations the exit starts 1.2 s in and the transition ends at 2.2 s;
// CutToCoverTime falls at 1.1 s, in the middle of the hold.
engine::Routine UIFXManager::CutToRoutine() {
    PlayCutClip(true);
    AudioManager::Instance()->PlaySound(SoundType::WaveUp);
    co_await engine::WaitForSeconds{EnterAnimDuration + KeepAnimDuration};
    AudioManager::Instance()->PlaySound(SoundType::WaveDown);
    PlayCutClip(false);
    co_await engine::WaitForSeconds{ExitAnimDuration};
    EndCut();
}

// Reached from the routine's last step or from OnDisable, whichever comes first. The manager is
// looked up by its recorded instance and may be null here, as the layer can be disabled while the
// interface is being torn down.
void UIFXManager::EndCut() {
    cutRunning_ = false;
    if (engine::GameObject* cover = CutToRoot.Get()) cover->SetActive(false);
    if (UIManager* ui = UIManager::RecordedInstance()) ui->IsCutTo = false;
}

void UIFXManager::OnDisable() {
    // A transition cut short here would leave every view refusing input for good.
    if (cutRunning_) EndCut();
}

void UIFXManager::PlayCutClip(bool enter) {
    engine::Animation* anim = CutToAnim.Get();
    if (!anim) return;
    const char* name = enter ? EnterClip : ExitClip;
    // A reference, so that clearing it below marks the right one of the two flags.
    bool& first = enter ? isFirstPlayEnterAnim : isFirstPlayExitAnim;
    if (first || !anim->GetClip(name)) {
        // The cover rests 1.1 interface heights down, a tenth more than it needs to leave the
        // screen: for a height of 1000 that is -1100. Enter moves y from there to 0, exit from 0
        // back to it. The clip keeps this height and length, so later changes to the duration
        // fields don't reach a clip already built.
        const float low = -1.1f * UIManager::Instance()->UIHeight();
        const float length = enter ? EnterAnimDuration : ExitAnimDuration;
        auto clip = std::make_shared<engine::AnimationClip>(name);
        clip->SetCurve("", "anchoredPosition.y",
                       enter ? engine::Curve::EaseInOut(0, low, length, 0)
                             : engine::Curve::EaseInOut(0, 0, length, low));
        clip->SetLength(length);
        anim->AddClip(std::move(clip), name);
        first = false;
    }
    anim->Play(name);
}

void UIFXManager::Update() {
    if (DebugKeys && engine::Input::KeyDown("T")) CutTo();
}

void UIFXManager::ToastText(const std::string& text) {
    engine::Log::Debug("show toast " + text);
    // Dead entries go first, because the loop below uses each toast without a null check.
    std::erase_if(AllToast, [](const engine::Ref<ToastFX>& t) { return !t; });
    for (const auto& ref : AllToast) {
        ToastFX* toast = ref.Get();
        // A toast deactivates itself at the end of its life, so an active one is still on show and
        // must not have its text replaced.
        if (toast->gameObject()->ActiveSelf()) continue;
        toast->SetText(text);
        toast->gameObject()->SetActive(true);
        return;
    }
    // Reached when every copy is busy, so the list grows to the largest number of toasts shown at
    // once.
    engine::GameObject* go = engine::Templates::Instantiate(ToastTemplate, gameObject());
    ToastFX* toast = go ? go->GetComponent<ToastFX>() : nullptr;
    if (!toast) {
        // The copy is already parented to this layer and would stay there unused.
        if (go) engine::Object::Destroy(go);
        engine::Log::Warning("toast template has no toast: " + ToastTemplate);
        return;
    }
    toast->SetText(text);
    go->SetActive(true);
    AllToast.push_back(toast);
}

// A pooled copy may still carry the position, rotation and scale of its last use. Everything is
// reset before the effect starts, so callers must set their own placement after this, not before.
void UIFXManager::Adopt(engine::Component& fx) {
    engine::Transform* t = fx.transform();
    t->SetParent(transform(), false);
    t->SetLocalPosition(glm::vec3(0.f));
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    t->SetLocalScale(glm::vec3(1.f));
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
        rt->anchoredPosition = {0, 0};
        rt->ApplyLayout();
    }
}

// When no copy can be made, neither callback runs; a caller that depends on them has to check for
// null.
CashFX* UIFXManager::PlayCashEffect(glm::vec2 start, glm::vec2 target, float worldDistance, float duration,
                                    Callback firstFinish, Callback everyFinish, bool settlementMenu) {
    CashFX* fx = CashFXFactory::Instance()->NewFX();
    if (!fx) return nullptr;
    Adopt(*fx);
    fx->Play(start, target, worldDistance, duration, std::move(firstFinish), std::move(everyFinish),
             settlementMenu);
    return fx;
}

// onFinish is handed on to the flight or, without one, called before this returns, so callers must
// be ready for it to run during the call.
PropUnlockFX* UIFXManager::PlayPropUnlockEffect(glm::vec2 start, glm::vec2 target, float duration,
                                                Callback onFinish) {
    PropUnlockFX* fx = PropUnlockFxFactory::Instance()->NewFX();
    if (!fx) {
        // The caller waits on this to give the prop: give it without the show.
        if (onFinish) onFinish();
        return nullptr;
    }
    Adopt(*fx);
    fx->Play(start, target, duration, std::move(onFinish));
    return fx;
}

OrvaneKit::BaseFX* UIFXManager::PlayBottleUnlockEffect(glm::vec2 pos) {
    OrvaneKit::BaseFX* fx = BottleUnlockBurstFactory::Instance()->CreatePoolInstance();
    if (!fx) return nullptr;
    Adopt(*fx);
    // After Adopt, which zeroes the position, and before the particles restart, so the burst
    // starts at pos.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(fx->transform())) {
        rt->anchoredPosition = pos;
        rt->ApplyLayout();
    }
    // A parked copy played its burst the first time it woke; every hand-out bursts afresh.
    for (engine::ParticleSystem* ps : fx->gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        ps->Stop(true, false);
        ps->Play(false);
    }
    return fx;
}
