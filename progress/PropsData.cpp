// Prop stocks and flags in the store, and the per-level extra-bottle allowance in memory.
#include "progress/PropsData.h"

#include <climits>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/PrefsItem.h"

namespace {
OrvaneKit::PrefsInt& RetractCountPrefs() {
    // Built on the first call, so the entry is ready whichever code asks for it first during
    // start-up.
    static OrvaneKit::PrefsInt item("Prop_RetractCount", 0);
    return item;
}
OrvaneKit::PrefsInt& ShuffleCountPrefs() {
    static OrvaneKit::PrefsInt item("Prop_ShuffleCount", 0);
    return item;
}
OrvaneKit::PrefsBool& retractUnlock() {
    static OrvaneKit::PrefsBool item("RetractUnlock", false);
    return item;
}
OrvaneKit::PrefsBool& shuffleUnlock() {
    static OrvaneKit::PrefsBool item("ShuffleUnlock", false);
    return item;
}

// A damaged save must not hand out negative stock; the entry itself is left as it is.
void WriteCount(OrvaneKit::PrefsInt& item, int count) {
    if (count < 0) engine::Log::Warning("prop count cannot be negative, storing 0: " + item.Key());
    item.Set(count < 0 ? 0 : count);
}

// Callers count on from at least 0: a stored -3 with a gain of 2 becomes 2, not -1.
int ReadCount(const OrvaneKit::PrefsInt& item) {
    const int stored = item.Get();
    if (stored < 0) {
        engine::Log::Warning("stored prop count is negative, reading 0: " + item.Key());
        return 0;
    }
    return stored;
}

// Null means the prop has no stock. Gain stops on it, while Consume deals with the extra bottle
// before it asks.
OrvaneKit::PrefsInt* StockOf(PropType prop) {
    switch (prop) {
        case PropType::Retract:
            return &RetractCountPrefs();
        case PropType::Shuffle:
            return &ShuffleCountPrefs();
        case PropType::AddBottle:
            return nullptr;
    }
    // Reached by a value outside the enumerators. Leaving out a default case lets the compiler
    // point at a prop added later without a case here.
    return nullptr;
}

// The enum can hold any 32-bit number through a cast, so membership is compared by hand. A new
// prop has to be added here too, or Gain and Consume will ignore it.
bool IsKnown(PropType prop) {
    return prop == PropType::Retract || prop == PropType::Shuffle || prop == PropType::AddBottle;
}
}  // namespace

int PropsData::RetractCount() {
    return ReadCount(RetractCountPrefs());
}
void PropsData::RetractCount(int count) {
    WriteCount(RetractCountPrefs(), count);
}
int PropsData::ShuffleCount() {
    return ReadCount(ShuffleCountPrefs());
}
void PropsData::ShuffleCount(int count) {
    WriteCount(ShuffleCountPrefs(), count);
}
bool PropsData::RetractUnlock() {
    return retractUnlock().Get();
}
void PropsData::RetractUnlock(bool unlocked) {
    retractUnlock().Set(unlocked);
}
bool PropsData::ShuffleUnlock() {
    return shuffleUnlock().Get();
}
void PropsData::ShuffleUnlock(bool unlocked) {
    shuffleUnlock().Set(unlocked);
}

bool PropsData::CanRetract() {
    return RetractCount() > 0;
}
bool PropsData::CanShuffle() {
    return ShuffleCount() > 0;
}
bool PropsData::CanAddBottle() {
    return CanUseAddBottleCount > 0;
}

void PropsData::InitAndBottleLimit() {
    // Assigned rather than added, so an unused bottle does not carry over into the next level.
    CanUseAddBottleCount = SingleRoundLimit;
}

void PropsData::Gain(PropType prop, int count) {
    if (!IsKnown(prop)) {
        engine::Log::Warning("prop gain ignored, unknown prop " + std::to_string(static_cast<int>(prop)));
        return;
    }
    if (count < 0) {
        engine::Log::Warning("prop gain refused, negative count: " + std::to_string(count));
        return;
    }
    OrvaneKit::PrefsInt* stock = StockOf(prop);
    if (!stock) return;  // the extra bottle is never stocked
    // Summed in 64 bits so that a full stock plus a gain is capped below instead of overflowing.
    std::int64_t after = std::int64_t{ReadCount(*stock)} + count;
    if (after > INT_MAX) after = INT_MAX;
    stock->Set(static_cast<int>(after));
}

void PropsData::Consume(PropType prop, int count) {
    if (!IsKnown(prop)) {
        engine::Log::Warning("prop use ignored, unknown prop " + std::to_string(static_cast<int>(prop)));
        return;
    }
    // The count is not looked at on this path, so even a negative one takes a single bottle.
    if (prop == PropType::AddBottle) {
        if (CanUseAddBottleCount <= 0) {
            engine::Log::Warning("extra bottle used beyond this level's allowance");
        } else {
            --CanUseAddBottleCount;
        }
    } else {
        if (count < 0) {
            engine::Log::Warning("prop use refused, negative count: " + std::to_string(count));
            return;
        }
        // StockOf cannot give null here: unknown props have returned and the extra bottle took the
        // other branch.
        OrvaneKit::PrefsInt& stock = *StockOf(prop);
        const int held = ReadCount(stock);
        if (held < count) engine::Log::Warning("prop used beyond its stock, leaving 0: " + stock.Key());
        // Holding 3 and spending 1 leaves 2; holding 2 and spending 3 leaves 0.
        stock.Set(held < count ? 0 : held - count);
    }
    // Also sent when the stock or the allowance fell short; unknown props and negative counts have
    // returned before this.
    Messenger::Broadcast(MsgType::ConsumeProp, prop);
}
