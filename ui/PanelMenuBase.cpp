// Sideways slides of the home screen's pages, linear in time, and the page's back-key answer.
#include "ui/PanelMenuBase.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {
namespace {
float UiWidth() {
    UIManager* manager = UIManager::RecordedInstance();
    return manager ? manager->UIWidth() : 720.f;
}

float Fraction(float t, float duration) {
    // A zero or negative duration finishes on its first step.
    return duration > 0 ? std::clamp(t / duration, 0.f, 1.f) : 1.f;
}
}  // namespace

void PanelMenuBase::Back(Callback /*closeFinish*/) {
    if (!CanInteractive()) return;
    UIManager::Instance()->ShowUIWithEnter(UIInfo::Quit(), {}, {}, true);
}

void PanelMenuBase::AnimPositionUpdate(engine::RectTransform* rectTrans, float rate, bool flip) {
    if (!rectTrans) return;
    const float x = UiWidth() * rate * (flip ? -1.f : 1.f);
    // Lower-left and upper-right offsets both (x, 0): a stretched page moved sideways, same size.
    rectTrans->anchoredPosition = {x, 0};
    rectTrans->sizeDelta = {0, 0};
}

void PanelMenuBase::EnterFromLeft(float duration) {
    StartRoutine(EnterAnim(duration, true));
}

void PanelMenuBase::EnterFromRight(float duration) {
    StartRoutine(EnterAnim(duration, false));
}

void PanelMenuBase::ExitToLeft(float duration) {
    StartRoutine(ExitAnim(duration, true));
}

void PanelMenuBase::ExitToRight(float duration) {
    StartRoutine(ExitAnim(duration, false));
}

engine::Routine PanelMenuBase::Slide(float from, float to, bool flip, float duration, bool closeAtEnd) {
    engine::RectTransform* rect = mRectTransform();
    float t = 0;
    AnimPositionUpdate(rect, from, flip);
    while (true) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
        AnimPositionUpdate(rect, from + (to - from) * Fraction(t, duration), flip);
        if (t >= duration) {
            if (closeAtEnd) CloseUI();
            co_return;
        }
    }
}

engine::Routine PanelMenuBase::EnterAnim(float duration, bool fromLeft) {
    return Slide(1, 0, fromLeft, duration, false);
}

engine::Routine PanelMenuBase::ExitAnim(float duration, bool toLeft) {
    return Slide(0, 1, toLeft, duration, true);
}

// Finishing a drag that leaves: on from where the finger let go; almost gone closes at once.
engine::Routine PanelMenuBase::ExitContinue(float duration) {
    engine::RectTransform* rect = mRectTransform();
    const float x = rect ? rect->anchoredPosition.x : 0;
    const float w = UiWidth();
    const float s = w > 0 ? std::abs(x) / w : 1.f;
    if (s > 0.95f) {
        AnimPositionUpdate(rect, 1, x < 0);
        CloseUI();
        return engine::Routine{};
    }
    return Slide(s, 1, x < 0, duration, true);
}

// Cancelling a drag: back from where the finger let go; almost home snaps back at once.
engine::Routine PanelMenuBase::ReturnAnim(float duration) {
    engine::RectTransform* rect = mRectTransform();
    const float x = rect ? rect->anchoredPosition.x : 0;
    const float w = UiWidth();
    const float s = w > 0 ? std::abs(x) / w : 0.f;
    if (s < 0.05f) {
        AnimPositionUpdate(rect, 0, x < 0);
        return engine::Routine{};
    }
    return Slide(s, 0, x < 0, duration, false);
}

}  // namespace UI
