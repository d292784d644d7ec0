// Vibration requests, recorded until the host carries them out.
#include "platform/VibrateController.h"

void VibrateController::Vibrate(std::int64_t time, int amplitude) {
    requests_.push_back({time, amplitude});
}
