// Sits beside the character's animator and turns the thinking pose to the other side each time the
// character comes back to standing (or the thinking machine it watches is entered), so that two
// thinks in a row do not look alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class Role;

class ThinkBehavior : public engine::Component {
public:
    static const std::int32_t ThinkDirId;

    // The states that make up the machine this behaviour is attached to; entering one of them from a
    // state outside it counts as entering the machine. Empty: only "Stand" turns the side.
    std::vector<std::string> MachineStates;

    // The character above the animator, found once; null when there is none.
    Role* hostRole();
    // The host's ThinkDir to the other side, written to the animator int "ThinkDir".
    void ChangeThinkDir();
    // What the animator reports on entering a state.
    void OnStateEnter(std::string_view state);

protected:
    void Awake() override;

private:
    bool InMachine(std::string_view state) const;

    engine::Ref<Role> hostRole_;
    bool searched_ = false;
    std::string lastState_;
};
