// State machines of clips: a controller describes states, parameters and the transitions between them;
// an Animator component plays one on its object, sampling the current state's clip every frame and
// sending the clip's events to the object's components.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;  // compared with float and int parameters; unused for If / IfNot
};

// Taken (with no blend) when every condition holds and, with an exit time, once the state has played
// that far. Triggers among the conditions are consumed when it is taken.
struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // fraction of the state's clip, counted over all its loops

    // Builders, for chains such as AddTransition("Idle", "Open").If("Enter").ExitTime(0.5f).
    AnimatorTransition& If(std::string trigger_or_bool);
    AnimatorTransition& IfNot(std::string boolean);
    AnimatorTransition& Greater(std::string parameter, float threshold);
    AnimatorTransition& Less(std::string parameter, float threshold);
    AnimatorTransition& Equals(std::string parameter, int value);
    AnimatorTransition& NotEqual(std::string parameter, int value);
    AnimatorTransition& ExitTime(float normalized);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: a state that only waits
    float speed = 1;
    std::deque<AnimatorTransition> transitions;  // a deque, so builder references stay valid
};

struct AnimatorParameter {
    std::string name;
    std::int32_t id = 0;  // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // ints and bools (0 or 1) are held as floats
};

class AnimatorController {
public:
    void AddFloat(std::string name, float value = 0);
    void AddInt(std::string name, int value = 0);
    void AddBool(std::string name, bool value = false);
    void AddTrigger(std::string name);
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }

    // The first state added is the default one. A second state of the same name is refused (logged).
    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr,
                            float speed = 1);
    void SetDefaultState(std::string_view name);
    const std::string& DefaultState() const { return default_; }
    const AnimatorState* FindState(std::string_view name) const;
    const std::deque<AnimatorState>& States() const { return states_; }

    // From one state (which must exist by then), or from whatever state is current (tried first).
    AnimatorTransition& AddTransition(std::string_view from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to);
    const std::deque<AnimatorTransition>& AnyStateTransitions() const { return anyState_; }

private:
    void AddParameter(std::string name, AnimatorParameterType type, float value);
    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorState> states_;
    std::deque<AnimatorTransition> anyState_;
    AnimatorTransition discarded_;  // what a transition from an unknown state builds into
    std::string default_;
};

class Animator : public Component {
public:
    // A stable id for a parameter name, so callers may compute it once.
    static std::int32_t StringToHash(std::string_view name);

    // Takes the controller's parameters at their defaults; the default state is entered on the next
    // frame (or by Play). The controller is shared and must not change while it is in use.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    // Unknown names and parameters of another type are logged and ignored.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(std::int32_t id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(std::int32_t id);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(std::int32_t id, bool value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(std::int32_t id, float value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(std::int32_t id, int value);
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;  // set and not yet consumed
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // Enters the state at once at that fraction of its clip (enter callbacks run). False, logged, for
    // an unknown state.
    bool Play(std::string_view state, float normalizedTime = 0);
    // The current state; before the first frame, the state that will be entered. Empty without one.
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Time in the current state as a fraction of its clip's length (1 for a state without a clip).
    float CurrentNormalizedTime() const;

    // Called, in the order added, each time the named state is entered ("" for every state).
    void OnStateEnter(std::string state, std::function<void(std::string_view state)> callback);

    float speed = 1;  // multiplies every state's speed
    // Real time instead of the scaled game clock.
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }

    // Advances by dt seconds of its clock: the clip first, then at most one transition. Update calls it.
    void Step(float dt);

protected:
    void Update() override;

private:
    struct Value {
        const AnimatorParameter* parameter;
        float value;
    };
    Value* FindValue(std::int32_t id, AnimatorParameterType type, bool log);
    const Value* FindValue(std::string_view name) const;
    bool Holds(const AnimatorCondition& condition);
    bool Ready(const AnimatorTransition& t, float normalized);
    // False when its target state does not exist (logged once), so later transitions get their turn.
    bool Take(const AnimatorTransition& t);
    void Enter(const AnimatorState& state, float normalizedTime);
    void EnterPendingDefault();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    const AnimatorState* current_ = nullptr;
    bool pendingDefault_ = false;
    // Bindings of the states entered before, so a machine that comes back to a state (the character's
    // idle loops) binds it once instead of on every entry. Dropped with the controller.
    std::vector<std::pair<const AnimatorState*, BoundClip>> boundByState_;
    std::size_t bound_ = 0;  // the current state's entry in boundByState_, while current_ is set
    float time_ = 0;  // unwrapped seconds in the current state
    bool fromStart_ = true;
    unsigned serial_ = 0;  // bumped by every state change
    bool unscaled_ = false;
    // Shared so an entry can hold on to a callback while it runs (it may add callbacks and move the list)
    // without copying what the callback captured.
    std::vector<std::pair<std::string, std::shared_ptr<const std::function<void(std::string_view)>>>>
        enterCallbacks_;
    std::vector<std::string> warned_;  // names already logged as unknown, so a frame loop logs once
};

}  // namespace engine
