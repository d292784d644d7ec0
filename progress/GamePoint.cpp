// The coin balance and its alert, stored under "GamePoint" and "NeedAlertBuyBottle".
#include "progress/GamePoint.h"

#include <climits>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/PrefsItem.h"
#include "puzzle/GlobalRef.h"

// Keeps the coin balance and its alert flag in two stored entries and tells listeners about gains
// and spends. The getter and the setter both turn a negative balance into 0, so the sums start
// from at least 0. AddToBalance writes and sends nothing; Gain wraps it in a store transaction and
// broadcasts after the commit, while Consume writes and broadcasts directly.
static_assert(GamePoint::AlertThreshold == GlobalRef::RandomUnlockPrice,
              "the alert fires when the player can first afford a random skin");

namespace {
OrvaneKit::PrefsInt& point() {
    static OrvaneKit::PrefsInt item("GamePoint", 0);
    return item;
}
OrvaneKit::PrefsBool& alertBuyBottle() {
    static OrvaneKit::PrefsBool item("NeedAlertBuyBottle", false);
    return item;
}
}  // namespace

int GamePoint::Point() {
    const int stored = point().Get();
    if (stored < 0) {
        // A damaged save must not leave the player in debt; the entry is left for inspection.
        engine::Log::Warning("stored coin balance is negative, reading 0: " + std::to_string(stored));
        return 0;
    }
    return stored;
}

void GamePoint::Point(int value) {
    if (value < 0)
        engine::Log::Warning("coin balance cannot be negative, storing 0: " + std::to_string(value));
    point().Set(value < 0 ? 0 : value);
}

bool GamePoint::NeedAlertBuyBottle() {
    return alertBuyBottle().Get();
}

void GamePoint::NeedAlertBuyBottle(bool alert) {
    alertBuyBottle().Set(alert);
}

bool GamePoint::AddToBalance(int amount) {
    if (amount < 0) {
        engine::Log::Warning("coin gain refused, negative amount: " + std::to_string(amount));
        return false;
    }
    const int before = Point();
    // Added in 64 bits, because a balance near INT_MAX plus a gain would overflow an int before
    // the cap could apply.
    std::int64_t after = std::int64_t{before} + amount;
    if (after > INT_MAX) {
        engine::Log::Warning("coin balance capped at its largest value");
        after = INT_MAX;
    }
    Point(static_cast<int>(after));
    // Fires on the crossing alone: 480 plus 30 raises the alert, 510 plus 30 leaves it as it was,
    // so a cleared alert stays cleared while the balance remains above the threshold.
    if (before < AlertThreshold && after >= AlertThreshold) NeedAlertBuyBottle(true);
    return true;
}

void GamePoint::Gain(int amount) {
    {
        // Balance and alert land together, or neither does.
        engine::StoreTransaction change;
        if (!AddToBalance(amount)) return;
        if (!change.Commit()) return;  // the store has logged it; nothing was gained
    }
    Messenger::Broadcast(MsgType::PointGain, amount);
}

bool GamePoint::Consume(int amount) {
    if (amount < 0) {
        engine::Log::Warning("coin spend refused, negative amount: " + std::to_string(amount));
        return false;
    }
    const int balance = Point();
    // With this test passed the difference cannot fall below 0; spending 0 succeeds and is
    // broadcast.
    if (balance < amount) return false;
    Point(balance - amount);
    Messenger::Broadcast(MsgType::PointConsume, amount);
    return true;
}

bool GamePoint::PointEnough(int amount) {
    return Point() >= amount;
}
