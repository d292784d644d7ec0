// Anchoring three cells by ratio.
#include "render/RatioGroup.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"

void RatioGroup::AnchorByRatio(engine::RectTransform* rect, float startR, float endR) {
    if (!rect) return;
    rect->anchorMin = {startR, 0};
    rect->anchorMax = {endR, 1};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, 0};
}

void RatioGroup::Stretch() {
    const float s = Ratio.x + Ratio.y + Ratio.z;
    // Negative parts would fold a cell inside out: bad data, not a programmer's mistake.
    if (!(s > 0) || Ratio.x < 0 || Ratio.y < 0 || Ratio.z < 0) {
        engine::Log::Warning("ratio group with a bad ratio " + gameObject()->Name());
        return;
    }
    AnchorByRatio(LeftRect, 0, Ratio.x / s);
    AnchorByRatio(MiddleRect, Ratio.x / s, (Ratio.x + Ratio.y) / s);
    AnchorByRatio(RightRect, (Ratio.x + Ratio.y) / s, 1);
}
