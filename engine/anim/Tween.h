// The tween package: eased moves of transforms, floats and colours, and sequences of them with
// intervals and callbacks, all advanced once a frame by Tweens::Update on the scaled, unscaled or a
// custom clock.
//
// Tween and Sequence are handles: small values that stay safe after their tween ended or was killed
// (a stale handle's calls do nothing and its queries read as "not active"). The tweens themselves live
// in a pool sized by Tweens::SetCapacity; once warm, starting and finishing tweens allocates nothing
// provided callbacks capture no more than two pointers (the standard function's small-buffer size).
// A tween whose target object (or linked object) is destroyed is killed without completing.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/anim/Curve.h"
#include "engine/anim/Easing.h"

namespace engine {

class Object;
class Transform;

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    Tween() = default;

    // Still in the pool: not yet finished (or finished with auto-kill off) and not killed.
    bool IsActive() const;
    // Active, not paused and not complete.
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played after the delay, over all loops.
    float Elapsed() const;
    // Seconds of one loop.
    float Duration() const;

    // The default ease is OutQuad for tweens and Linear for sequences (a sequence's ease bends its
    // whole timeline).
    Tween& SetEase(Ease ease);
    // The curve maps progress 0..1 to eased progress; it is copied.
    Tween& SetEase(const Curve& curve);
    Tween& SetDelay(float seconds);
    // loops < 0: forever. Yoyo plays every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    // Off: the tween stays in the pool when complete, to be restarted (kill it when done with it).
    Tween& SetAutoKill(bool autoKill);
    // Real time instead of the scaled game clock.
    Tween& SetUnscaled(bool unscaled);
    // A further scale on the frame time, asked every frame (a bottle's own clock).
    Tween& SetTimeScaleSource(std::function<float()> source);
    // Kills the tween when that object is destroyed (for float tweens whose setter reaches into it).
    Tween& SetLink(Object* object);
    // Overrides the value captured when the tween starts.
    Tween& ChangeStartValue(float from);
    Tween& ChangeStartValue(const glm::vec3& from);
    Tween& ChangeStartValue(const Color& from);
    // New end value (and duration when >= 0); the start value is taken again when it next starts.
    Tween& ChangeEndValue(float to, float duration = -1);
    Tween& ChangeEndValue(const glm::vec3& to, float duration = -1);
    Tween& ChangeEndValue(const Color& to, float duration = -1);

    void Pause();
    void Play();
    // From the beginning (delay included), playing.
    void Restart();
    // With complete, jumps to the end and runs OnComplete first.
    void Kill(bool complete = false);

    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class Tweens;
    friend class Sequence;
    friend struct TweenPool;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0: never set
};

// A timeline of tweens, intervals and callbacks. Build it before it first plays; once it has started,
// or once it sits inside another sequence, it can no longer be changed. Tweens added to it are played
// by it, not on their own.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween tween);
    // Starts with the item appended or inserted last.
    Sequence& Join(Tween tween);
    Sequence& Insert(float at, Tween tween);
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

private:
    friend class Tweens;
    using Tween::Tween;
};

class Tweens {
public:
    // Moves in world space, local space, scale and local Euler angles (degrees; the short way round
    // each axis unless beyond360).
    static Tween Move(Transform* target, const glm::vec3& to, float duration);
    static Tween MoveLocal(Transform* target, const glm::vec3& to, float duration);
    static Tween Scale(Transform* target, const glm::vec3& to, float duration);
    static Tween RotateLocal(Transform* target, const glm::vec3& eulerTo, float duration,
                             bool beyond360 = false);
    // A float through getter and setter, or a float the caller keeps alive for the tween's life.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
    static Tween To(float& value, float to, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& to,
                    float duration);
    static Tween To(Color& value, const Color& to, float duration);
    // Calls onUpdate with the progress 0..1 (eased) every step: a tween of nothing but time.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    static Sequence NewSequence();

    // Advances every playing tween that is not inside a sequence: by scaledDt, or unscaledDt for
    // unscaled ones, times its custom scale. Tweens started during the call begin on the next one.
    static void Update(float scaledDt, float unscaledDt);

    // Reserves pooled tweens and sequences; past it the pool grows, with one log line each time.
    static void SetCapacity(int tweens, int sequences);
    // Kills every tween whose target or link is that object.
    static void KillTweensOf(const Object* object, bool complete = false);
    static void KillAll(bool complete = false);
    // Tweens and sequences in the pool now, nested ones included.
    static int ActiveCount();
};

}  // namespace engine
