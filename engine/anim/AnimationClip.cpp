// Clip data, the property registry and the binding of a clip's curves to the objects under a root.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

using Setter = AnimationBindings::Setter;

// Reads the whole vector and writes it back with one axis changed, so curves on the other axes of
// the same object keep their values.
template <int Axis>
Setter LocalPositionSetter() {
    return [](GameObject& go, float v) {
        glm::vec3 p = go.transform()->LocalPosition();
        p[Axis] = v;
        go.transform()->SetLocalPosition(p);
    };
}

template <int Axis>
Setter LocalScaleSetter() {
    return [](GameObject& go, float v) {
        glm::vec3 s = go.transform()->LocalScale();
        s[Axis] = v;
        go.transform()->SetLocalScale(s);
    };
}

// Does nothing on an object whose transform is not a RectTransform.
template <int Axis>
Setter AnchoredPositionSetter() {
    return [](GameObject& go, float v) {
        if (auto* rt = dynamic_cast<RectTransform*>(go.transform())) rt->anchoredPosition[Axis] = v;
    };
}

// Does nothing without a Graphic. The binding still counts as resolved, since BoundClip checks
// only the path and the property name.
template <float Color::*Channel>
Setter ColorSetter() {
    return [](GameObject& go, float v) {
        if (auto* g = go.GetComponent<Graphic>()) g->color.*Channel = v;
    };
}

// Built on first use, so Register works even during static initialization. The transparent
// comparison lets a string_view be looked up without making a string.
std::map<std::string, Setter, std::less<>>& Registry() {
    static std::map<std::string, Setter, std::less<>> registry = [] {
        std::map<std::string, Setter, std::less<>> r;
        r["localPosition.x"] = LocalPositionSetter<0>();
        r["localPosition.y"] = LocalPositionSetter<1>();
        r["localPosition.z"] = LocalPositionSetter<2>();
        r["localScale.x"] = LocalScaleSetter<0>();
        r["localScale.y"] = LocalScaleSetter<1>();
        r["localScale.z"] = LocalScaleSetter<2>();
        r["localEulerAngles.z"] = [](GameObject& go, float v) {
            glm::vec3 e = go.transform()->LocalEulerAngles();
            e.z = v;
            go.transform()->SetLocalEulerAngles(e);
        };
        r["anchoredPosition.x"] = AnchoredPositionSetter<0>();
        r["anchoredPosition.y"] = AnchoredPositionSetter<1>();
        r["color.r"] = ColorSetter<&Color::r>();
        r["color.g"] = ColorSetter<&Color::g>();
        r["color.b"] = ColorSetter<&Color::b>();
        r["color.a"] = ColorSetter<&Color::a>();
        return r;
    }();
    return registry;
}

// An empty path means the root itself; null means no such object.
GameObject* FindUnder(GameObject* root, std::string_view path) {
    if (path.empty()) return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

void AnimationBindings::Register(std::string property, Setter setter) {
    if (!setter) {
        Log::Warning("AnimationBindings: empty setter for \"" + property + "\" ignored");
        return;
    }
    // Registering a known name replaces its setter. Clips already bound keep the copy they took.
    Registry()[std::move(property)] = std::move(setter);
}

bool AnimationBindings::Has(std::string_view property) {
    return Registry().find(property) != Registry().end();
}

Setter AnimationBindings::Find(std::string_view property) {
    auto it = Registry().find(property);
    // An empty setter means the property is unknown, so callers test it before calling.
    return it != Registry().end() ? it->second : Setter{};
}

// A length that was set wins, even zero. Otherwise it is the latest last key or event: curves
// ending at 1.5 and an event at 2 give 2.
float AnimationClip::Length() const {
    if (length_ >= 0) return length_;
    float end = 0;
    for (const auto& c : curves_)
        if (!c.curve.Empty()) end = std::max(end, c.curve.Keys().back().time);
    for (const auto& e : events_) end = std::max(end, e.time);
    return end;
}

void AnimationClip::SetLength(float seconds) {
    // The negated comparison refuses NaN as well as negative values.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        Log::Warning("AnimationClip " + name_ + ": length " + std::to_string(seconds) + " refused");
        return;
    }
    length_ = seconds;
}

// Path and property together identify a curve. Replacing one keeps its index, so existing bindings
// pick up the new curve; adding one makes them incomplete, and the next Play binds again.
void AnimationClip::SetCurve(std::string path, std::string property, Curve curve) {
    for (auto& c : curves_)
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    curves_.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(float time, std::string method, std::string argument) {
    if (!std::isfinite(time) || time < 0) {
        Log::Warning("AnimationClip " + name_ + ": event " + method + " at bad time " + std::to_string(time) +
                     " ignored");
        return;
    }
    // Keeps events in time order, which SendEvents relies on to stop early. An event with the same
    // time as others goes after them, so they are sent in the order added.
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, {time, std::move(method), std::move(argument)});
}

// With length 2, a looping clip maps 5 to 1 and exactly 2 to 0; the other modes clamp both to 2.
float AnimationClip::WrapTime(float seconds) const {
    const float length = Length();
    if (length <= 0) return 0;
    if (wrapMode == ClipWrap::Loop) {
        float t = std::fmod(seconds, length);
        // fmod keeps the sign of its input: for length 2, -0.5 stays -0.5 and becomes 1.5 here.
        return t < 0 ? t + length : t;
    }
    return std::clamp(seconds, 0.f, length);
}

// Looks up each object and setter on every call and skips what it cannot find without a log line.
// The time is used as given, not wrapped.
void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root) return;
    for (const auto& c : curves_) {
        GameObject* target = FindUnder(root, c.path);
        Setter setter = AnimationBindings::Find(c.property);
        if (target && setter) setter(*target, c.curve.Evaluate(time));
    }
}

// Sends events after from, up to and including to; one exactly at from goes out only with
// includeFrom, as the previous step has already sent it. Both times are unwrapped.
void AnimationClip::SendEvents(GameObject* receiver, float from, float to, bool includeFrom,
                               const std::function<bool()>& keepGoing) const {
    if (!receiver || events_.empty() || to < from) return;
    const float length = Length();
    const bool loops = wrapMode == ClipWrap::Loop && length > 0;
    long firstPass = 0, lastPass = 0;
    // For length 2, a step from 1.9 to 2.1 covers passes 0 and 1: an event at 1.95 is sent in the
    // first, and one at 0.05, placed at 2.05, in the second.
    if (loops) {
        firstPass = static_cast<long>(std::floor(from / length));
        lastPass = static_cast<long>(std::floor(to / length));
        // A frame hundreds of passes long is a stall, not a performance: its events would flood.
        constexpr long MaxPasses = 100;
        // Keeps the latest passes: a step from pass 0 to pass 500 starts at 400.
        if (lastPass - firstPass > MaxPasses) firstPass = lastPass - MaxPasses;
    }
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        const float base = loops ? static_cast<float>(pass) * length : 0.f;
        for (const auto& e : events_) {
            if (e.time > length) continue;  // past a shortened length: never reached
            const float at = base + e.time;
            // Ends this pass only; later events in it are later still.
            if (at > to) break;
            if (at < from || (at == from && !includeFrom)) continue;
            receiver->SendMessage(e.method, e.argument);
            // Asked after each event, so a handler that changes what is playing stops the rest.
            if (keepGoing && !keepGoing()) return;
        }
    }
}

// Resolves paths and setters once, so that Sample need not search on each frame. A curve that
// fails is counted and left out, and the others still play; quiet drops only the log lines.
BoundClip::BoundClip(std::shared_ptr<const AnimationClip> clip, GameObject* root, bool quiet)
    : clip_(std::move(clip)) {
    if (!clip_ || !root) return;
    const auto& curves = clip_->Curves();
    targets_.reserve(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const auto& c = curves[i];
        GameObject* target = FindUnder(root, c.path);
        if (!target) {
            if (!quiet)
                Log::Warning("AnimationClip " + clip_->Name() + ": no object at \"" + c.path + "\" under " +
                             root->Name());
            ++unresolved_;
            continue;
        }
        Setter setter = AnimationBindings::Find(c.property);
        if (!setter) {
            if (!quiet)
                Log::Warning("AnimationClip " + clip_->Name() + ": unknown property \"" + c.property + "\"");
            ++unresolved_;
            continue;
        }
        // The curve's index is kept, not a pointer, because adding curves may move them in memory.
        targets_.push_back({target, std::move(setter), i});
    }
}

// False once a target is gone or doomed, a curve failed to resolve, or the clip's curve count
// changed. Play then binds again.
bool BoundClip::Complete() const {
    if (!clip_ || unresolved_ != 0 || targets_.size() != clip_->Curves().size()) return false;
    for (const auto& t : targets_) {
        const GameObject* go = t.object.Get();
        if (!go || go->IsDestroyRequested()) return false;
    }
    return true;
}

void BoundClip::Sample(float time) const {
    if (!clip_) return;
    const auto& curves = clip_->Curves();
    for (const auto& t : targets_) {
        GameObject* go = t.object.Get();
        // Targets may die after binding, so each is checked on every sample, and the index is
        // checked against the clip's present curves.
        if (!go || go->IsDestroyRequested() || t.curve >= curves.size()) continue;
        t.setter(*go, curves[t.curve].curve.Evaluate(time));
    }
}

}  // namespace engine
