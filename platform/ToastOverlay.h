// Short messages on screen: the desktop host's toasts and the refusals of the props ("There is no more
// steps to reverse!"). One at a time, low on the screen, fading in and out above every canvas.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ToastOverlay : public engine::Component {
public:
    static constexpr int SortingOrder = 900;  // above the views, below the video stand-in
    static constexpr float FadeTime = 0.2f;   // seconds in and out, unscaled
    static constexpr float DefaultSeconds = 2.f;

    // Shows text for seconds (a new toast replaces the one on screen). Builds the overlay on first use.
    static void Show(const std::string& text, float seconds = DefaultSeconds);
    // The overlay in the scene, if one was built.
    static ToastOverlay* Current();

    const std::string& Message() const;
    bool Visible() const { return remaining_ > 0; }

protected:
    void Update() override;

private:
    void Apply(float alpha);

    engine::Image* panel_ = nullptr;
    engine::Text* label_ = nullptr;
    float remaining_ = 0;  // seconds left on screen
    float shown_ = 0;      // seconds since it appeared
    static inline engine::Ref<ToastOverlay> current_;
};
