// Vibration requests: recorded, and sent to the host when the player allows vibration.
#include "platform/VibrateController.h"

#include "kit/UserLocalData.h"
#include "platform/Platform.h"

void VibrateController::Vibrate(std::int64_t time, int amplitude) {
    // Only the recent past is kept: a long session must not grow the record without end.
    if (requests_.size() >= MaxRecorded)
        requests_.erase(requests_.begin(), requests_.begin() + MaxRecorded / 2);
    if (requests_.capacity() < MaxRecorded) requests_.reserve(MaxRecorded);
    requests_.push_back({time, amplitude});
    if (UserLocalData::VibrateOn()) Platform::Vibrate(time, amplitude);
}
