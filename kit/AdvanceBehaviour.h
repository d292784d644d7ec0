// The component base most game components derive from: cached engine references, position and
// rotation shortcuts, and delayed actions that die with the component.
#pragma once

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody.h"
#include "engine/Routine.h"

namespace OrvaneKit {

class AdvanceBehaviour : public engine::Component {
public:
    // Fetched on first use and kept.
    engine::Transform* mTransform();
    // The interface rectangle transform; looked up until found, then kept.
    engine::RectTransform* mRectTransform();
    // Looked up once and kept, also when there is none.
    engine::Rigidbody* mRigidbody();

    glm::vec3 Position() { return mTransform()->Position(); }
    void SetPosition(const glm::vec3& p) { mTransform()->SetPosition(p); }
    glm::vec3 LocalPosition() { return mTransform()->LocalPosition(); }
    void SetLocalPosition(const glm::vec3& p) { mTransform()->SetLocalPosition(p); }
    glm::quat Rotation() { return mTransform()->Rotation(); }
    void SetRotation(const glm::quat& q) { mTransform()->SetRotation(q); }
    glm::quat LocalRotation() { return mTransform()->LocalRotation(); }
    void SetLocalRotation(const glm::quat& q) { mTransform()->SetLocalRotation(q); }

    // Calls action one frame from now, unless this component or its object goes first.
    void RunNextFrame(std::function<void()> action);
    // Calls action after delayTime seconds of game time; at once (before returning) when delayTime <= 0.
    void DelayRun(std::function<void()> action, float delayTime);

protected:
    engine::Routine DelayFrameRun(std::function<void()> action);
    engine::Routine DelayTimeRun(std::function<void()> action, float delayTime);

private:
    engine::Transform* transform_ = nullptr;
    engine::RectTransform* rectTransform_ = nullptr;
    engine::Rigidbody* rigidbody_ = nullptr;
    bool firstGet_ = true;
};

}  // namespace OrvaneKit
