// A simple timeline: an asset of clips placed at times (legacy animation clips or clips of the caller's
// own kind) and callbacks at times, and the player component that runs one on its object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

// A clip of the caller's own kind. The player calls OnStart when the play head reaches its start,
// OnUpdate every frame it covers (local seconds from its start, up to its duration), OnEnd once when
// the play head reaches its end. owner is the object that plays the timeline.
class TimelineClip {
public:
    virtual ~TimelineClip() = default;
    virtual void OnStart(GameObject& /*owner*/) {}
    virtual void OnUpdate(GameObject& /*owner*/, float /*localTime*/) {}
    virtual void OnEnd(GameObject& /*owner*/) {}
};

class TimelineAsset {
public:
    struct Item {
        float start = 0;
        float duration = 0;
        std::shared_ptr<TimelineClip> clip;              // a custom clip, or
        std::shared_ptr<const AnimationClip> animation;  // a legacy clip on the player's object
    };
    struct Callback {
        float time = 0;
        std::function<void(GameObject&)> fn;
    };

    // Negative start or duration, or a null clip, is refused with a log line.
    void AddClip(float start, float duration, std::shared_ptr<TimelineClip> clip);
    // Plays the legacy clip on the objects under the player's object from start, for the clip's length
    // (or duration when >= 0), sending its events to the player's object.
    void AddAnimation(float start, std::shared_ptr<const AnimationClip> clip, float duration = -1);
    // Called when the play head passes that time (once per play).
    void AddCallback(float time, std::function<void(GameObject& owner)> fn);
    // Sends the message to the player's object at that time (as an animation event would).
    void AddMessage(float time, std::string method, std::string argument = {});

    // The end of the last clip or callback, unless set.
    float Duration() const;
    void SetDuration(float seconds);

    const std::vector<Item>& Items() const { return items_; }
    const std::vector<Callback>& Callbacks() const { return callbacks_; }

private:
    std::vector<Item> items_;
    std::vector<Callback> callbacks_;  // in time order
    float duration_ = -1;
};

class Timeline : public Component {
public:
    // The asset played by Play() and, with playOnEnable, each time the component is enabled.
    std::shared_ptr<const TimelineAsset> asset;
    bool playOnEnable = false;

    // From the start. Playing again while playing restarts; clips already started are not ended.
    void Play();
    void Play(std::shared_ptr<const TimelineAsset> playAsset);
    // Stops where it is, without ending the clips or completing.
    void Stop();
    bool IsPlaying() const { return playing_; }
    float Time() const { return time_; }
    float Duration() const { return asset ? asset->Duration() : 0; }

    // Called each time a play reaches the end (not when stopped).
    void OnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); }
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }

    // Advances by dt seconds of its clock. Update calls it.
    void Step(float dt);

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::shared_ptr<const TimelineAsset> playing_asset_;
    enum class Phase : unsigned char { Waiting, Started, Ended };
    struct Run {
        Phase phase = Phase::Waiting;
        BoundClip bound;  // animation items only
        float local = 0;  // seconds into the item last frame
    };
    std::vector<Run> runs_;
    float time_ = 0;
    bool playing_ = false;
    bool fromStart_ = true;
    unsigned serial_ = 0;
    bool unscaled_ = false;
    std::function<void()> onComplete_;
};

}  // namespace engine
