/*
 * Keeps a component's life-cycle calls in step with its enabled and active state, and runs the
 * routines it owns. RefreshActiveState compares the wanted state with flags for the calls already
 * made and makes the missing ones. Starting and ticking a routine both lead to Resume, which runs
 * the innermost waiting routine and climbs back to those awaiting it. Stopping goes through Kill,
 * which puts off destroying a routine that is still running. Dead entries stay in routines_ while
 * tickDepth_ is above zero, then Compact moves them to the spares.
 */
#include "engine/Component.h"

#include <algorithm>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {
std::uint64_t gNextRoutineId = 1;

// Clocks accumulate float steps; without the tolerance, 30 steps of 1/60 s can fall short of 0.5 s.
constexpr float kTimeTolerance = 1e-5f;

bool WaitOver(const RoutineWait& w, Component* /*owner*/) {
    using K = RoutineWait::Kind;
    switch (w.kind) {
        case K::Frames:
            return Time::FrameCount() >= w.untilFrame;
        case K::Seconds:
            return Time::FrameCount() >= w.untilFrame && Time::GameTime() + kTimeTolerance >= w.untilTime;
        case K::SecondsRealtime:
            return Time::FrameCount() >= w.untilFrame && Time::UnscaledTime() + kTimeTolerance >= w.untilTime;
        // TickRoutines has already matched this wait to its own pass, so there is nothing left to
        // check.
        case K::EndOfFrame:
            return true;
        case K::Until:
            // An empty predicate counts as over, here and for While, so such a wait cannot hold
            // its routine forever.
            return !w.predicate || w.predicate();
        case K::While:
            return !w.predicate || !w.predicate();
        case K::Custom:
            return !w.custom || !w.custom->KeepWaiting();
        case K::Inner:
            return false;  // the inner routine is resumed instead
    }
    return true;
}

// The innermost routine of a chain of co_awaited routines: the one that actually waits.
Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().wait.kind == RoutineWait::Kind::Inner && h.promise().wait.inner &&
           !h.promise().wait.inner.promise().finished)
        h = h.promise().wait.inner;
    return h;
}
}  // namespace

Component::~Component() {
    for (auto& e : routines_) {
        // Deleted from inside one of its own routines (which destroyed its object at once): the routine
        // would go on in freed memory.
        GW_ASSERT(!e->running, "component deleted while one of its routines runs");
        Kill(*e);
    }
}

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->MarkHierarchyChanged();
    RefreshActiveState();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::RefreshActiveState() {
    if (destroyed_ || !owner_) return;
    // Awake may delete this component; the Ref then reads null and no member is touched
    // afterwards.
    Ref<Component> self = this;
    const bool objectActive = owner_->ActiveInHierarchy();
    if (objectActive && !awoken_ && !IsDestroyRequested()) {
        awoken_ = true;
        Awake();
        if (!self) return;
    }
    // Activity is read again rather than taken from objectActive, since Awake may have changed it.
    const bool shouldBeOn = awoken_ && enabled_ && owner_->ActiveInHierarchy() && !IsDestroyRequested();
    if (shouldBeOn && !enableCalled_) {
        // Set before the call, so that a refresh made from inside OnEnable does not call it a
        // second time.
        enableCalled_ = true;
        OnEnable();
    } else if (!shouldBeOn && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner_ || !owner_->ActiveInHierarchy() || IsDestroyRequested()) {
        Log::Warning("routine not started: its object is inactive");
        return {};
    }
    // Finished entries are kept for reuse: starting a routine allocates no entry once warm.
    std::unique_ptr<RoutineEntry> entry;
    if (!spareRoutines_.empty()) {
        entry = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
        *entry = RoutineEntry{};
    } else {
        entry = std::make_unique<RoutineEntry>();
    }
    entry->id = RoutineId{gNextRoutineId++};
    entry->root = routine.Release();
    // The reference outlives growth of routines_, because the vector moves only the pointers and
    // not the entries.
    RoutineEntry& e = *entry;
    const RoutineId id = e.id;
    routines_.push_back(std::move(entry));
    // While the depth is raised, a stop made during the first step cannot compact the list and
    // hand this entry to the spares.
    ++tickDepth_;
    Resume(e);
    --tickDepth_;
    if (tickDepth_ == 0) Compact();
    return id;
}

void Component::Resume(RoutineEntry& e) {
    if (e.dead || e.running) return;
    e.running = true;
    Routine::Handle leaf = Leaf(e.root);
    leaf.promise().wait = RoutineWait{};
    leaf.resume();
    // A finished inner routine hands control back to the one that awaited it, in the same frame.
    while (leaf.promise().finished && leaf != e.root && !e.stopRequested) {
        // If A awaits B and B awaits C, C finishing resumes B; should B finish in that same step,
        // the loop goes round again and resumes A.
        Routine::Handle parent = e.root;
        while (parent.promise().wait.inner != leaf) parent = parent.promise().wait.inner;
        parent.promise().wait = RoutineWait{};
        leaf = parent;
        leaf.resume();
    }
    e.running = false;
    // Copied out before Kill, which destroys the promise that holds it.
    std::exception_ptr error = e.root.promise().finished ? e.root.promise().error : nullptr;
    if (e.root.promise().finished || e.stopRequested) Kill(e);
    if (error) std::rethrow_exception(error);
}

void Component::Kill(RoutineEntry& e) {
    if (e.dead) return;
    if (e.running) {
        e.stopRequested = true;  // destroyed once it suspends
        return;
    }
    // Marked first: destroying the coroutine runs the destructors of its locals, and a stop made
    // from one of them must find nothing left to do.
    e.dead = true;
    if (e.root) e.root.destroy();
    e.root = {};
}

void Component::TickRoutines(Pass pass) {
    if (routines_.empty()) return;
    ++tickDepth_;
    // Routines started during the pass land beyond n and are left for a later one; StartRoutine
    // has already run their first step.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead || e.running) continue;
        const RoutineWait& w = Leaf(e.root).promise().wait;
        const bool eof = w.kind == RoutineWait::Kind::EndOfFrame;
        // The end-of-frame pass takes only EndOfFrame waits and the normal pass takes all the
        // others.
        if ((pass == Pass::EndOfFrame) != eof) continue;
        if (WaitOver(w, this)) Resume(e);
        if (!owner_ || IsDestroyRequested()) break;
    }
    --tickDepth_;
    if (tickDepth_ == 0) Compact();
}

void Component::Compact() {
    // Stable, in place (std::stable_partition would take a temporary buffer from the heap).
    std::size_t kept = 0;
    // Live, dead, live becomes two entries in their old order, so routines keep resuming in the
    // order they were started.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i]->dead)
            spareRoutines_.push_back(std::move(routines_[i]));
        else
            routines_[kept++] = std::move(routines_[i]);
    }
    routines_.resize(kept);
}

void Component::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) Kill(*e);
    if (tickDepth_ == 0) Compact();
}

void Component::StopAllRoutines() {
    for (auto& e : routines_) Kill(*e);
    if (tickDepth_ == 0) Compact();
}

int Component::RunningRoutineCount() const {
    int n = 0;
    for (auto& e : routines_)
        if (!e->dead && !e->stopRequested) ++n;
    // A routine that stops itself drops out of the count at once, although it is destroyed only
    // after it suspends.
    return n;
}

}  // namespace engine
