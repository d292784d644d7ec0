// The banner strip's height.
#include "ui/BannerBGAdapt.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "platform/Platform.h"
#include "ui/UIManager.h"

// Fits a rectangle to the banner: waking falls back to the component's own rectangle, and Adapt
// then applies the computed height.
void BannerBGAdapt::Awake() {
    if (!RectTrans) RectTrans = mRectTransform();
}

void BannerBGAdapt::Adapt() {
    if (engine::RectTransform* rt = RectTrans)
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, GetBannerHeight());
}

float BannerBGAdapt::GetBannerHeight() {
    engine::RectTransform* rt = RectTrans;
    const float current = rt ? rt->Rect().size.y : 0.f;
    const float density = Platform::GetScreenDensity();
    const float screenHeight = static_cast<float>(engine::Renderer::ScreenSize().y);
    // Negated comparisons also catch NaN, and the division below never meets a zero screen height.
    if (!(density > 0) || !(screenHeight > 0)) return current;
    // Density 2, interface 1280, screen 2560: 104 pixels become 52 units.
    return density * BannerDip * (UIManager::Instance()->UIHeight() / screenHeight);
}

int BannerBGAdapt::px2dip(float pxValue, float density) {
    // A host that reports no density would otherwise divide by zero.
    if (!(density > 0)) return 0;
    return static_cast<int>(std::lround(pxValue / density));
}
