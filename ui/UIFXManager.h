// The interface's effects layer: the full-screen cut transition that hides every change of screen,
// short text toasts, and the pooled flights (coins to the counter, a prop to its button, the
// bottle-unlock burst), all parented to this layer's rectangle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/anim/Animation.h"
#include "kit/SingletonComponent.h"

class CashFX;
class PropUnlockFX;
class ToastFX;

namespace OrvaneKit {
class BaseFX;
}

class UIFXManager : public OrvaneKit::SingletonComponent<UIFXManager> {
public:
    // The key T starts a cut transition only with this on (the app sets it from its environment).
    static inline bool DebugKeys = false;

    // Registered template the toast copies are made from (the hidden template is one of them).
    std::string ToastTemplate = "Fx/ToastFX";
    // Every toast copy made so far; the first inactive one is reused.
    std::vector<engine::Ref<ToastFX>> AllToast;

    // The cover of the cut transition (inactive when idle) and the player that moves it.
    engine::Ref<engine::GameObject> CutToRoot;
    engine::Ref<engine::Animation> CutToAnim;
    float EnterAnimDuration = 1;       // seconds the cover takes to rise
    float KeepAnimDuration = 0.2f;     // seconds it holds over the whole screen
    float ExitAnimDuration = 1;        // seconds it takes to drain away
    bool isFirstPlayEnterAnim = true;  // until the "Enter" clip is built
    bool isFirstPlayExitAnim = true;   // until the "Exit" clip is built

    // Seconds from CutTo() until the screen is covered and half the hold has passed: when a caller
    // swaps screens.
    float CutToCoverTime() const { return EnterAnimDuration + 0.5f * KeepAnimDuration; }
    // Starts the cut transition, unless one is running.
    void CutTo();
    // Shows text in a toast for its life time (2 s).
    void ToastText(const std::string& text);

    using Callback = std::function<void()>;
    // Coins from start to target (points of this layer's rectangle space); see CashFX::Play. Null
    // when the coin template is missing.
    CashFX* PlayCashEffect(glm::vec2 start, glm::vec2 target, float worldDistance, float duration,
                           Callback firstFinish, Callback everyFinish, bool settlementMenu);
    // One prop icon from start to target in duration seconds; onFinish on arrival.
    PropUnlockFX* PlayPropUnlockEffect(glm::vec2 start, glm::vec2 target, float duration, Callback onFinish);
    // A bottle-unlock burst at pos (this layer's rectangle space).
    OrvaneKit::BaseFX* PlayBottleUnlockEffect(glm::vec2 pos);

protected:
    void Update() override;
    void OnDisable() override;

private:
    engine::Routine CutToRoutine();
    // The end of a transition: cover hidden, views take input again.
    void EndCut();
    // The clip under name, built on first need from the interface's height as it is then.
    void PlayCutClip(bool enter);
    // Parents a pooled effect to this layer with a fresh local transform.
    void Adopt(engine::Component& fx);

    bool cutRunning_ = false;
};
