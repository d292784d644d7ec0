// The legacy player: one clip at a time, pose first and events after, every frame.
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
// The shared log line for a name that Play or a time or speed setter cannot find.
void NoClip(const Animation& a, std::string_view name) {
    Log::Warning("Animation: no clip \"" + std::string(name) + "\" on " +
                 (a.gameObject() ? a.gameObject()->Name() : std::string("?")));
}
}  // namespace

Animation::State* Animation::Find(std::string_view name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

const Animation::State* Animation::Find(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) {
        Log::Warning("Animation: null clip \"" + name + "\" ignored");
        return;
    }
    if (name.empty()) name = clip->Name();
    // Replacing a clip rewinds it but keeps its speed and whether it is playing.
    if (State* s = Find(name)) {
        const bool wasPlaying = s->playing;
        s->clip = std::move(clip);
        s->time = 0;
        s->fromStart = true;
        // A playing clip is bound at once, because Step samples the binding without checking it.
        // An idle one waits for Play, which sees that the clips differ and binds then.
        s->bound = wasPlaying ? BoundClip(s->clip, gameObject()) : BoundClip{};
        return;
    }
    auto s = std::make_unique<State>();
    s->name = std::move(name);
    s->clip = std::move(clip);
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view name) {
    for (auto it = states_.begin(); it != states_.end(); ++it)
        if ((*it)->name == name) {
            states_.erase(it);
            // Tells a running event loop in Step to stop, as its clip may be the one just erased.
            ++playSerial_;
            return;
        }
}

AnimationClip* Animation::GetClip(std::string_view name) const {
    const State* s = Find(name);
    return s ? s->clip.get() : nullptr;
}

bool Animation::Play(std::string_view name) {
    State* state = Find(name);
    if (!state) {
        NoClip(*this, name);
        return false;
    }
    // The others are rewound, so switching back to one later starts it from 0.
    for (auto& s : states_)
        if (s.get() != state && s->playing) Finish(*s);
    // Playing a clip that already plays neither rewinds it nor sends its starting events again.
    if (!state->playing) {
        state->playing = true;
        state->fromStart = true;
    }
    // Bound again only when the hierarchy or the clip changed since it last played: a pose replayed
    // every frame (the home tabs) keeps its binding.
    if (state->bound.Clip() != state->clip || !state->bound.Complete())
        state->bound = BoundClip(state->clip, gameObject());
    ++playSerial_;
    state->bound.Sample(state->clip->WrapTime(state->time));
    return true;
}

// Leaves playSerial_ alone. Both Stop methods bump it themselves, while Step must not when a clip
// ends, or the clip's last events would be cut off.
void Animation::Finish(State& state) {
    state.playing = false;
    state.time = 0;
    state.fromStart = true;
}

void Animation::Stop() {
    for (auto& s : states_) Finish(*s);
    ++playSerial_;
}

void Animation::Stop(std::string_view name) {
    if (State* s = Find(name)) {
        Finish(*s);
        ++playSerial_;
    }
}

bool Animation::IsPlaying() const {
    for (const auto& s : states_)
        if (s->playing) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const {
    const State* s = Find(name);
    return s && s->playing;
}

std::string_view Animation::PlayingClip() const {
    for (const auto& s : states_)
        if (s->playing) return s->name;
    return {};
}

float Animation::NormalizedTime(std::string_view name) const {
    const State* s = Find(name);
    if (!s) return 0;
    const float length = s->clip->Length();
    // Not wrapped: 3 seconds into a 2 second clip gives 1.5. A clip of no length gives 0 instead
    // of dividing by it.
    return length > 0 ? s->time / length : 0;
}

void Animation::SetNormalizedTime(std::string_view name, float normalized) {
    State* s = Find(name);
    if (!s) return NoClip(*this, name);
    // SetTime does the checking, so a negative or non-finite fraction is refused there.
    SetTime(name, normalized * s->clip->Length());
}

float Animation::Time(std::string_view name) const {
    const State* s = Find(name);
    return s ? s->time : 0;
}

void Animation::SetTime(std::string_view name, float seconds) {
    State* s = Find(name);
    if (!s) return NoClip(*this, name);
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("Animation: time " + std::to_string(seconds) + " for \"" + s->name + "\" refused");
        return;
    }
    s->time = seconds;
    // Events exactly at the new time go out on the next step; those jumped over are not sent.
    s->fromStart = true;
    // An idle clip only remembers the time, and Play shows its pose.
    if (s->playing) s->bound.Sample(s->clip->WrapTime(s->time));
}

float Animation::Speed(std::string_view name) const {
    const State* s = Find(name);
    return s ? s->speed : 0;
}

void Animation::SetSpeed(std::string_view name, float speed) {
    State* s = Find(name);
    if (!s) return NoClip(*this, name);
    // Zero is allowed and holds the clip still while it counts as playing.
    if (!std::isfinite(speed) || speed < 0) {
        Log::Warning("Animation: speed " + std::to_string(speed) + " for \"" + s->name + "\" refused");
        return;
    }
    s->speed = speed;
}

void Animation::Sample() {
    for (auto& s : states_)
        if (s->playing) s->bound.Sample(s->clip->WrapTime(s->time));
}

// Samples the new pose, stores the new time, and only then sends the events between the old time
// and the new, so handlers see the object already posed.
void Animation::Step(float dt) {
    State* state = nullptr;
    for (auto& s : states_)
        if (s->playing) state = s.get();
    // Written as a negation so that a NaN dt is refused along with a negative one.
    if (!state || !(dt >= 0)) return;

    // Held here: an event may remove the clip from this player while its events are being sent.
    std::shared_ptr<const AnimationClip> clip = state->clip;
    const float length = clip->Length();
    const float from = state->time;
    const float to = from + dt * state->speed;
    const bool includeFrom = state->fromStart;
    state->bound.Sample(clip->WrapTime(to));
    state->time = to;
    state->fromStart = false;
    // A clip that plays once has ended before its last events run, so they may play it again.
    if (clip->wrapMode == ClipWrap::Once && to >= length) Finish(*state);

    // Clips that do not loop send nothing past their end: with length 1, a step from 0.9 to 1.1
    // sends events up to 1. If the time runs on, the next step ends before it begins and sends
    // none.
    const float eventsTo = clip->wrapMode == ClipWrap::Loop ? to : std::min(to, length);
    const unsigned serial = playSerial_;
    // The serial was read just before, so a Play, Stop or RemoveClip made by a handler ends the
    // sending.
    clip->SendEvents(gameObject(), from, eventsTo, includeFrom, [&] { return playSerial_ == serial; });
}

void Animation::OnEnable() {
    // Play does not rewind, so a clip still marked as playing carries on from its time.
    if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

void Animation::Update() {
    Step(unscaled_ ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
}

}  // namespace engine
