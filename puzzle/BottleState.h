// What a bottle on the table is doing now; the play rules read it to decide what a tap means.
#pragma once

#include <cstdint>

enum class BottleState : std::int32_t {
    Activity = 0,           // lifted by the player
    Idle = 1,               // at home
    TransferWaterFrom = 2,  // pouring out
    TransferWaterTo = 3,    // receiving
};
