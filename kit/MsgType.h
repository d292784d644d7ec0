// The game's catalogue of message names for the messenger; each value is its field's own name.
#pragma once

#include <string_view>

class MsgType {
public:
    MsgType() = delete;

    static constexpr std::string_view PointGain = "PointGain";                  // int: coins just added
    static constexpr std::string_view PointConsume = "PointConsume";            // int: coins just spent
    static constexpr std::string_view GainSpecialReward = "GainSpecialReward";  // none: free coins collected
    static constexpr std::string_view AddNewOP = "AddNewOP";          // PlayerOperator: move recorded
    static constexpr std::string_view RetractOP = "RetractOP";        // PlayerOperator: move undone
    static constexpr std::string_view InitOP = "InitOP";              // none: move history cleared
    static constexpr std::string_view ConsumeProp = "ConsumeProp";    // PropType: the prop spent
    static constexpr std::string_view RoleAction = "RoleAction";      // none: the character acts
    static constexpr std::string_view RoleThink = "RoleThink";        // none: the character thinks
    static constexpr std::string_view RoleConfused = "RoleConfused";  // none: the character is confused
    static constexpr std::string_view GenderChange = "GenderChange";  // none: a gender was picked
};
