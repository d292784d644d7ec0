// The tween pool and its per-frame step: tweens and sequences share one node type, handles find them
// by index and generation, and a killed node is only recycled once no callback can still be running.
//
// Sections: nodes and the pool, evaluation (Goto, sequences), handles, the manager.
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Runs tweens and sequences from one shared pool of reusable nodes. The Tweens functions take a
// node, fill it and hand out an index and generation, which the handle calls look up again.
// Tweens::Update advances the root nodes through Goto; a sequence goes on through Timeline and
// TimelineAt, which call Goto for its children. Killing is done in two steps: MarkDead makes the
// handles stale at once, and ReleasePending clears and frees the nodes when the outermost Guard
// ends. Once a node has passed its delay it is locked, and its delay, loops and items can no
// longer be edited.
enum class Kind {
    Position,
    LocalPosition,
    Scale,
    LocalEuler,
    FloatRef,
    FloatFn,
    ColorRef,
    ColorFn,
    Value,
    Timeline
};
// A node goes from Free to Live in Allocate, to Dead in MarkDead and back to Free in
// ReleasePending. While Dead it no longer resolves but still owns its callbacks and items, since
// one of them may be running.
enum class NodeState { Free, Live, Dead };

// One entry on a sequence's time line: either a child node, held by index and generation, or a
// callback. fired matters to callbacks alone and stops one from running again in the same loop.
struct Item {
    float at = 0;
    std::uint32_t index = 0, generation = 0;
    std::function<void()> callback;
    bool isCallback = false;
    bool fired = false;
};

// Nodes are reused, so a field keeps its old value until it is reset: Allocate resets the plain
// settings, ReleasePending drops the callbacks and items. A new field needs a place in one of the
// two. curve is left as it was, because useCurve decides whether it is read.
struct Node {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    NodeState state = NodeState::Free;
    bool isSequence = false;
    Kind kind = Kind::Value;

    // duration is one loop without the delay; pos counts from the start with the delay included.
    float duration = 0, delay = 0, pos = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    int lastLoop = 0;
    Ease ease = Ease::OutQuad;
    Curve curve;
    bool useCurve = false;
    bool playing = true, captured = false, completeFired = false, autoKill = true, unscaled = false;
    // nested nodes are moved by their sequence and skipped by Update. fromSet marks a start value
    // given by the caller, which Capture must not replace.
    bool nested = false, locked = false, fromSet = false, beyond360 = false;
    std::function<float()> scaleSource;
    std::function<void()> onUpdate, onComplete;
    // Kept apart from link, because a link whose object is gone and a link never set would both
    // read as null.
    bool hasLink = false;
    Ref<Object> link;

    Transform* transform = nullptr;
    float* floatRef = nullptr;
    Color* colorRef = nullptr;
    std::function<float()> getF;
    std::function<void(float)> setF;
    std::function<Color()> getC;
    std::function<void(Color)> setC;
    // end is the value asked for and to the one interpolated towards; they can differ for Euler
    // angles, where Capture picks the shorter way round.
    glm::vec4 from{0.f}, to{0.f}, end{0.f};

    std::vector<Item> items;
    float lastStart = 0;
};

glm::vec4 V4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
Color C4(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

constexpr float Forever = std::numeric_limits<float>::infinity();

}  // namespace

struct TweenPool {
    // Held by pointer so that a Node& stays valid when a callback creates tweens and the vector
    // grows.
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::uint32_t> freeTweens, freeSequences;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> active;  // roots, by index and generation
    std::vector<std::uint32_t> pending;                           // killed, to recycle
    int depth = 0;
    int live = 0;
    bool updating = false;

    static TweenPool& Get() {
        static TweenPool pool;
        return pool;
    }

    // Holds recycling back while callbacks may still be running.
    struct Guard {
        Guard() { ++Get().depth; }
        ~Guard() {
            TweenPool& p = Get();
            // Guards nest when a callback inside Update calls Kill; only the last one to end
            // recycles, when no caller up the stack still uses a node.
            if (--p.depth == 0) p.ReleasePending();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    // Null for a handle whose node has died, even if the node is in use again, as its generation
    // has moved on. Generations start at 1 and skip 0, so a handle with generation 0 never
    // resolves.
    Node* Resolve(std::uint32_t index, std::uint32_t generation) {
        if (index >= nodes.size()) return nullptr;
        Node* n = nodes[index].get();
        return n->generation == generation && n->state == NodeState::Live ? n : nullptr;
    }
    static Node* Of(const Tween& t) { return Get().Resolve(t.index_, t.generation_); }

    void Grow(bool sequence, int count) {
        for (int i = 0; i < count; ++i) {
            auto n = std::make_unique<Node>();
            n->isSequence = sequence;
            n->index = static_cast<std::uint32_t>(nodes.size());
            if (sequence) n->items.reserve(16);
            (sequence ? freeSequences : freeTweens).push_back(static_cast<std::uint32_t>(nodes.size()));
            nodes.push_back(std::move(n));
        }
        freeTweens.reserve(nodes.size());
        freeSequences.reserve(nodes.size());
        active.reserve(nodes.size());
        pending.reserve(nodes.size());
    }

    std::uint32_t Allocate(bool sequence) {
        auto& freeList = sequence ? freeSequences : freeTweens;
        if (freeList.empty()) {
            int have = 0;
            for (const auto& n : nodes) have += n->isSequence == sequence;
            // Grows by half, but at least by 8: 40 nodes get 20 more, 10 get 8.
            int more = std::max(8, have / 2);
            Log::Warning(sequence ? "tweens: sequence pool grown past its capacity"
                                  : "tweens: tween pool grown past its capacity");
            Grow(sequence, more);
        }
        std::uint32_t index = freeList.back();
        freeList.pop_back();
        Node& n = *nodes[index];
        n.state = NodeState::Live;
        n.kind = sequence ? Kind::Timeline : Kind::Value;
        n.duration = n.delay = n.pos = 0;
        n.loops = 1;
        n.loopType = LoopType::Restart;
        n.lastLoop = 0;
        // A sequence's ease bends the time of all its children, so it starts as Linear, which
        // TimelineAt skips.
        n.ease = sequence ? Ease::Linear : Ease::OutQuad;
        n.useCurve = false;
        n.playing = true;
        n.captured = n.completeFired = n.unscaled = n.nested = n.locked = n.fromSet = n.beyond360 = false;
        n.autoKill = true;
        n.hasLink = false;
        n.link = Ref<Object>();
        n.transform = nullptr;
        n.floatRef = nullptr;
        n.colorRef = nullptr;
        n.from = n.to = n.end = glm::vec4(0.f);
        n.lastStart = 0;
        ++live;
        // Children enter as roots too, since nesting comes later; the sweep in Update drops them.
        active.emplace_back(index, n.generation);
        return index;
    }

    // Children die with their sequence, and the state check at the top makes a second call do
    // nothing. The node's contents stay until ReleasePending, so a callback may kill its own
    // tween. Callers hold a Guard, whose end does the recycling.
    void MarkDead(Node& n) {
        if (n.state != NodeState::Live) return;
        n.state = NodeState::Dead;
        if (++n.generation == 0) n.generation = 1;
        --live;
        pending.push_back(n.index);
        for (const Item& it : n.items)
            if (!it.isCallback)
                if (Node* c = Resolve(it.index, it.generation)) MarkDead(*c);
    }

    void ReleasePending() {
        for (std::uint32_t index : pending) {
            Node& n = *nodes[index];
            n.state = NodeState::Free;
            n.scaleSource = nullptr;
            n.onUpdate = nullptr;
            n.onComplete = nullptr;
            n.getF = nullptr;
            n.setF = nullptr;
            n.getC = nullptr;
            n.setC = nullptr;
            n.items.clear();
            (n.isSequence ? freeSequences : freeTweens).push_back(index);
        }
        pending.clear();
    }

    // ---- evaluation

    static bool LinkDead(const Node& n) {
        if (!n.hasLink) return false;
        Object* o = n.link.Get();
        return !o || o->IsDestroyRequested();
    }

    // The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7.
    static float TotalLength(const Node& n) {
        return n.loops < 0 ? Forever : n.delay + n.duration * static_cast<float>(n.loops);
    }
    // In a timeline an endless tween takes the room of one loop.
    static float SlotLength(const Node& n) {
        return n.delay + n.duration * static_cast<float>(std::max(1, n.loops));
    }

    static float EaseOf(const Node& n, float p) {
        return n.useCurve ? n.curve.Evaluate(p) : EaseValue(n.ease, p);
    }

    // The target's value now, packed into four floats. A missing getter reads as 0, and
    // Kind::Value keeps the start it was given, as it has no target to read.
    static glm::vec4 Current(const Node& n) {
        switch (n.kind) {
            case Kind::Position:
                return glm::vec4(n.transform->Position(), 0);
            case Kind::LocalPosition:
                return glm::vec4(n.transform->LocalPosition(), 0);
            case Kind::Scale:
                return glm::vec4(n.transform->LocalScale(), 0);
            case Kind::LocalEuler:
                return glm::vec4(n.transform->LocalEulerAngles(), 0);
            case Kind::FloatRef:
                return glm::vec4(*n.floatRef, 0, 0, 0);
            case Kind::FloatFn:
                return glm::vec4(n.getF ? n.getF() : 0.f, 0, 0, 0);
            case Kind::ColorRef:
                return V4(*n.colorRef);
            case Kind::ColorFn:
                return n.getC ? V4(n.getC()) : glm::vec4(0.f);
            case Kind::Value:
            case Kind::Timeline:
                break;
        }
        return n.from;
    }

    // Fixes the ends of the motion. Goto calls this on the first step past the delay, so a tween
    // starts from the value its target has then, not from the one at creation.
    static void Capture(Node& n) {
        if (!n.fromSet) n.from = Current(n);
        n.to = n.end;
        // remainder gives a turn between -180 and 180: from 350 to an end of 10 it is 20, so to
        // becomes 370 and the rotation goes forward 20 degrees instead of back 340.
        if (n.kind == Kind::LocalEuler && !n.beyond360)
            for (int i = 0; i < 3; ++i) n.to[i] = n.from[i] + std::remainder(n.end[i] - n.from[i], 360.f);
        n.captured = true;
    }

    static void Apply(Node& n, float e) {
        glm::vec4 v = n.from + (n.to - n.from) * e;
        switch (n.kind) {
            case Kind::Position:
                n.transform->SetPosition(glm::vec3(v));
                break;
            case Kind::LocalPosition:
                n.transform->SetLocalPosition(glm::vec3(v));
                break;
            case Kind::Scale:
                n.transform->SetLocalScale(glm::vec3(v));
                break;
            case Kind::LocalEuler:
                n.transform->SetLocalEulerAngles(glm::vec3(v));
                break;
            case Kind::FloatRef:
                *n.floatRef = v.x;
                break;
            case Kind::FloatFn:
            case Kind::Value:
                if (n.setF) n.setF(v.x);
                break;
            case Kind::ColorRef:
                *n.colorRef = C4(v);
                break;
            case Kind::ColorFn:
                if (n.setC) n.setC(C4(v));
                break;
            case Kind::Timeline:
                break;
        }
    }

    // Puts the node at pos seconds from its start (delay included) and runs its callbacks. True when
    // that is its end.
    bool Goto(Node& n, float pos, bool fire) {
        n.pos = pos;
        // On a first run nothing is captured or locked during the delay, so the settings can still
        // be changed.
        if (pos < n.delay) return false;
        n.locked = true;
        if (!n.captured) Capture(n);
        float e = pos - n.delay;
        int loopCount = std::max(1, n.loops);
        bool done = n.loops >= 0 && e >= n.duration * static_cast<float>(loopCount);
        int loop = 0;
        float within = 0;
        // Kept apart so that nothing is divided by a zero duration; unless it is endless, the
        // whole run, all loops included, is over on the first step past the delay.
        if (n.duration <= 0) {
            loop = done ? loopCount - 1 : 0;
            within = n.duration;
        } else if (done) {
            // The end belongs to the last loop: duration 2 and 3 loops at e = 6 would floor to
            // loop 3, which does not exist, so loop 2 at its full length is used.
            loop = loopCount - 1;
            within = n.duration;
        } else {
            loop = static_cast<int>(std::floor(e / n.duration));
            within = e - static_cast<float>(loop) * n.duration;
        }
        if (n.isSequence) {
            if (!Timeline(n, loop, within, fire)) return false;
        } else {
            float p = n.duration > 0 ? within / n.duration : 1.f;
            // Mirrored before easing, so the way back retraces the way out.
            if (n.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
            Apply(n, EaseOf(n, p));
        }
        if (n.onUpdate) {
            n.onUpdate();
            // The callback may have killed the node; it then gets no completion.
            if (n.state != NodeState::Live) return false;
        }
        if (done && !n.completeFired) {
            // Set before the call, so that a Kill with completion from inside onComplete does not
            // complete again.
            n.completeFired = true;
            n.playing = false;
            if (n.onComplete) n.onComplete();
        }
        return done;
    }

    // False means a callback has killed the sequence, and the caller must then leave the node
    // alone.
    bool Timeline(Node& n, int loop, float within, bool fire) {
        if (loop > n.lastLoop) {
            // Finish the loop that was left, then start the new one from its beginning.
            if (!TimelineAt(n, n.lastLoop, n.duration, fire)) return false;
            // Callbacks are armed again for the new loop. Only Restart rewinds the children; in a
            // yoyo they have to stay at their end, as the next loop runs them back from there.
            for (Item& it : n.items) {
                it.fired = false;
                if (n.loopType == LoopType::Restart && !it.isCallback)
                    if (Node* c = Resolve(it.index, it.generation)) Rewind(*c);
            }
            n.lastLoop = loop;
        }
        return TimelineAt(n, loop, within, fire);
    }

    // Resets the clock only: captured, from and to survive, so a replay uses the same start and
    // end values. Nothing is written to the target until the next step.
    void Rewind(Node& n) {
        n.pos = 0;
        n.completeFired = false;
        n.lastLoop = 0;
        for (Item& it : n.items) {
            it.fired = false;
            if (!it.isCallback)
                if (Node* c = Resolve(it.index, it.generation)) Rewind(*c);
        }
    }

    // within is the time inside the loop; tt is the same moment on the time line, which runs
    // backwards in odd yoyo loops: duration 3 and within 1 give 2.
    bool TimelineAt(Node& n, int loop, float within, bool fire) {
        bool backward = n.loopType == LoopType::Yoyo && loop % 2 == 1;
        float tt = backward ? n.duration - within : within;
        // The sequence's ease warps this time: duration 4, tt 2 and InQuad give 0.25 * 4 = 1.
        if (n.duration > 0 && (n.useCurve || n.ease != Ease::Linear))
            tt = EaseOf(n, tt / n.duration) * n.duration;
        // Items run in time order, backwards in a yoyo's return, so that the earliest tween on a
        // target has the last word going back and the latest going forward.
        std::size_t count = n.items.size();
        for (std::size_t k = 0; k < count; ++k) {
            Item& it = n.items[backward ? count - 1 - k : k];
            if (it.isCallback) {
                if (!backward && fire && !it.fired && tt >= it.at) {
                    it.fired = true;
                    if (it.callback) it.callback();
                    if (n.state != NodeState::Live) return false;
                }
                continue;
            }
            Node* c = Resolve(it.index, it.generation);
            if (!c) continue;
            if (LinkDead(*c)) {
                MarkDead(*c);
                continue;
            }
            float local = tt - it.at;
            // This is before the child's start. A child that never ran is left alone; one that has
            // advanced, as when a yoyo comes back, is moved to 0 and then skipped while it stays
            // there.
            if (local < 0) {
                if (!c->captured || c->pos <= 0) continue;
                local = 0;
            }
            // Time past the child's slot is cut to its end, so a long step still lands on its last
            // value.
            local = std::min(local, SlotLength(*c));
            // A child already there is not applied again; otherwise a finished tween would keep
            // overwriting other changes to the same target.
            if (c->captured && local == c->pos) continue;
            // Going back turns off the callbacks placed inside nested sequences; onUpdate and
            // onComplete do not look at fire.
            Goto(*c, local, fire && !backward);
            if (n.state != NodeState::Live) return false;
        }
        return true;
    }

    // Completing jumps to the end of the last loop with callbacks. An endless node has no end to
    // go to, so it only reports completion and stays where it is. If a callback kills the node on
    // the way, MarkDead finds it dead and does nothing.
    void Kill(Node& n, bool complete) {
        if (n.state != NodeState::Live) return;
        if (complete && !n.completeFired) {
            if (n.loops >= 0) {
                Goto(n, TotalLength(n), true);
            } else {
                n.completeFired = true;
                if (n.onComplete) n.onComplete();
            }
        }
        MarkDead(n);
    }

    // The caller must set the pointer that goes with the kind before the next step, because
    // Current and Apply read and write through it.
    static Tween Make(Kind kind, float duration, const glm::vec4& end) {
        TweenPool& p = Get();
        std::uint32_t index = p.Allocate(false);
        Node& n = *p.nodes[index];
        n.kind = kind;
        n.duration = std::max(0.f, duration);
        n.end = end;
        return Tween(index, n.generation);
    }

    // Adds a tween to a sequence's timeline at time at.
    void AddItem(Node& s, Node& c, std::uint32_t index, float at) {
        Item it;
        it.at = std::max(0.f, at);
        it.index = index;
        it.generation = c.generation;
        InsertItem(s, std::move(it));
        c.nested = true;
        s.lastStart = std::max(0.f, at);
        // With a duration of 3, a child of length 2 put at 2 extends the sequence to 4.
        s.duration = std::max(s.duration, s.lastStart + SlotLength(c));
    }
    static void InsertItem(Node& s, Item it) {
        // Items at the same time stay in the order they were added, so going forward the later one
        // is applied last.
        auto pos = std::upper_bound(s.items.begin(), s.items.end(), it.at,
                                    [](float at, const Item& x) { return at < x.at; });
        s.items.insert(pos, std::move(it));
    }
};

namespace {

// For settings that the timing of a running node is computed from. A stale handle gives null
// without a log line.
Node* Editable(const Tween& t) {
    Node* n = TweenPool::Of(t);
    if (n && n->locked) {
        Log::Warning("tweens: a started tween cannot be changed that way");
        return nullptr;
    }
    return n;
}

}  // namespace

// ---- Tween handle

bool Tween::IsActive() const {
    return TweenPool::Of(*this) != nullptr;
}
bool Tween::IsPlaying() const {
    Node* n = TweenPool::Of(*this);
    return n && n->playing && !n->completeFired;
}
bool Tween::IsComplete() const {
    Node* n = TweenPool::Of(*this);
    return n && n->completeFired;
}
float Tween::Elapsed() const {
    Node* n = TweenPool::Of(*this);
    if (!n) return 0;
    return std::clamp(n->pos - n->delay, 0.f, TweenPool::TotalLength(*n) - n->delay);
}
float Tween::Duration() const {
    Node* n = TweenPool::Of(*this);
    return n ? n->duration : 0;
}

Tween& Tween::SetEase(Ease ease) {
    if (Node* n = TweenPool::Of(*this)) {
        n->ease = ease;
        n->useCurve = false;
    }
    return *this;
}
Tween& Tween::SetEase(const Curve& curve) {
    if (Node* n = TweenPool::Of(*this)) {
        n->curve = curve;  // reuses the node's key storage once it has held a curve this long
        n->useCurve = true;
        n->ease = Ease::ByCurve;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (Node* n = Editable(*this)) n->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Node* n = Editable(*this)) {
        n->loops = loops == 0 ? 1 : loops;
        n->loopType = type;
    }
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (Node* n = TweenPool::Of(*this)) n->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (Node* n = TweenPool::Of(*this)) n->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (Node* n = TweenPool::Of(*this)) n->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (Node* n = TweenPool::Of(*this)) n->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTimeScaleSource(std::function<float()> source) {
    if (Node* n = TweenPool::Of(*this)) n->scaleSource = std::move(source);
    return *this;
}
Tween& Tween::SetLink(Object* object) {
    if (Node* n = TweenPool::Of(*this)) {
        n->hasLink = object != nullptr;
        n->link = object;
    }
    return *this;
}

Tween& Tween::ChangeStartValue(float from) {
    return ChangeStartValue(Color(from, 0, 0, 0));
}
Tween& Tween::ChangeStartValue(const glm::vec3& from) {
    return ChangeStartValue(Color(from.x, from.y, from.z, 0));
}
Tween& Tween::ChangeStartValue(const Color& from) {
    if (Node* n = TweenPool::Of(*this)) {
        n->from = V4(from);
        n->fromSet = true;
        // Works out to again, since the shorter way round depends on the new start.
        if (n->captured) TweenPool::Capture(*n);
    }
    return *this;
}
Tween& Tween::ChangeEndValue(float to, float duration) {
    return ChangeEndValue(Color(to, 0, 0, 0), duration);
}
Tween& Tween::ChangeEndValue(const glm::vec3& to, float duration) {
    return ChangeEndValue(Color(to.x, to.y, to.z, 0), duration);
}
Tween& Tween::ChangeEndValue(const Color& to, float duration) {
    if (Node* n = TweenPool::Of(*this)) {
        n->end = V4(to);
        if (duration >= 0) n->duration = duration;
        // Makes the next step past the delay capture afresh from the target's current value. A
        // start set earlier is dropped, except for Kind::Value, which has nothing else to read.
        n->captured = false;
        n->fromSet = false;
    }
    return *this;
}

void Tween::Pause() {
    if (Node* n = TweenPool::Of(*this)) n->playing = false;
}
void Tween::Play() {
    // A completed tween stays completed here; Restart is the way to run it again.
    if (Node* n = TweenPool::Of(*this))
        if (!n->nested && !n->completeFired) n->playing = true;
}
void Tween::Restart() {
    TweenPool& p = TweenPool::Get();
    Node* n = TweenPool::Of(*this);
    if (!n || n->nested) return;
    p.Rewind(*n);
    n->playing = true;
}
void Tween::Kill(bool complete) {
    // Must outlive the call below, so that the node is recycled after its callbacks have returned.
    TweenPool::Guard guard;
    Node* n = TweenPool::Of(*this);
    if (!n) return;
    if (n->nested) {
        Log::Warning("tweens: a tween inside a sequence goes with its sequence");
        return;
    }
    TweenPool::Get().Kill(*n, complete);
}

// ---- Sequence handle

namespace {

// The sequence to build on and the tween to put in it, or nulls (with a log line) when that cannot be.
std::pair<Node*, Node*> ForAdding(const Sequence& s, const Tween& t) {
    Node* sn = TweenPool::Of(s);
    Node* tn = TweenPool::Of(t);
    if (!sn) return {nullptr, nullptr};
    // Refusing a nested sequence also rules out cycles: once A is inside B, B cannot be put into
    // A.
    if (sn->locked || sn->nested) {
        Log::Warning("tweens: a sequence cannot change once started");
        return {nullptr, nullptr};
    }
    if (!tn || tn == sn || tn->nested || tn->locked) {
        Log::Warning("tweens: that tween cannot join a sequence");
        return {nullptr, nullptr};
    }
    return {sn, tn};
}

Node* SequenceToBuild(const Sequence& s) {
    Node* sn = TweenPool::Of(s);
    if (sn && (sn->locked || sn->nested)) {
        Log::Warning("tweens: a sequence cannot change once started");
        return nullptr;
    }
    return sn;
}

void Shift(Node& s, float by) {
    for (Item& it : s.items) it.at += by;
    s.duration += by;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    auto [s, t] = ForAdding(*this, tween);
    if (s) TweenPool::Get().AddItem(*s, *t, tween.index_, s->duration);
    return *this;
}
Sequence& Sequence::Join(Tween tween) {
    auto [s, t] = ForAdding(*this, tween);
    if (s) TweenPool::Get().AddItem(*s, *t, tween.index_, s->lastStart);
    return *this;
}
Sequence& Sequence::Insert(float at, Tween tween) {
    auto [s, t] = ForAdding(*this, tween);
    if (s) TweenPool::Get().AddItem(*s, *t, tween.index_, at);
    return *this;
}
Sequence& Sequence::Prepend(Tween tween) {
    auto [s, t] = ForAdding(*this, tween);
    if (s) {
        float len = TweenPool::SlotLength(*t);
        // With a duration of 3 and a new tween of length 2, everything moves by 2 and the total
        // becomes 5 before the tween goes in at 0.
        Shift(*s, len);
        TweenPool::Get().AddItem(*s, *t, tween.index_, 0);
    }
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // Only the end moves; no item stands for the gap.
    if (Node* s = SequenceToBuild(*this)) s->duration += std::max(0.f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (Node* s = SequenceToBuild(*this)) Shift(*s, std::max(0.f, seconds));
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (Node* s = SequenceToBuild(*this)) InsertCallback(s->duration, std::move(callback));
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (Node* s = SequenceToBuild(*this)) {
        Item it;
        it.at = std::max(0.f, at);
        it.isCallback = true;
        it.callback = std::move(callback);
        // A callback past the end lengthens the sequence, or its time would never be reached.
        s->duration = std::max(s->duration, it.at);
        TweenPool::InsertItem(*s, std::move(it));
    }
    return *this;
}

// ---- the manager

namespace {

Tween NewTween(Kind kind, float duration, const glm::vec4& end) {
    return TweenPool::Make(kind, duration, end);
}

}  // namespace

// The other transform tweens start from this one and then change the kind, which works because
// nothing is captured until a step. The link to the game object ends the tween when that object is
// destroyed.
Tween Tweens::Move(Transform* target, const glm::vec3& to, float duration) {
    if (!target) {
        Log::Warning("tweens: no target to move");
        return {};
    }
    Tween t = NewTween(Kind::Position, duration, glm::vec4(to, 0));
    Node& n = *TweenPool::Of(t);
    n.transform = target;
    t.SetLink(target->gameObject());
    return t;
}
Tween Tweens::MoveLocal(Transform* target, const glm::vec3& to, float duration) {
    Tween t = Move(target, to, duration);
    if (Node* n = TweenPool::Of(t)) n->kind = Kind::LocalPosition;
    return t;
}
Tween Tweens::Scale(Transform* target, const glm::vec3& to, float duration) {
    Tween t = Move(target, to, duration);
    if (Node* n = TweenPool::Of(t)) n->kind = Kind::Scale;
    return t;
}
Tween Tweens::RotateLocal(Transform* target, const glm::vec3& eulerTo, float duration, bool beyond360) {
    Tween t = Move(target, eulerTo, duration);
    if (Node* n = TweenPool::Of(t)) {
        n->kind = Kind::LocalEuler;
        n->beyond360 = beyond360;
    }
    return t;
}
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    Tween t = NewTween(Kind::FloatFn, duration, glm::vec4(to, 0, 0, 0));
    Node& n = *TweenPool::Of(t);
    n.getF = std::move(getter);
    n.setF = std::move(setter);
    return t;
}
Tween Tweens::To(float& value, float to, float duration) {
    Tween t = NewTween(Kind::FloatRef, duration, glm::vec4(to, 0, 0, 0));
    // Keeps the address: the variable has to outlive the tween, or the tween be killed or linked
    // to the owner first.
    TweenPool::Of(t)->floatRef = &value;
    return t;
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& to,
                 float duration) {
    Tween t = NewTween(Kind::ColorFn, duration, V4(to));
    Node& n = *TweenPool::Of(t);
    n.getC = std::move(getter);
    n.setC = std::move(setter);
    return t;
}
Tween Tweens::To(Color& value, const Color& to, float duration) {
    Tween t = NewTween(Kind::ColorRef, duration, V4(to));
    TweenPool::Of(t)->colorRef = &value;
    return t;
}
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    Tween t = NewTween(Kind::Value, duration, glm::vec4(to, 0, 0, 0));
    Node& n = *TweenPool::Of(t);
    n.from = glm::vec4(from, 0, 0, 0);
    n.fromSet = true;
    n.setF = std::move(onValue);
    return t;
}
Sequence Tweens::NewSequence() {
    TweenPool& p = TweenPool::Get();
    std::uint32_t index = p.Allocate(true);
    return Sequence(index, p.nodes[index]->generation);
}

void Tweens::Update(float scaledDt, float unscaledDt) {
    TweenPool& p = TweenPool::Get();
    if (p.updating) {
        Log::Warning("tweens: update called from inside a tween");
        return;
    }
    p.updating = true;
    {
        TweenPool::Guard guard;
        // Taken once, so tweens created by callbacks wait for the next update. Entries are read by
        // index because the vector may grow meanwhile.
        std::size_t count = p.active.size();
        for (std::size_t i = 0; i < count; ++i) {
            Node* n = p.Resolve(p.active[i].first, p.active[i].second);
            if (!n || n->nested || !n->playing || n->completeFired) continue;
            if (TweenPool::LinkDead(*n)) {
                p.MarkDead(*n);
                continue;
            }
            float dt = n->unscaled ? unscaledDt : scaledDt;
            if (n->scaleSource) dt *= std::max(0.f, n->scaleSource());
            // Turns a negative or NaN step into 0, so time does not run back.
            if (!(dt >= 0)) dt = 0;
            bool done = p.Goto(*n, n->pos + dt, true);
            // Without autoKill a finished node stays live for Restart. The state is checked as
            // callbacks may have killed it.
            if (done && n->state == NodeState::Live && n->autoKill) p.MarkDead(*n);
        }
        // Swept after the loop, as erasing inside it would shift the indices.
        std::erase_if(p.active, [&p](const auto& e) {
            Node* n = p.Resolve(e.first, e.second);
            return !n || n->nested;
        });
    }
    p.updating = false;
}

void Tweens::SetCapacity(int tweens, int sequences) {
    TweenPool& p = TweenPool::Get();
    int haveT = 0, haveS = 0;
    // Counts nodes in use and free; the pool only grows, and a smaller capacity changes nothing.
    for (const auto& n : p.nodes) (n->isSequence ? haveS : haveT) += 1;
    if (tweens > haveT) p.Grow(false, tweens - haveT);
    if (sequences > haveS) p.Grow(true, sequences - haveS);
}

void Tweens::KillTweensOf(const Object* object, bool complete) {
    if (!object) return;
    TweenPool& p = TweenPool::Get();
    TweenPool::Guard guard;
    for (std::size_t i = 0; i < p.active.size(); ++i) {
        Node* n = p.Resolve(p.active[i].first, p.active[i].second);
        // Matches the link, not the target, so a tween on a plain variable is found only after
        // SetLink.
        if (n && !n->nested && n->hasLink && n->link.Get() == object) p.Kill(*n, complete);
    }
}

void Tweens::KillAll(bool complete) {
    TweenPool& p = TweenPool::Get();
    TweenPool::Guard guard;
    // The size is read on every pass, so tweens created by completion callbacks are killed too.
    for (std::size_t i = 0; i < p.active.size(); ++i) {
        Node* n = p.Resolve(p.active[i].first, p.active[i].second);
        if (n && !n->nested) p.Kill(*n, complete);
    }
}

int Tweens::ActiveCount() {
    return TweenPool::Get().live;
}

}  // namespace engine
