// Turns animation events into actions set on the object: a clip's events call these methods by name
// (OnAnimStart, OnAnimEnd, OnReachPoint1..5) and each runs its action if one is set.
#pragma once

#include <functional>
#include <string_view>

#include "engine/Component.h"

namespace OrvaneKit {

class AnimTrigger : public engine::Component {
public:
    std::function<void()> AnimStartEvent, AnimEndEvent;
    std::function<void()> AnimPoint1Event, AnimPoint2Event, AnimPoint3Event, AnimPoint4Event, AnimPoint5Event;

    void OnAnimStart() { Run(AnimStartEvent); }
    void OnAnimEnd() { Run(AnimEndEvent); }
    void OnReachPoint1() { Run(AnimPoint1Event); }
    void OnReachPoint2() { Run(AnimPoint2Event); }
    void OnReachPoint3() { Run(AnimPoint3Event); }
    void OnReachPoint4() { Run(AnimPoint4Event); }
    void OnReachPoint5() { Run(AnimPoint5Event); }

protected:
    // Animation events arrive as named messages to the object.
    void OnMessage(std::string_view method, std::string_view /*argument*/) override {
        if (method == "OnAnimStart")
            OnAnimStart();
        else if (method == "OnAnimEnd")
            OnAnimEnd();
        else if (method == "OnReachPoint1")
            OnReachPoint1();
        else if (method == "OnReachPoint2")
            OnReachPoint2();
        else if (method == "OnReachPoint3")
            OnReachPoint3();
        else if (method == "OnReachPoint4")
            OnReachPoint4();
        else if (method == "OnReachPoint5")
            OnReachPoint5();
    }

private:
    static void Run(const std::function<void()>& action) {
        if (action) action();
    }
};

}  // namespace OrvaneKit
