// The three-piece frame's layout.
#include "ui/StretchSides.h"

#include <algorithm>

namespace {
using Axis = engine::RectTransform::Axis;

// The sprite's size in canvas units; zero without a sprite or with a bad pixels-per-unit.
glm::vec2 NativeSize(const engine::Image& img) {
    if (!img.sprite || !(img.pixelsPerUnit > 0)) return glm::vec2(0.f);
    return img.sprite->Size() / img.pixelsPerUnit;
}

void SetNativeSize(engine::Image& img) {
    engine::RectTransform* rt = img.rectTransform();
    if (!rt || !img.sprite) return;
    const glm::vec2 size = NativeSize(img);
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}
}  // namespace

void StretchSides::Stretch() {
    engine::RectTransform* own = mRectTransform();
    engine::Image* middle = MiddleImg.Get();
    if (!own || !middle || !middle->rectTransform()) return;
    const float middleWidth = NativeSize(*middle).x;
    middle->rectTransform()->SetSizeWithCurrentAnchors(Axis::Horizontal, middleWidth);
    // A rectangle narrower than the middle piece leaves the sides at no width, never a negative one.
    const float side = std::max(0.f, (own->Rect().size.x - middleWidth) / 2);
    for (engine::Image* img : {LeftImg.Get(), RightImg.Get()})
        if (img && img->rectTransform())
            img->rectTransform()->SetSizeWithCurrentAnchors(Axis::Horizontal, side);
}

void StretchSides::Init() {
    if (engine::Image* middle = MiddleImg.Get(); middle && middle->rectTransform()) {
        middle->rectTransform()->pivot = {0.5f, 0.5f};
        SetNativeSize(*middle);
    }
    auto pin = [](engine::Image* img, float x) {
        if (!img || !img->rectTransform()) return;
        engine::RectTransform* rt = img->rectTransform();
        rt->anchorMin = rt->anchorMax = {x, 0.5f};
        rt->pivot = {x, 0.5f};
        rt->anchoredPosition = {0, 0};
        SetNativeSize(*img);
    };
    pin(LeftImg.Get(), 0);
    pin(RightImg.Get(), 1);
}
