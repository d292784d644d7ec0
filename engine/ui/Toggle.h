// A toggle: a button that flips isOn at each click, shows its check graphic only while on, and tells
// its value listeners of every change.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Button.h"

namespace engine {

class Toggle : public Button {
public:
    Ref<Graphic> graphic;  // the check mark, drawn only while on

    bool IsOn() const { return isOn_; }
    // notify false: set it quietly (restoring a stored setting).
    void SetIsOn(bool on, bool notify = true);

    using ValueListener = std::function<void(bool)>;
    void AddValueListener(ValueListener listener) { onValueChanged_.push_back(std::move(listener)); }

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Awake() override;

private:
    void Show();
    bool isOn_ = true;
    std::vector<ValueListener> onValueChanged_;
};

}  // namespace engine
