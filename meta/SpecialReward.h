// The free coin gift on the shop page: ready every six hours of the device's wall clock, 50 coins for
// each of the first four gifts and 80 from the fifth; its button shows "Free" or the time left.
//
// The start of the wait is stored as ISO 8601 UTC text ("2026-12-25T20:35:19Z"): the same on every
// locale and time zone. A stored value that does not read so counts as absent (the gift is ready), and a
// start later than now counts as now, so neither a clock set back nor an edited value hides the gift
// for longer than one wait.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/AdvanceBehaviour.h"
#include "kit/Callback.h"
#include "kit/ToggleActive.h"

class SpecialReward : public OrvaneKit::AdvanceBehaviour {
public:
    static constexpr const char* SpecialRewardTime_key = "SpecialRewardStartTime";
    static constexpr const char* GainCount_key = "GainSpecialRewardCount";
    static constexpr float WaitHours = 6;
    static constexpr int FirstPoint = 50;  // coins of each of the first FirstGifts gifts
    static constexpr int LaterPoint = 80;  // coins of every gift after them
    static constexpr int FirstGifts = 4;

    // Milliseconds since 1970-01-01 UTC. Tests install their own; null restores the system clock.
    using Clock = std::function<std::int64_t()>;
    static void SetClock(Clock clock);
    static std::int64_t Now();

    // Coins the next gift gives.
    static int SpecialRewardPoint();
    // Gifts taken so far (stored; a negative stored count reads as 0).
    static int GainSpecialRewardCount();
    static void GainSpecialRewardCount(int count);

    // "2026-12-25T20:35:19Z" (to the second below); and back, in milliseconds, nothing for any other
    // text or an impossible date.
    static std::string FormatStartTime(std::int64_t epochMs);
    static std::optional<std::int64_t> ParseStartTime(std::string_view text);
    // "HH:MM:SS" of a wait, whole seconds left (a part of a second does not count), each part two digits
    // at least; negative reads as 0. Writes into out, reusing its buffer.
    static void FormatWait(std::int64_t ms, std::string& out);

    // Set on the template.
    engine::Ref<engine::Button> RewardBtn;      // wired to the shop's OnFreeGainPoint
    engine::Ref<engine::Text> RewardPointText;  // the next gift's coins, after PointPrefix
    std::string PointPrefix;
    engine::Ref<engine::Text> RewardWaitTimeText;      // "Free", or the time left
    engine::Ref<OrvaneKit::ToggleActive> CanFreeGain;  // ready look on, waiting look off

    // The start of the current wait (epoch milliseconds), read from the store once and then kept.
    std::int64_t RewardStartTime();
    // The gift is ready now: six hours or more since the start.
    bool CanGain();
    // A gift was taken: one more counted, and the wait starts again now.
    void AfterGainSpecialReward();
    void RestartRewardWaitTime();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowPoint();
    void ShowState();

    std::optional<std::int64_t> rewardStartTime_;
    ::Callback<> gained_;
    bool listening_ = false;
    std::int64_t shownLeft_ = -2;  // whole seconds left as last shown; -1 ready, -2 nothing shown yet
    std::string waitText_;         // kept so a frame's countdown reuses its buffer
};
