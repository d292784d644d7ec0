// Tab toggles that act as one: turning one on turns the others off (each tells its listeners), and the
// one that is on cannot be turned off by tapping it again.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/ui/Toggle.h"

namespace OrvaneKit {

class ToggleGroup {
public:
    // Joins toggle; the group's listener runs before any added later, so those hear the final value.
    void Add(engine::Toggle* toggle) {
        if (!toggle) return;
        toggles_.emplace_back(toggle);
        engine::Ref<engine::Toggle> self(toggle);
        toggle->AddValueListener([this, self](bool on) { OnChanged(self.Get(), on); });
    }
    // Turns toggle on and the others off, telling their listeners unless notify is false.
    void Select(engine::Toggle* toggle, bool notify = true) {
        if (!toggle) return;
        if (!notify) {
            for (auto& t : toggles_)
                if (t) t->SetIsOn(t.Get() == toggle, false);
            return;
        }
        if (toggle->IsOn())
            OnChanged(toggle, true);  // already on: the others still go off
        else
            toggle->SetIsOn(true);
    }

private:
    void OnChanged(engine::Toggle* changed, bool on) {
        if (!changed || changing_) return;
        changing_ = true;
        if (on) {
            for (auto& t : toggles_)
                if (t && t.Get() != changed && t->IsOn()) t->SetIsOn(false);
        } else {
            bool anyOn = false;
            for (auto& t : toggles_) anyOn = anyOn || (t && t->IsOn());
            // A tab tapped while it shows stays on, quietly: its page is already up.
            if (!anyOn) changed->SetIsOn(true, false);
        }
        changing_ = false;
    }

    std::vector<engine::Ref<engine::Toggle>> toggles_;
    bool changing_ = false;
};

}  // namespace OrvaneKit
