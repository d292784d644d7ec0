// Routines: C++20 coroutines that a component runs across frames. Inside one, `co_await` a wait:
//   co_await WaitForSeconds{0.5f};   // scaled game time
//   co_await WaitForSecondsRealtime{1};
//   co_await NextFrame{};            // or WaitForFrames{n}
//   co_await WaitForEndOfFrame{};
//   co_await WaitUntil{[&] { return ready; }};  // WaitWhile likewise
//   co_await someCustomYield;        // anything derived from CustomYieldInstruction
//   co_await OtherRoutine();         // runs it to its end first
// A routine belongs to the component that started it and ends with it (see Component).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include "engine/Compat.h"
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

// A wait whose end the awaiting routine checks once a frame (a timer on its own clock, say).
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool KeepWaiting() const = 0;
};

struct RoutinePromise;

// The coroutine's return object. Hand it to Component::StartRoutine (or co_await it from another
// routine); a Routine that is never started is simply dropped.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from another routine: the inner one starts at once.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle outer);
    void await_resume() const;

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended routine waits for. Internal to the engine.
struct RoutineWait {
    enum class Kind { Frames, Seconds, SecondsRealtime, EndOfFrame, Until, While, Custom, Inner };
    Kind kind = Kind::Frames;
    long untilFrame = 0;  // Frames: resume on this frame or later
    float untilTime = 0;  // Seconds*: resume once the clock reaches it
    std::function<bool()> predicate;
    const CustomYieldInstruction* custom = nullptr;
    Routine::Handle inner;  // Inner: resume when this one has finished
};

// Coroutine frames come from free lists by size class, so that starting routines allocates nothing
// once the game has run each kind of routine once. Internal to the engine.
class RoutineFrames {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;
};

struct RoutinePromise {
    static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Free(frame, size); }

    RoutineWait wait;
    std::exception_ptr error;
    bool finished = false;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
        finished = true;
        return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() { error = std::current_exception(); }
};

inline void Routine::await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

namespace detail {
template <class Self>
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { static_cast<const Self*>(this)->Fill(h.promise().wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::WaitBase<WaitForSeconds> {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void Fill(RoutineWait& w) const;
};

struct WaitForSecondsRealtime : detail::WaitBase<WaitForSecondsRealtime> {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void Fill(RoutineWait& w) const;
};

struct WaitForFrames : detail::WaitBase<WaitForFrames> {
    int frames;
    explicit WaitForFrames(int n) : frames(n < 1 ? 1 : n) {}
    void Fill(RoutineWait& w) const;
};

struct NextFrame : WaitForFrames {
    NextFrame() : WaitForFrames(1) {}
};

struct WaitForEndOfFrame : detail::WaitBase<WaitForEndOfFrame> {
    void Fill(RoutineWait& w) const { w.kind = RoutineWait::Kind::EndOfFrame; }
};

// A condition that already holds does not wait at all.
struct WaitUntil : detail::WaitBase<WaitUntil> {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition || condition(); }
    void Fill(RoutineWait& w) const {
        w.kind = RoutineWait::Kind::Until;
        w.predicate = condition;
    }
};

struct WaitWhile : detail::WaitBase<WaitWhile> {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition || !condition(); }
    void Fill(RoutineWait& w) const {
        w.kind = RoutineWait::Kind::While;
        w.predicate = condition;
    }
};

// co_await on a custom yield instruction: the instruction must outlive the wait (it usually lives
// in the routine's own frame or in the component).
struct CustomWait {
    const CustomYieldInstruction& instruction;
    bool await_ready() const { return !instruction.KeepWaiting(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = RoutineWait::Kind::Custom;
        h.promise().wait.custom = &instruction;
    }
    void await_resume() const noexcept {}
};

inline CustomWait operator co_await(const CustomYieldInstruction& y) {
    return CustomWait{y};
}

// Identifies a started routine so that it can be stopped on its own.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

}  // namespace engine
