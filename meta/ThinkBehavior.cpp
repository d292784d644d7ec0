// Alternating the side of the thinking pose.
#include "meta/ThinkBehavior.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "meta/Role.h"

// Each state the animator enters goes through OnStateEnter, which compares it with the previous
// state and, when a turn is due, flips the host Role's ThinkDir and copies it into the animator's
// integer.
const std::int32_t ThinkBehavior::ThinkDirId = engine::Animator::StringToHash("ThinkDir");

void ThinkBehavior::Awake() {
    auto* animator = gameObject()->GetComponent<engine::Animator>();
    if (!animator) return;
    // The animator keeps this callback, so it checks a Ref instead of a bare this that could
    // dangle.
    engine::Ref<ThinkBehavior> self = this;
    animator->OnStateEnter("", [self](std::string_view state) {
        if (ThinkBehavior* b = self.Get()) b->OnStateEnter(state);
    });
}

Role* ThinkBehavior::hostRole() {
    if (!searched_) {
        // Marked before the walk, so a failed search is not repeated and later calls return null.
        searched_ = true;
        for (engine::Transform* t = transform(); t && !hostRole_; t = t->Parent())
            hostRole_ = t->gameObject()->GetComponent<Role>();
    }
    return hostRole_.Get();
}

bool ThinkBehavior::InMachine(std::string_view state) const {
    return std::find(MachineStates.begin(), MachineStates.end(), state) != MachineStates.end();
}

void ThinkBehavior::OnStateEnter(std::string_view state) {
    // Must run before lastState_ is overwritten: moving between two listed states does not count
    // as entering.
    const bool entersMachine = InMachine(state) && !InMachine(lastState_);
    lastState_ = state;
    if (state == "Stand" || entersMachine) ChangeThinkDir();
}

void ThinkBehavior::ChangeThinkDir() {
    Role* role = hostRole();
    if (!role) return;
    role->ThinkDir = (role->ThinkDir + 1) % 2;
    if (auto* animator = gameObject()->GetComponent<engine::Animator>())
        animator->SetInteger(ThinkDirId, role->ThinkDir);
}
