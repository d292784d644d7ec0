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

engine::Routine PanelMenuBase::EnterAnim(float duration, bool fromLeft) {
    engine::RectTransform* rect = mRectTransform();
    float t = 0;
    AnimPositionUpdate(rect, 1, fromLeft);
    while (true) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
        AnimPositionUpdate(rect, 1 - Fraction(t, duration), fromLeft);
        if (t >= duration) co_return;
    }
}

engine::Routine PanelMenuBase::ExitAnim(float duration, bool toLeft) {
    engine::RectTransform* rect = mRectTransform();
    float t = 0;
    AnimPositionUpdate(rect, 0, toLeft);
    while (true) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
        AnimPositionUpdate(rect, Fraction(t, duration), toLeft);
        if (t >= duration) {
            CloseUI();
            co_return;
        }
    }
}

engine::Routine PanelMenuBase::ExitContinue(float duration) {
    engine::RectTransform* rect = mRectTransform();
    const float x = rect ? rect->anchoredPosition.x : 0;
    const bool toLeft = x < 0;
    const float w = UiWidth();
    const float s = w > 0 ? std::abs(x) / w : 1.f;
    if (s > 0.95f) {
        AnimPositionUpdate(rect, 1, toLeft);
        CloseUI();
        co_return;
    }
    float t = 0;
    while (true) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
        AnimPositionUpdate(rect, s + Fraction(t, duration) * (1 - s), toLeft);
        if (t >= duration) {
            CloseUI();
            co_return;
        }
    }
}

engine::Routine PanelMenuBase::ReturnAnim(float duration) {
    engine::RectTransform* rect = mRectTransform();
    const float x = rect ? rect->anchoredPosition.x : 0;
    const bool fromLeft = x < 0;
    const float w = UiWidth();
    const float s = w > 0 ? std::abs(x) / w : 0.f;
    if (s < 0.05f) {
        AnimPositionUpdate(rect, 0, fromLeft);
        co_return;
    }
    float t = 0;
    while (true) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
        AnimPositionUpdate(rect, (1 - Fraction(t, duration)) * s, fromLeft);
        if (t >= duration) co_return;
    }
}

}  // namespace UI
