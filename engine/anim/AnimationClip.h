// A legacy animation clip: named curves that drive float properties of objects under a root, a length,
// a wrap mode and events that call a named method on the root's components at given times.
// Clips are plain data, built in code or from content; BoundClip ties one to a particular root.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/anim/Curve.h"

namespace engine {

class GameObject;

enum class ClipWrap { Once, Loop, ClampForever };

// Float properties a curve can drive, by name. Built in: "localPosition.x/y/z", "localScale.x/y/z",
// "localEulerAngles.z", "anchoredPosition.x/y" (rectangle transforms), "color.r/g/b/a" (the object's
// interface graphic). Other code registers its own ("MyComponent.amount", say).
class AnimationBindings {
public:
    // Writes value into the target object; the target is never null.
    using Setter = std::function<void(GameObject& target, float value)>;
    // Replaces any earlier setter under that name.
    static void Register(std::string property, Setter setter);
    static bool Has(std::string_view property);
    // A copy of the setter; empty when no such property is registered.
    static Setter Find(std::string_view property);
};

struct AnimationCurveBinding {
    std::string path;      // "" for the root itself, else "Child/Grandchild" under it
    std::string property;  // a name from AnimationBindings
    Curve curve;
};

struct AnimationEvent {
    float time = 0;      // seconds into the clip
    std::string method;  // sent with GameObject::SendMessage to the object that plays the clip
    std::string argument;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    ClipWrap wrapMode = ClipWrap::Once;

    // Seconds; unless set, the last key or event time of the clip.
    float Length() const;
    // A negative length (or NaN) is refused with a log line.
    void SetLength(float seconds);

    // Adds a curve, replacing one already on the same path and property.
    void SetCurve(std::string path, std::string property, Curve curve);
    const std::vector<AnimationCurveBinding>& Curves() const { return curves_; }
    // Events are kept in time order; events at the same time keep the order they were added in.
    void AddEvent(float time, std::string method, std::string argument = {});
    const std::vector<AnimationEvent>& Events() const { return events_; }

    // Where a play head `seconds` after the clip's start reads in the clip, after the wrap mode.
    float WrapTime(float seconds) const;

    // Samples every curve at clip time `time` into the objects under root (a one-off; players keep a
    // BoundClip instead). Missing objects and unknown properties are logged and skipped.
    void SampleAnimation(GameObject* root, float time) const;

    // Sends the events a play head passes moving from `from` to `to` seconds after the clip's start
    // (unwrapped, to >= from) to receiver: those in (from, to], or [from, to] when includeFrom. A looping
    // clip sends every event once per pass. keepGoing is asked after each event (an event may stop the
    // player or destroy its object); false ends the delivery.
    void SendEvents(GameObject* receiver, float from, float to, bool includeFrom,
                    const std::function<bool()>& keepGoing) const;

private:
    std::string name_;
    std::vector<AnimationCurveBinding> curves_;
    std::vector<AnimationEvent> events_;
    float length_ = -1;  // < 0: derived
};

// A clip's curves resolved against one root: the objects found by path and the setters by property,
// kept so a player samples every frame without looking anything up. Objects destroyed since are
// skipped.
class BoundClip {
public:
    BoundClip() = default;
    // Logs (once per bind) each path that finds no object and each property that is not registered;
    // a quiet bind (made ahead of need, whose objects may not exist yet) logs nothing.
    BoundClip(std::shared_ptr<const AnimationClip> clip, GameObject* root, bool quiet = false);

    const std::shared_ptr<const AnimationClip>& Clip() const { return clip_; }
    // Writes every curve's value at clip time `time`.
    void Sample(float time) const;
    // True while every curve found its object and setter and none of those objects has gone, so a
    // player may keep this binding instead of binding again.
    bool Complete() const;

private:
    struct Target {
        Ref<GameObject> object;
        AnimationBindings::Setter setter;
        std::size_t curve;  // index into the clip's curves, which may grow after binding
    };
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Target> targets_;
    std::size_t unresolved_ = 0;  // curves that found no object or setter when bound
};

}  // namespace engine
