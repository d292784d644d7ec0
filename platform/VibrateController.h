// The device's haptic patterns. Each request that the player's vibration switch lets through goes to
// the host, and is recorded so that tests can read what was asked.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/SingletonComponent.h"

class VibrateController : public OrvaneKit::SingletonComponent<VibrateController> {
public:
    static constexpr std::size_t MaxRecorded = 256;       // requests kept for inspection, newest last
    static constexpr std::int64_t lightVibrateTime = 20;  // milliseconds
    static constexpr std::int64_t middleVibrateTime = 60;
    static constexpr std::int64_t heavyVibrateTime = 80;
    static constexpr int lightVibrateAmplitude = 40;  // of 255
    static constexpr int middleVibrateAmplitude = 180;
    static constexpr int heavyVibrateAmplitude = 255;

    struct Request {
        std::int64_t time;  // milliseconds
        int amplitude;      // 0..255
    };

    static void LLVibrate() { Vibrate(lightVibrateTime, lightVibrateAmplitude); }
    static void LMVibrate() { Vibrate(lightVibrateTime, middleVibrateAmplitude); }
    static void MMVibrate() { Vibrate(middleVibrateTime, middleVibrateAmplitude); }
    static void HHVibrate() { Vibrate(heavyVibrateTime, heavyVibrateAmplitude); }
    // Passed to the host only while the player's vibration switch is on.
    static void Vibrate(std::int64_t time, int amplitude);

    // Every request since the last clear, oldest first, whether or not the switch let it through
    // (class-wide, so that no scene object is needed).
    static const std::vector<Request>& Requests() { return requests_; }
    static void ClearRequests() { requests_.clear(); }

private:
    static inline std::vector<Request> requests_;
};
