// Vibration requests, recorded until the host carries them out.
#include "platform/VibrateController.h"

void VibrateController::Vibrate(std::int64_t time, int amplitude) {
    // Only the recent past is kept: a long session must not grow the record without end.
    if (requests_.size() >= MaxRecorded)
        requests_.erase(requests_.begin(), requests_.begin() + MaxRecorded / 2);
    if (requests_.capacity() < MaxRecorded) requests_.reserve(MaxRecorded);
    requests_.push_back({time, amplitude});
}
