// One recorded move of the player (a pour or a shuffle): the unit the undo prop takes back, and the
// payload of the move-history messages. A plain value, always copied.
#pragma once

#include <cstdint>

struct PlayerOperator {
    enum class OperatorType : std::int32_t {
        TransferWater = 0,  // OpA poured into OpB; OpContent layers moved (1 to 3)
        ShuffleWater = 1,   // OpA shuffled; OpB 0; OpContent the packed water state before the shuffle
    };

    OperatorType OpType = OperatorType::TransferWater;
    std::int32_t OpA = 0;        // bottle index in the play controller's list
    std::int32_t OpB = 0;        // bottle index poured into; 0 for a shuffle
    std::int32_t OpContent = 0;  // layers moved, or the packed state before a shuffle

    friend bool operator==(const PlayerOperator&, const PlayerOperator&) = default;
};
