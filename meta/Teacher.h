// The teacher figure in the tutorial pop-up: which school stages it teaches, its speaking animation,
// and its drawings kept above the canvas it stands on.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "kit/AdvanceBehaviour.h"
#include "kit/RoleConfig.h"

namespace engine {
class Animator;
}

class Teacher : public OrvaneKit::AdvanceBehaviour {
public:
    engine::Animator* animator = nullptr;     // its own object's, taken when it is created
    std::vector<RoleStage> TeacherRange;      // the stages this teacher teaches
    engine::Ref<engine::GameObject> TitleGo;  // the teacher's title

    // Cross-fades to "Speak" from its start (the engine's animator switches at once).
    void SpeakAnim();
    bool CanTeacher(RoleStage studentStage) const;

protected:
    void Awake() override;
    void Start() override;
};
