/*
 * Recycles coroutine frames through free lists shared by all routines, and records in a routine's
 * promise what it waits for. The wait types turn a duration into an absolute time or frame;
 * awaiting a routine links the outer promise to the inner handle.
 */
#include "engine/Routine.h"

#include "engine/Time.h"

namespace engine {
namespace {
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are kept; larger ones go straight to the heap

struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* gFree[kClasses] = {};

std::size_t ClassOf(std::size_t size) {
    // Rounds up to a zero-based class: 1 to 64 bytes give 0, 65 gives 1, 4096 gives 63, and 4097
    // gives 64, which is past the lists.
    return (size + kClassBytes - 1) / kClassBytes - 1;
}
}  // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeFrame* f = gFree[c]) {
        gFree[c] = f->next;
        return f;
    }
    // The full class size is allocated, so the block can later serve any frame of its class.
    return ::operator new((c + 1) * kClassBytes);
}

void RoutineFrames::Free(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = gFree[c];
    gFree[c] = f;
}

void WaitForSeconds::Fill(RoutineWait& w) const {
    w.kind = RoutineWait::Kind::Seconds;
    w.untilTime = Time::GameTime() + seconds;
    w.untilFrame = Time::FrameCount() + 1;  // never within the frame that started the wait
}

void WaitForSecondsRealtime::Fill(RoutineWait& w) const {
    w.kind = RoutineWait::Kind::SecondsRealtime;
    w.untilTime = Time::UnscaledTime() + seconds;
    w.untilFrame = Time::FrameCount() + 1;
}

void WaitForFrames::Fill(RoutineWait& w) const {
    w.kind = RoutineWait::Kind::Frames;
    w.untilFrame = Time::FrameCount() + frames;
}

// Returning false continues outer at once, for an empty routine or one that ends before its first
// wait. Otherwise outer's wait only borrows the handle; this Routine still owns and destroys it.
bool Routine::await_suspend(Handle outer) {
    if (!handle_) return false;
    handle_.resume();
    if (handle_.promise().finished) return false;  // await_resume passes on its error
    outer.promise().wait.kind = RoutineWait::Kind::Inner;
    outer.promise().wait.inner = handle_;
    return true;
}

}  // namespace engine
