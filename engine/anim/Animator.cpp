// Controller building and the animator's frame: play the state's clip, then take the first transition
// whose conditions hold.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

// The builders below append one condition and return the same transition, so calls chain. The
// conditions are ANDed: Ready stops at the first that fails.
AnimatorTransition& AnimatorTransition::If(std::string name) {
    conditions.push_back({AnimatorConditionMode::If, std::move(name), 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::IfNot(std::string name) {
    conditions.push_back({AnimatorConditionMode::IfNot, std::move(name), 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::Greater(std::string name, float threshold) {
    conditions.push_back({AnimatorConditionMode::Greater, std::move(name), threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::Less(std::string name, float threshold) {
    conditions.push_back({AnimatorConditionMode::Less, std::move(name), threshold});
    return *this;
}
// The value is kept as a float, like the int parameters it is compared with. Whole numbers up to
// 16777216 survive that exactly, so the equality test in Holds is reliable within that range.
AnimatorTransition& AnimatorTransition::Equals(std::string name, int value) {
    conditions.push_back({AnimatorConditionMode::Equals, std::move(name), static_cast<float>(value)});
    return *this;
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string name, int value) {
    conditions.push_back({AnimatorConditionMode::NotEqual, std::move(name), static_cast<float>(value)});
    return *this;
}
// A negative fraction becomes 0 (may leave at once); NaN or infinity becomes 1 (the end of the
// first pass). Values above 1 are kept, so 2.5 waits for two and a half passes.
AnimatorTransition& AnimatorTransition::ExitTime(float normalized) {
    hasExitTime = true;
    exitTime = std::isfinite(normalized) ? std::max(0.f, normalized) : 1.f;
    return *this;
}

// Parameters are told apart by hash, not by text, because Animator looks them up by id. A name
// whose hash is taken is refused and the first parameter keeps its type and default. The id must
// be computed before name is moved from.
void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float value) {
    const std::int32_t id = Animator::StringToHash(name);
    for (const auto& p : parameters_)
        if (p.id == id) {
            Log::Warning("AnimatorController: parameter \"" + name + "\" already exists");
            return;
        }
    parameters_.push_back({std::move(name), id, type, value});
}

void AnimatorController::AddFloat(std::string name, float value) {
    AddParameter(std::move(name), AnimatorParameterType::Float, value);
}
void AnimatorController::AddInt(std::string name, int value) {
    AddParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(value));
}
void AnimatorController::AddBool(std::string name, bool value) {
    AddParameter(std::move(name), AnimatorParameterType::Bool, value ? 1.f : 0.f);
}
void AnimatorController::AddTrigger(std::string name) {
    AddParameter(std::move(name), AnimatorParameterType::Trigger, 0);
}

// A duplicate name returns the existing state unchanged; the clip and speed passed in are dropped.
// The reference returned stays valid as more states are added, since a deque does not move its
// elements when it grows at the end.
AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                            float speed) {
    for (auto& s : states_)
        if (s.name == name) {
            Log::Warning("AnimatorController: state \"" + name + "\" already exists");
            return s;
        }
    if (!std::isfinite(speed) || speed < 0) {
        Log::Warning("AnimatorController: speed " + std::to_string(speed) + " of \"" + name + "\" set to 1");
        speed = 1;
    }
    // Must come before the push below, which moves name away.
    if (states_.empty()) default_ = name;
    states_.push_back({std::move(name), std::move(clip), speed, {}});
    return states_.back();
}

void AnimatorController::SetDefaultState(std::string_view name) {
    if (!FindState(name)) {
        Log::Warning("AnimatorController: no state \"" + std::string(name) + "\" to be the default");
        return;
    }
    default_ = name;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Only the source state is checked here. The target is looked up by name in Animator::Take, so a
// transition may name a state that is added later.
AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string to) {
    for (auto& s : states_)
        if (s.name == from) {
            s.transitions.push_back({});
            s.transitions.back().to = std::move(to);
            return s.transitions.back();
        }
    Log::Warning("AnimatorController: transition from unknown state \"" + std::string(from) + "\" dropped");
    // Reset on each use, so conditions chained onto one dropped transition do not pile up on the
    // next.
    discarded_ = {};
    return discarded_;
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) {
    anyState_.push_back({});
    anyState_.back().to = std::move(to);
    return anyState_.back();
}

std::int32_t Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;  // 32-bit FNV-1a
    // Read as unsigned char so bytes from 0x80 up are not sign-extended, which would give
    // different ids on platforms where char is signed. The multiplication wraps modulo 2^32, as
    // unsigned arithmetic guarantees.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

// Resets everything that points into the old controller: parameter values, current state and
// bindings. Enter callbacks and the list of names already warned about are kept. A null controller
// leaves the animator idle.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    current_ = nullptr;
    boundByState_.clear();
    // Tells a Step or an Enter still running further up the call stack that its state is gone, so
    // it stops instead of using it.
    ++serial_;
    pendingDefault_ = controller_ && controller_->FindState(controller_->DefaultState());
    if (!controller_) return;
    // Each value points at its parameter inside the controller, which controller_ keeps alive.
    // This is one reason the controller must not gain parameters while in use.
    for (const auto& p : controller_->Parameters()) values_.push_back({&p, p.defaultValue});
}

// Finds a value for writing, and only if its type matches. With log false a mismatch is an
// ordinary answer: Take uses that to pick triggers out of If conditions. The pointer is good until
// the next SetController, which empties values_.
Animator::Value* Animator::FindValue(std::int32_t id, AnimatorParameterType type, bool log) {
    for (auto& v : values_)
        if (v.parameter->id == id) {
            if (v.parameter->type == type) return &v;
            if (log)
                Log::Warning("Animator: parameter \"" + v.parameter->name + "\" is a " +
                             TypeName(v.parameter->type) + ", not a " + TypeName(type));
            return nullptr;
        }
    if (log)
        Log::Warning("Animator: no " + std::string(TypeName(type)) + " parameter with id " +
                     std::to_string(id) + " on " + (gameObject() ? gameObject()->Name() : std::string("?")));
    return nullptr;
}

// Lookup for reading: no type check and no log. The getters test the type themselves and return
// false or 0 on a mismatch.
const Animator::Value* Animator::FindValue(std::string_view name) const {
    const std::int32_t id = StringToHash(name);
    for (const auto& v : values_)
        if (v.parameter->id == id) return &v;
    return nullptr;
}

void Animator::SetTrigger(std::int32_t id) {
    if (Value* v = FindValue(id, AnimatorParameterType::Trigger, true)) v->value = 1;
}
void Animator::ResetTrigger(std::int32_t id) {
    if (Value* v = FindValue(id, AnimatorParameterType::Trigger, true)) v->value = 0;
}
void Animator::SetBool(std::int32_t id, bool value) {
    if (Value* v = FindValue(id, AnimatorParameterType::Bool, true)) v->value = value ? 1.f : 0.f;
}
void Animator::SetFloat(std::int32_t id, float value) {
    // A stored NaN would fail Greater and Less yet satisfy NotEqual, so non-finite values never
    // reach the conditions.
    if (!std::isfinite(value)) {
        Log::Warning("Animator: float " + std::to_string(value) + " refused");
        return;
    }
    if (Value* v = FindValue(id, AnimatorParameterType::Float, true)) v->value = value;
}
void Animator::SetInteger(std::int32_t id, int value) {
    if (Value* v = FindValue(id, AnimatorParameterType::Int, true)) v->value = static_cast<float>(value);
}

bool Animator::GetBool(std::string_view name) const {
    const Value* v = FindValue(name);
    return v && v->parameter->type == AnimatorParameterType::Bool && v->value != 0;
}
bool Animator::GetTrigger(std::string_view name) const {
    const Value* v = FindValue(name);
    return v && v->parameter->type == AnimatorParameterType::Trigger && v->value != 0;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = FindValue(name);
    return v && v->parameter->type == AnimatorParameterType::Float ? v->value : 0.f;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = FindValue(name);
    return v && v->parameter->type == AnimatorParameterType::Int ? static_cast<int>(v->value) : 0;
}

// Also restarts the state if it is already current. A negative or non-finite start time counts as
// 0.
bool Animator::Play(std::string_view name, float normalizedTime) {
    const AnimatorState* state = controller_ ? controller_->FindState(name) : nullptr;
    if (!state) {
        Log::Warning("Animator: no state \"" + std::string(name) + "\" on " +
                     (gameObject() ? gameObject()->Name() : std::string("?")));
        return false;
    }
    // Otherwise the next Step would enter the default state over this one.
    pendingDefault_ = false;
    Enter(*state, std::isfinite(normalizedTime) ? std::max(0.f, normalizedTime) : 0.f);
    return true;
}

std::string_view Animator::CurrentStateName() const {
    if (current_) return current_->name;
    if (pendingDefault_) return controller_->DefaultState();
    return {};
}

// Not wrapped: 3 seconds into a 2 second clip gives 1.5, whether or not the clip loops. A state
// with no clip or a zero-length one reports 1, so an exit time of 1 or less is met straight away.
float Animator::CurrentNormalizedTime() const {
    if (!current_) return 0;
    const float length = current_->clip ? current_->clip->Length() : 0;
    return length > 0 ? time_ / length : 1.f;
}

void Animator::OnStateEnter(std::string state, std::function<void(std::string_view)> callback) {
    if (callback)
        enterCallbacks_.emplace_back(
            std::move(state), std::make_shared<const std::function<void(std::string_view)>>(std::move(callback)));
}

// Makes the state current, binds its clip, poses the objects and then runs the callbacks.
// Callbacks come last because they may call Play or SetController, so everything they can read or
// replace has to be settled first.
void Animator::Enter(const AnimatorState& state, float normalizedTime) {
    current_ = &state;
    const float length = state.clip ? state.clip->Length() : 0;
    time_ = normalizedTime * length;
    // Lets the next Step include events lying exactly at the entry time, such as one at 0 seconds,
    // which a range open at its start would miss.
    fromStart_ = true;
    if (boundByState_.empty()) {
        // Every state is bound with the first entry (at load, as a rule), so a state first entered
        // later, in the middle of play, finds its binding made and allocates nothing. Quiet: an object
        // a state drives may come later; entering that state binds it again, and logs what is missing.
        const auto& states = controller_->States();
        boundByState_.reserve(states.size());
        // The state being entered is left out here so that the search below misses it and binds it
        // with logging on.
        for (const AnimatorState& s : states)
            if (&s != &state) boundByState_.emplace_back(&s, BoundClip(s.clip, gameObject(), true));
    }
    auto kept = std::find_if(boundByState_.begin(), boundByState_.end(),
                             [&](const auto& entry) { return entry.first == &state; });
    if (kept == boundByState_.end()) {
        boundByState_.emplace_back(&state, BoundClip(state.clip, gameObject()));
        kept = boundByState_.end() - 1;
    } else if (kept->second.Clip() != state.clip || !kept->second.Complete()) {
        // Bound again when an object was missing or has since been destroyed, or when the state's
        // clip is a different one.
        kept->second = BoundClip(state.clip, gameObject());
    }
    // Kept as an index because growth of the vector would invalidate a pointer. Entries are only
    // appended or all cleared, so the index holds until SetController.
    bound_ = static_cast<std::size_t>(kept - boundByState_.begin());
    // Poses the objects at once, so the new state shows on the frame of the transition and not one
    // Step later.
    if (state.clip) kept->second.Sample(state.clip->WrapTime(time_));
    const unsigned serial = ++serial_;
    // Callbacks added by a callback wait for the next entry; a callback that moves the machine on
    // ends this entry's calls.
    const std::size_t n = enterCallbacks_.size();
    for (std::size_t i = 0; i < n && serial_ == serial; ++i) {
        const auto& [name, fn] = enterCallbacks_[i];
        if (name.empty() || name == state.name) {
            const auto call = fn;  // held: the callback may add callbacks and move the list
            (*call)(state.name);
        }
    }
}

void Animator::EnterPendingDefault() {
    if (!pendingDefault_) return;
    // Cleared before Enter, since an enter callback may call SetController and set the flag again
    // for the new default.
    pendingDefault_ = false;
    if (const AnimatorState* s = controller_->FindState(controller_->DefaultState())) Enter(*s, 0);
}

// An unknown parameter fails the condition whatever its mode, so even IfNot and NotEqual do not
// hold on a missing name.
bool Animator::Holds(const AnimatorCondition& c) {
    const Value* v = FindValue(c.parameter);
    if (!v) {
        if (std::find(warned_.begin(), warned_.end(), c.parameter) == warned_.end()) {
            warned_.push_back(c.parameter);
            Log::Warning("Animator: a transition tests unknown parameter \"" + c.parameter + "\"");
        }
        return false;
    }
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v->value != 0;
        case AnimatorConditionMode::IfNot:
            return v->value == 0;
        case AnimatorConditionMode::Greater:
            return v->value > c.threshold;
        case AnimatorConditionMode::Less:
            return v->value < c.threshold;
        case AnimatorConditionMode::Equals:
            return v->value == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return v->value != c.threshold;
    }
    return false;
}

// The exit time is inclusive: with 0.5 on a 2 second clip, the transition is ready from 1 second
// on. Once passed, it stays met until the state is left or restarted.
bool Animator::Ready(const AnimatorTransition& t, float normalized) {
    // A transition with neither conditions nor exit time would fire every frame; it is never taken.
    if (t.conditions.empty() && !t.hasExitTime) return false;
    if (t.hasExitTime && normalized < t.exitTime) return false;
    for (const auto& c : t.conditions)
        if (!Holds(c)) return false;
    return true;
}

// The target is found before anything is consumed, so a transition to an unknown state leaves its
// triggers set for later ones.
bool Animator::Take(const AnimatorTransition& t) {
    const AnimatorState* target = controller_->FindState(t.to);
    if (!target) {
        if (std::find(warned_.begin(), warned_.end(), t.to) == warned_.end()) {
            warned_.push_back(t.to);
            Log::Warning("Animator: transition to unknown state \"" + t.to + "\" ignored");
        }
        return false;
    }
    for (const auto& c : t.conditions)
        if (c.mode == AnimatorConditionMode::If)
            if (Value* v = FindValue(StringToHash(c.parameter), AnimatorParameterType::Trigger, false))
                v->value = 0;
    // Runs after the triggers are cleared, so a trigger set again by an enter callback survives
    // for the next transition.
    Enter(*target, 0);
    return true;
}

void Animator::Step(float dt) {
    // Written as a negation so that NaN is refused along with negative steps. A dt of 0 goes
    // through: it samples and tests transitions without advancing.
    if (!controller_ || !(dt >= 0)) return;
    // A default state entered here also receives this step's dt, so it is already dt into its clip
    // when transitions are tested.
    EnterPendingDefault();
    if (!current_) return;

    const AnimatorState& state = *current_;
    const unsigned serial = serial_;
    if (state.clip) {
        // Held because an event may replace the controller, which could otherwise free the clip
        // while SendEvents is still walking it.
        std::shared_ptr<const AnimationClip> clip = state.clip;
        const float from = time_;
        const float to = from + dt * speed * state.speed;
        const bool includeFrom = fromStart_;
        // Stored before events go out, so a handler that asks for CurrentNormalizedTime sees the
        // new time.
        time_ = to;
        fromStart_ = false;
        boundByState_[bound_].second.Sample(clip->WrapTime(to));
        // time_ runs on past the end of a clip that does not loop, but its events stop at its
        // length. A looping clip passes the unwrapped time, so that SendEvents can count the
        // passes.
        const float eventsTo = clip->wrapMode == ClipWrap::Loop ? to : std::min(to, clip->Length());
        clip->SendEvents(gameObject(), from, eventsTo, includeFrom, [&] { return serial_ == serial; });
        if (serial_ != serial) return;  // an event moved the machine on
    }

    const float normalized = CurrentNormalizedTime();
    // Skipping the current state keeps a condition that stays true, such as a held bool, from
    // re-entering it on every Step. After a successful Take, return at once: its callbacks may
    // have replaced the controller that state and t live in.
    for (const auto& t : controller_->AnyStateTransitions())
        if (t.to != state.name && Ready(t, normalized) && Take(t)) return;
    // Here a transition back to the same state is allowed and restarts it.
    for (const auto& t : state.transitions)
        if (Ready(t, normalized) && Take(t)) return;
}

void Animator::Update() {
    Step(unscaled_ ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
}

}  // namespace engine
