// One toast: a dark rounded pill with a line of white text that fades in, stays and fades out over
// its life, then hides itself so the effects manager can show the next toast on the same copy.
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/BaseFX.h"

class ToastFX : public OrvaneKit::BaseFX {
public:
    static constexpr float DefaultFadeTime = 0.25f;

    std::string ToastInfo;                  // the text on show
    engine::Ref<engine::Text> Label;        // where the text goes
    engine::Ref<engine::Image> Background;  // the pill
    float FadeTime = DefaultFadeTime;       // seconds of fade at each end of the life

    // Sets the text (and the label's).
    void SetText(std::string text);
    // The toast's opacity now, 0..1, from where it is in its life.
    float Alpha() const;
    // Only hides: the copy stays in the manager's list for the next toast.
    void Destroy() override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void ApplyAlpha();
};
