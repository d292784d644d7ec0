// The legacy animation player: clips by name, one playing at a time, sampled every frame on the scaled
// or the real clock, with the clips' events sent to this object's components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

class Animation : public Component {
public:
    // The clip played when enabled with playAutomatically (empty: none).
    std::string defaultClip;
    bool playAutomatically = false;

    // Adds (or replaces) the clip under name; empty name: the clip's own name. The clip is shared.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    AnimationClip* GetClip(std::string_view name) const;
    int ClipCount() const { return static_cast<int>(states_.size()); }

    // Plays the clip from its current time (0 unless set, or when it last stopped or ended), stopping
    // any other; the pose at that time is applied at once. False, with a log line, for an unknown name.
    bool Play(std::string_view name);
    bool Play() { return Play(defaultClip); }
    // Stops every clip (or one) where it is and rewinds it; the pose stays as last sampled.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // The playing clip's name; empty when none.
    std::string_view PlayingClip() const;

    // Time as a fraction of the clip's length (past 1 for a looping clip on a later pass).
    float NormalizedTime(std::string_view name) const;
    void SetNormalizedTime(std::string_view name, float normalized);
    // Seconds since the clip's start, unwrapped.
    float Time(std::string_view name) const;
    void SetTime(std::string_view name, float seconds);
    // Multiplies the clock for that clip; negative speeds are refused with a log line.
    float Speed(std::string_view name) const;
    void SetSpeed(std::string_view name, float speed);

    // Real time instead of the scaled game clock (an interface that animates while the game is paused).
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }
    bool Unscaled() const { return unscaled_; }

    // Applies the playing clip's pose at its current time now.
    void Sample();
    // Advances the playing clip by dt seconds of its clock (before its speed). Update calls it.
    void Step(float dt);

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        BoundClip bound;
        float time = 0;  // unwrapped seconds since the clip's start
        float speed = 1;
        bool playing = false;
        bool fromStart = true;  // the next step includes events at its starting time
    };
    State* Find(std::string_view name);
    const State* Find(std::string_view name) const;
    void Finish(State& state);

    std::vector<std::unique_ptr<State>> states_;
    bool unscaled_ = false;
    unsigned playSerial_ = 0;  // bumped by every Play and Stop, so an event that changes play is noticed
};

}  // namespace engine
