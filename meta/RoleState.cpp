// The idle timer's machine and what its states announce.
#include "meta/RoleState.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"

// Builds a three-state animator whose clips only measure time, and turns entering its later states
// into broadcasts. Awake installs the machine and the two enter callbacks; from then on the
// animator reaches Think and Confused by itself. RoleAction and ResetState both send it back to
// Play and broadcast the same RoleAction message, so a listener cannot tell them apart.
const std::int32_t RoleState::ActionID = engine::Animator::StringToHash("Action");

std::shared_ptr<engine::AnimatorController> RoleState::BuildIdleTimer(float thinkAfter, float confusedAfter) {
    // Empty clips of the waiting length: the machine moves on when one has played through.
    const auto wait = [](const char* name, float seconds) {
        auto clip = std::make_shared<engine::AnimationClip>(name);
        // A zero or negative wait becomes a hundredth of a second, so the clip still has a length
        // to play through.
        clip->SetLength(seconds > 0 ? seconds : 0.01f);
        return clip;
    };
    auto ac = std::make_shared<engine::AnimatorController>();
    ac->AddTrigger("Action");
    ac->AddState("Play", wait("Play", thinkAfter));
    ac->AddState("Think", wait("Think", confusedAfter));
    ac->AddState("Confused");
    ac->AddTransition("Play", "Think").ExitTime(1);
    // The waits add up: with 10 and 15 seconds, Confused comes 25 seconds after the last action.
    ac->AddTransition("Think", "Confused").ExitTime(1);
    // From each state itself, not from any state: an action during play must restart the wait too.
    for (const char* from : {"Play", "Think", "Confused"}) ac->AddTransition(from, "Play").If("Action");
    return ac;
}

void RoleState::Awake() {
    SingletonComponent::Awake();
    // With destruction already requested, no animator is added and no callback hooked.
    if (IsDestroyRequested()) return;
    if (!RoleStateMachine) {
        RoleStateMachine = gameObject()->AddComponent<engine::Animator>();
        RoleStateMachine->SetController(BuildIdleTimer(ThinkAfter, ConfusedAfter));
    }
    engine::Ref<RoleState> self = this;
    RoleStateMachine->OnStateEnter("Think", [self](std::string_view) {
        if (RoleState* s = self.Get()) s->OnEnterThinkState();
    });
    RoleStateMachine->OnStateEnter("Confused", [self](std::string_view) {
        if (RoleState* s = self.Get()) s->OnEnterConfusedState();
    });
}

void RoleState::ResetState() {
    // Plays the state directly instead of setting the trigger, so the wait restarts from 0
    // whichever state is current.
    if (RoleStateMachine) RoleStateMachine->Play("Play", 0);
    Messenger::Broadcast(MsgType::RoleAction);
    engine::Log::Debug("reset role state");
}

void RoleState::RoleAction() {
    if (RoleStateMachine) RoleStateMachine->SetTrigger(ActionID);
    Messenger::Broadcast(MsgType::RoleAction);
}

void RoleState::OnEnterThinkState() {
    engine::Log::Debug("on enter think state");
    Messenger::Broadcast(MsgType::RoleThink);
}

void RoleState::OnEnterConfusedState() {
    engine::Log::Debug("on enter confused state");
    Messenger::Broadcast(MsgType::RoleConfused);
}
