/*
 * Shows one toast at a time on a single overlay that is built by the first request and reused by
 * later ones. Show sets the text and restarts two timers; Update then moves them in unscaled time
 * and turns them into an opacity, which Apply puts on panel and label. When the time runs out the
 * objects stay in place, fully transparent.
 */
#include "platform/ToastOverlay.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
const engine::Color kPanel(0.1f, 0.12f, 0.16f, 0.86f);
const engine::Color kText(1.f, 1.f, 1.f, 1.f);
}  // namespace

ToastOverlay* ToastOverlay::Current() {
    return current_.Get();
}

void ToastOverlay::Show(const std::string& text, float seconds) {
    ToastOverlay* overlay = current_.Get();
    if (!overlay) {
        engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>("ToastOverlay");
        root->DontDestroyOnLoad();
        auto* canvas = root->AddComponent<engine::Canvas>();
        canvas->sortingOrder = SortingOrder;
        overlay = root->AddComponent<ToastOverlay>();

        engine::GameObject* panelGo = engine::GameObject::CreateWith<engine::RectTransform>("Panel", root);
        auto* rt = static_cast<engine::RectTransform*>(panelGo->transform());
        rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
        rt->anchoredPosition = {0, 260};
        rt->sizeDelta = {620, 96};
        overlay->panel_ = panelGo->AddComponent<engine::Image>();
        overlay->panel_->raycastTarget = false;  // a toast never swallows a tap

        engine::GameObject* labelGo = engine::GameObject::CreateWith<engine::RectTransform>("Label", panelGo);
        static_cast<engine::RectTransform*>(labelGo->transform())->StretchOverParent();
        overlay->label_ = labelGo->AddComponent<engine::Text>();
        overlay->label_->fontSize = 30;
        overlay->label_->alignment = engine::TextAnchor::MiddleCenter;
        overlay->label_->raycastTarget = false;
        current_ = overlay;
    }
    overlay->label_->text = text;
    // At least 0.4 s, so the fade in can reach full opacity before the fade out starts; 0.2 s
    // would peak at half.
    overlay->remaining_ = std::max(seconds, FadeTime * 2);
    overlay->shown_ = 0;
    overlay->gameObject()->SetActive(true);
    overlay->Apply(0);
}

const std::string& ToastOverlay::Message() const {
    return label_->text;
}

void ToastOverlay::Update() {
    if (remaining_ <= 0) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    shown_ += dt;
    remaining_ -= dt;
    // The nearer end of the toast's life sets the opacity: 0.1 s after appearing or 0.1 s before
    // the end gives 0.5, and 0.2 s or more from both gives 1.
    const float alpha = std::clamp(std::min(shown_, std::max(remaining_, 0.f)) / FadeTime, 0.f, 1.f);
    Apply(alpha);
    if (remaining_ <= 0) Apply(0);
}

void ToastOverlay::Apply(float alpha) {
    // Scales fresh copies of the base colours, so fades don't accumulate: alpha 0.5 gives the
    // panel 0.43.
    engine::Color p = kPanel, t = kText;
    p.a *= alpha;
    t.a *= alpha;
    panel_->color = p;
    label_->color = t;
}
