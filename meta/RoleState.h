// The character's idle timer: a small state machine that goes from play to thinking after a wait and to
// confused after a longer one; every player action brings it back and tells the character and the
// in-level menu.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Object.h"
#include "kit/SingletonComponent.h"

namespace engine {
class Animator;
class AnimatorController;
}  // namespace engine

class RoleState : public OrvaneKit::SingletonComponent<RoleState> {
public:
    static const std::int32_t ActionID;
    // Seconds of game time without an action before the character thinks, and then before it is
    // confused.
    static constexpr float ThinkAfter = 10;
    static constexpr float ConfusedAfter = 15;

    // The timer; when the scene sets none, one with the waits above is made on this object.
    engine::Animator* RoleStateMachine = nullptr;

    // The state machine "Play" -> "Think" -> "Confused", each left on "Action" for "Play" again.
    static std::shared_ptr<engine::AnimatorController> BuildIdleTimer(float thinkAfter, float confusedAfter);

    // Back to the start of "Play"; broadcasts RoleAction.
    void ResetState();
    // The player acted: fires "Action" and broadcasts RoleAction.
    void RoleAction();

    void OnEnterPlayState() {}
    void OnExitPlayState() {}
    void OnEnterThinkState();
    void OnExitThinkState() {}
    void OnEnterConfusedState();
    void OnExitConfusedState() {}

protected:
    void Awake() override;
};
