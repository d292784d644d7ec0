// The timed free gift: its wall clock, the stored start of the wait, and the button's two looks.
#include "meta/SpecialReward.h"

#include <chrono>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Store.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/PrefsItem.h"

namespace {
// Decides when the gift is ready from one start time plus WaitMs, compared with a replaceable
// clock. RewardStartTime loads that start once, replaces a missing, unreadable or future one, and
// caches it; CanGain and ShowState both build on it. A GainSpecialReward message, listened for
// between OnEnable and OnDisable, raises the stored count and restarts the wait, while Update
// refreshes the looks through ShowState. The clock and the count item are function statics shared
// by all instances; the cached start belongs to each instance.
SpecialReward::Clock& ClockSlot() {
    static SpecialReward::Clock clock;
    return clock;
}

OrvaneKit::PrefsInt& GainCountItem() {
    static OrvaneKit::PrefsInt item(SpecialReward::GainCount_key, 0);
    return item;
}

// 6 * 3600 is 21600 seconds, widened to 64 bits before the last multiplication: 21,600,000 ms.
constexpr std::int64_t WaitMs = static_cast<std::int64_t>(SpecialReward::WaitHours * 3600) * 1000;

// Reads exactly `digits` decimal digits at text[at].
bool Digits(std::string_view text, std::size_t at, int digits, int& out) {
    // Checked before any character is read, so the indexing below stays inside the text.
    if (at + static_cast<std::size_t>(digits) > text.size()) return false;
    out = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[at + static_cast<std::size_t>(i)];
        // Signs and spaces are refused too, so a parsed part is never negative. On failure out may
        // hold the digits read so far.
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}
}  // namespace

// ---- clock and stored values

void SpecialReward::SetClock(Clock clock) {
    ClockSlot() = std::move(clock);
}

std::int64_t SpecialReward::Now() {
    // An empty std::function tests false, so with no clock installed the system clock is read.
    if (const Clock& c = ClockSlot()) return c();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SpecialReward::GainSpecialRewardCount() {
    const int n = GainCountItem().Get();
    return n < 0 ? 0 : n;
}

void SpecialReward::GainSpecialRewardCount(int count) {
    GainCountItem().Set(count);
}

int SpecialReward::SpecialRewardPoint() {
    // The count is of gifts already taken: 0 to 3 give 50, and 4, meaning the fifth gift is next,
    // gives 80.
    return GainSpecialRewardCount() < FirstGifts ? FirstPoint : LaterPoint;
}

std::string SpecialReward::FormatStartTime(std::int64_t epochMs) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970: -1 ms becomes 23:59:59 on 1969-12-31, where
    // a plain cast would give midnight of the next day.
    const sys_seconds t{floor<seconds>(milliseconds(epochMs))};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

std::optional<std::int64_t> SpecialReward::ParseStartTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SSZ, nothing more or less.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) ||
        !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // ok() knows month lengths and leap years, so 2026-02-29 is refused. The time parts need upper
    // bounds only, as Digits yields no negatives.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const sys_seconds t = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s);
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

void SpecialReward::FormatWait(std::int64_t ms, std::string& out) {
    const std::int64_t total = ms > 0 ? ms / 1000 : 0;
    // 3,725,900 ms is 3725 whole seconds: h = 1, m = 62 % 60 = 2, s = 5, shown as 01:02:05. Hours
    // are not wrapped at 24.
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    out.assign(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::int64_t SpecialReward::RewardStartTime() {
    if (rewardStartTime_) return *rewardStartTime_;
    const std::int64_t now = Now();
    std::optional<std::int64_t> start;
    if (engine::Store::HasKey(SpecialRewardTime_key)) {
        const std::string text = engine::Store::GetString(SpecialRewardTime_key, "");
        start = ParseStartTime(text);
        if (!start)
            engine::Log::Warning("special reward: unreadable start time, gift ready: " + text.substr(0, 40));
    }
    if (!start) {
        // A start one full wait back makes start + WaitMs equal to now. It is cached but not
        // stored, so until a gift is taken the next run comes through here again.
        start = now - WaitMs;  // the very first gift is ready at once
    } else if (*start > now) {
        // Stored back as now, so the next run does not read the same future again.
        engine::Log::Warning("special reward: start time in the future, taken as now");
        start = now;
        engine::Store::SetString(SpecialRewardTime_key, FormatStartTime(now));
    }
    rewardStartTime_ = start;
    return *start;
}

bool SpecialReward::CanGain() {
    // Exactly six hours counts as ready, in step with ShowState, where nothing left is ready as
    // well.
    return Now() >= RewardStartTime() + WaitMs;
}

void SpecialReward::AfterGainSpecialReward() {
    // Count first: the restart calls ShowPoint, which reads the count to show the next gift's
    // coins.
    GainSpecialRewardCount(GainSpecialRewardCount() + 1);
    RestartRewardWaitTime();
}

void SpecialReward::RestartRewardWaitTime() {
    const std::int64_t now = Now();
    // Set before ShowState, which works from the cached start. The cache keeps the milliseconds
    // and the stored text drops them, so after a reload the gift can be ready up to a second
    // earlier.
    rewardStartTime_ = now;
    ShowPoint();
    engine::Store::SetString(SpecialRewardTime_key, FormatStartTime(now));
    ShowState();
}

// ---- life cycle and looks

void SpecialReward::Awake() {
    engine::Log::Info("special reward awake");
    // Called for its effect: the start is loaded here, and one in the future is written back as
    // now.
    RewardStartTime();
}

void SpecialReward::OnEnable() {
    // The flag keeps a repeated enable from adding the listener twice, which would count one gift
    // as two.
    if (!listening_) {
        gained_ = ::Callback<>::Bind(this, &SpecialReward::AfterGainSpecialReward);
        Messenger::AddListener(MsgType::GainSpecialReward, gained_);
        listening_ = true;
    }
    ShowPoint();
    // ShowState never computes -2, so the next call cannot return early and sets the looks afresh.
    shownLeft_ = -2;
    ShowState();
}

void SpecialReward::OnDisable() {
    if (!listening_) return;
    Messenger::RemoveListener(MsgType::GainSpecialReward, gained_);
    listening_ = false;
}

void SpecialReward::Update() {
    ShowState();
}

void SpecialReward::ShowPoint() {
    if (RewardPointText) RewardPointText->text = PointPrefix + std::to_string(SpecialRewardPoint());
}

void SpecialReward::ShowState() {
    const std::int64_t left = RewardStartTime() + WaitMs - Now();
    // Rounded down: with 900 ms left this is 0, shown as 00:00:00 with the button still off. Only
    // -1 means ready.
    const std::int64_t shown = left <= 0 ? -1 : left / 1000;
    // Texts change once a second at most: the countdown allocates and lays out nothing in between.
    if (shown == shownLeft_) return;
    shownLeft_ = shown;
    const bool ready = shown < 0;
    if (RewardBtn) RewardBtn->interactable = ready;
    if (CanFreeGain) CanFreeGain->SetIsOn(ready);
    // The button and the toggle are already set here, so a missing text costs only the countdown.
    if (!RewardWaitTimeText) return;
    if (ready) {
        RewardWaitTimeText->text = "Free";
    } else {
        FormatWait(left, waitText_);
        RewardWaitTimeText->text = waitText_;
    }
}
