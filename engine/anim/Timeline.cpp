// The timeline asset and its player: each frame the clips the play head covers, then the callbacks it
// passed, then completion at the end.
#include "engine/anim/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Plays timed clips and callbacks from an asset that holds no progress of its own; the player's
// runs_, matched to the asset's items by index, carries it. Step moves the play head, serves the
// items, then the callbacks, then completion. Code called on the way may use Play or Stop, which
// raise serial_; Step compares it with the value it began with and leaves once they differ.
bool BadTime(float t) {
    return !std::isfinite(t) || t < 0;
}
}  // namespace

void TimelineAsset::AddClip(float start, float duration, std::shared_ptr<TimelineClip> clip) {
    if (BadTime(start) || BadTime(duration) || !clip) {
        Log::Warning("Timeline: clip at " + std::to_string(start) + " for " + std::to_string(duration) +
                     " s refused");
        return;
    }
    items_.push_back({start, duration, std::move(clip), nullptr});
}

void TimelineAsset::AddAnimation(float start, std::shared_ptr<const AnimationClip> clip, float duration) {
    if (BadTime(start) || !clip) {
        Log::Warning("Timeline: animation at " + std::to_string(start) + " refused");
        return;
    }
    // A negative, infinite or NaN duration falls back to the clip's own length.
    const float d = duration >= 0 && std::isfinite(duration) ? duration : clip->Length();
    items_.push_back({start, d, nullptr, std::move(clip)});
}

void TimelineAsset::AddCallback(float time, std::function<void(GameObject&)> fn) {
    if (BadTime(time) || !fn) {
        Log::Warning("Timeline: callback at " + std::to_string(time) + " refused");
        return;
    }
    // upper_bound keeps callbacks of equal time in the order they were added, and Step's early
    // break relies on the sorting.
    auto it = std::upper_bound(callbacks_.begin(), callbacks_.end(), time,
                               [](float t, const Callback& c) { return t < c.time; });
    callbacks_.insert(it, {time, std::move(fn)});
}

void TimelineAsset::AddMessage(float time, std::string method, std::string argument) {
    AddCallback(time, [method = std::move(method), argument = std::move(argument)](GameObject& owner) {
        owner.SendMessage(method, argument);
    });
}

float TimelineAsset::Duration() const {
    // A set duration wins even when shorter than the content; the play head then stops there and
    // later items are never started.
    if (duration_ >= 0) return duration_;
    float end = 0;
    for (const auto& i : items_) end = std::max(end, i.start + i.duration);
    for (const auto& c : callbacks_) end = std::max(end, c.time);
    return end;
}

void TimelineAsset::SetDuration(float seconds) {
    if (BadTime(seconds)) {
        Log::Warning("Timeline: duration " + std::to_string(seconds) + " refused");
        return;
    }
    duration_ = seconds;
}

void Timeline::Play() {
    if (!asset) {
        Log::Warning("Timeline: nothing to play on " +
                     (gameObject() ? gameObject()->Name() : std::string("?")));
        return;
    }
    // The running asset is kept apart from asset, so assigning asset during play has no effect
    // until the next Play.
    playing_asset_ = asset;
    runs_.assign(asset->Items().size(), Run{});
    time_ = 0;
    fromStart_ = true;
    playing_ = true;
    ++serial_;
}

void Timeline::Play(std::shared_ptr<const TimelineAsset> playAsset) {
    asset = std::move(playAsset);
    Play();
}

void Timeline::Stop() {
    playing_ = false;
    ++serial_;
}

void Timeline::Step(float dt) {
    // Written as a negated comparison so that NaN is refused along with negative steps.
    if (!playing_ || !playing_asset_ || !gameObject() || !(dt >= 0)) return;
    // Held here: a callback may play another asset on this player.
    std::shared_ptr<const TimelineAsset> playing = playing_asset_;
    GameObject& owner = *gameObject();
    const unsigned serial = serial_;
    const float duration = playing->Duration();
    const float from = time_;
    const float to = std::min(from + dt, duration);
    const bool includeFrom = fromStart_;
    // Stored before anything is called, so a Play from a callback is not overwritten by this step.
    time_ = to;
    fromStart_ = false;

    const auto& items = playing->Items();
    for (std::size_t i = 0; i < items.size() && serial_ == serial; ++i) {
        const auto& item = items[i];
        Run& run = runs_[i];
        if (run.phase == Phase::Ended || to < item.start) continue;
        // Capped, so the last update gets the full length: start 1, duration 2 and to 3.5 give 2,
        // not 2.5.
        const float local = std::min(to - item.start, item.duration);
        const bool startsNow = run.phase == Phase::Waiting;
        if (startsNow) {
            run.phase = Phase::Started;
            run.local = 0;
            if (item.animation) run.bound = BoundClip(item.animation, &owner);
            if (item.clip) item.clip->OnStart(owner);
            // A Play in OnStart has reassigned runs_, which leaves run dangling, so it must not be
            // touched after a serial change.
            if (serial_ != serial) return;
        }
        if (item.clip) item.clip->OnUpdate(owner, local);
        if (item.animation) {
            run.bound.Sample(item.animation->WrapTime(local));
            const float eventsTo = item.animation->wrapMode == ClipWrap::Loop
                                       ? local
                                       : std::min(local, item.animation->Length());
            item.animation->SendEvents(&owner, run.local, eventsTo, startsNow,
                                       [&] { return serial_ == serial; });
        }
        if (serial_ != serial) return;
        run.local = local;
        if (to >= item.start + item.duration) {
            run.phase = Phase::Ended;
            if (item.clip) item.clip->OnEnd(owner);
        }
    }
    for (const auto& c : playing->Callbacks()) {
        if (serial_ != serial) return;
        if (c.time > to) break;
        // Each step covers the times after from, up to and including to: with steps 0 to 0.5 to 1,
        // a callback at 0.5 fires in the first only. The first step of a play also takes its
        // start, or a callback at 0 would never fire.
        if (c.time < from || (c.time == from && !includeFrom)) continue;
        c.fn(owner);
    }
    if (serial_ != serial || to < duration) return;
    // Cleared before the completion call, so that a Play from inside it is not undone.
    playing_ = false;
    if (onComplete_) {
        auto done = onComplete_;  // a copy: it may set another
        done();
    }
}

void Timeline::OnEnable() {
    if (playOnEnable && asset) Play();
}

void Timeline::Update() {
    Step(unscaled_ ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
}

}  // namespace engine
