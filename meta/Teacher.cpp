// The teacher: its animator, its range of stages and its drawing order on the canvas.
#include "meta/Teacher.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/render/RenderComponent.h"
#include "meta/RoleCanvas.h"

// Takes the object's animator on waking, lifts its drawings by the parent canvas's sorting order
// at start, and looks up stages in its list.
void Teacher::Awake() {
    animator = gameObject()->GetComponent<engine::Animator>();
}

void Teacher::Start() {
    engine::Canvas* canvas = RoleCanvas::NearestParentCanvas(mTransform());
    const int base = canvas ? canvas->sortingOrder : 0;
    // Added, not assigned, so the parts keep their mutual order: 1 and 2 on a canvas at 100 become
    // 101 and 102.
    for (engine::RenderComponent* r : gameObject()->GetComponentsInChildren<engine::RenderComponent>(true))
        r->sortingOrder += base;
}

void Teacher::SpeakAnim() {
    if (animator) animator->Play("Speak", 0);
}

bool Teacher::CanTeacher(RoleStage studentStage) const {
    return std::find(TeacherRange.begin(), TeacherRange.end(), studentStage) != TeacherRange.end();
}
