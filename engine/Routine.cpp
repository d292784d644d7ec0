#include "engine/Routine.h"

#include "engine/Time.h"

namespace engine {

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

bool Routine::await_suspend(Handle outer) {
    if (!handle_) return false;
    handle_.resume();
    if (handle_.promise().finished) return false;  // await_resume passes on its error
    outer.promise().wait.kind = RoutineWait::Kind::Inner;
    outer.promise().wait.inner = handle_;
    return true;
}

}  // namespace engine
