// The desktop's stand-in for a video or an interstitial: a dimmed full screen with a close control (top
// right: the video counts as watched) and a skip control (top left: no reward), and a bar that fills
// while it runs. Drawn by its own screen camera far from the table, and it takes every tap while shown.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/PointerEvents.h"

class AdStandIn : public engine::Component {
public:
    static constexpr const char* RaycasterName = "AdStandIn";
    static constexpr int RaycasterPriority = 1000;                  // above the interface's canvases
    static constexpr float ControlSize = 96;                        // reference pixels
    static constexpr glm::vec2 ClosePosition{720 - 70, 1280 - 70};  // centre, reference pixels
    static constexpr glm::vec2 SkipPosition{70, 1280 - 70};

    // Builds the stand-in on a new persistent root object; the host destroys that object when the
    // advertisement ends. progress: 0..1 of the run so far.
    static AdStandIn* Show(std::function<void()> onClose, std::function<void()> onSkip,
                           std::function<float()> progress);

    // Which of its parts lies under a reference screen point (the dimmed cover when no control does).
    engine::GameObject* PartAt(glm::vec2 screenPoint) const;
    engine::GameObject* CloseControl() const { return close_; }
    engine::GameObject* SkipControl() const { return skip_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::function<float()> progress_;
    std::string raycasterName_;  // one per stand-in: a dying one must not remove its successor's
    engine::GameObject* cover_ = nullptr;
    engine::GameObject* close_ = nullptr;
    engine::GameObject* skip_ = nullptr;
    engine::GameObject* bar_ = nullptr;
};
