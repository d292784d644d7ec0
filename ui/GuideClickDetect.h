// The tutorial pop-up's full-screen tap catcher. Once the pop-up's sequence is over, a tap on it also
// reaches the control under the pop-up, so the player's tap on a bottle or a button both closes the
// lesson and does what it was aimed at.
#pragma once

#include "engine/Object.h"
#include "engine/PointerEvents.h"
#include "kit/AdvanceBehaviour.h"

namespace UI {

class GuideInfoPop;

class GuideClickDetect : public OrvaneKit::AdvanceBehaviour, public engine::IPointerClickHandler {
public:
    engine::Ref<GuideInfoPop> HostGuide;  // the pop-up above it, found when it is created

    void OnPointerClick(const engine::PointerEventData& data) override;
    // The nearest object under screenPoint that is not part of the pop-up (null when none).
    engine::PointerEvents::Hit HitUnderPop(glm::vec2 screenPoint);

protected:
    void Awake() override;
};

}  // namespace UI
