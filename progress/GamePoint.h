// The coin balance: gained from won levels, gifts and videos, spent on props and bottle skins. Every
// change is written to the store when it happens.
#pragma once

class LevelController;

class GamePoint {
public:
    GamePoint() = delete;

    // Crossing this balance upwards points the home screen at buying a random skin (its price).
    static constexpr int AlertThreshold = 500;

    // The stored balance ("GamePoint", 0 on a fresh install). A negative stored value reads as 0.
    static int Point();
    static void Point(int point);
    // The home screen should point the player at buying a bottle skin ("NeedAlertBuyBottle").
    static bool NeedAlertBuyBottle();
    static void NeedAlertBuyBottle(bool alert);

    // Adds point coins (not negative; a negative amount is refused with a log line) and sends
    // "PointGain" with it. Raises the alert when the balance crosses AlertThreshold from below.
    static void Gain(int point);
    // Spends point coins and sends "PointConsume"; false, sending nothing and changing nothing, when
    // the balance is short or the amount is negative.
    static bool Consume(int point);
    // The balance is at least point.
    static bool PointEnough(int point);

private:
    friend class LevelController;
    // Writes the new balance and the alert without sending anything, so that a caller can make them
    // part of a larger change of the store; false (nothing written) for a negative amount.
    static bool AddToBalance(int point);
};
