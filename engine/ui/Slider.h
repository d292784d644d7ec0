// A slider: a value between a minimum and a maximum, shown by a fill rect and a handle laid out along
// the slider's own rect, set by pressing on it and following the pointer while it is held.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/PointerEvents.h"

namespace engine {

class GameObject;

class Slider : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<GameObject> fill;    // its rect's anchors span 0..value along the direction
    Ref<GameObject> handle;  // its rect's anchors sit at the value
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;

    float Value() const { return value_; }
    // Clamped to min..max (and rounded with wholeNumbers); notify false: quietly.
    void SetValue(float v, bool notify = true);
    // 0..1 along the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    using ValueListener = std::function<void(float)>;
    void AddValueListener(ValueListener listener) { onValueChanged_.push_back(std::move(listener)); }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

protected:
    void Start() override;
    void Update() override;

private:
    void FollowPointer(glm::vec2 screen);
    void Layout();

    float value_ = 0;
    bool dragging_ = false;
    std::vector<ValueListener> onValueChanged_;
};

}  // namespace engine
