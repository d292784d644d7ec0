// The player's props: stocks of undo and shuffle, whether each was introduced, and the extra bottle
// allowed once per level (not stored: a level set-up grants it again).
#pragma once

#include <cstdint>

enum class PropType : std::int32_t {
    Retract = 0,    // undo the last pour
    Shuffle = 1,    // reorder the lifted bottle's layers
    AddBottle = 2,  // an extra empty bottle, paid for with a video; no stock
};

class PropsData {
public:
    PropsData() = delete;

    // Extra bottles allowed per level.
    static constexpr int SingleRoundLimit = 1;
    // Extra bottles still allowed in the current level; 0 until the first level set-up.
    static inline int CanUseAddBottleCount = 0;

    // Undo props held ("Prop_RetractCount", 0 on a fresh install). A negative stored count reads as 0.
    static int RetractCount();
    static void RetractCount(int count);
    // Shuffle props held ("Prop_ShuffleCount").
    static int ShuffleCount();
    static void ShuffleCount(int count);
    // The undo prop has been introduced to the player ("RetractUnlock").
    static bool RetractUnlock();
    static void RetractUnlock(bool unlocked);
    // The shuffle prop has been introduced ("ShuffleUnlock").
    static bool ShuffleUnlock();
    static void ShuffleUnlock(bool unlocked);

    static bool CanRetract();
    static bool CanShuffle();
    static bool CanAddBottle();
    // Grants this level's extra bottle; called at every level set-up and restart.
    static void InitAndBottleLimit();

    // Adds count (not negative) to the stock of Retract or Shuffle; AddBottle has no stock and is
    // ignored.
    static void Gain(PropType prop, int count);
    // Spends count of Retract or Shuffle, or one extra bottle whatever count is, then sends
    // "ConsumeProp". Callers check CanRetract, CanShuffle or CanAddBottle first; spending more than is
    // held logs a line and leaves 0.
    static void Consume(PropType prop, int count);
};
