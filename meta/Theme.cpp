// Placing a theme scene for the screen it is shown on.
#include "meta/Theme.h"

#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "meta/ThemeController.h"
#include "meta/ThemeLight.h"
#include "platform/QualityManager.h"
#include "puzzle/GlobalRef.h"

// Keeps each layout piece at a fixed offset from its nearest view corner while the view changes
// shape. Init measures the offsets against a reference view, records the background scales and
// then places everything for the real camera; LateUpdate repeats the placement through FollowView
// when the view has changed. The four Anchors are shared state: UpdateAnchor overwrites them in
// place, so the pointers held in items follow the current view.
engine::Camera* Theme::ThemeCam() const {
    ThemeController* c = ThemeController::RecordedInstance();
    return c ? c->ThemeCam : nullptr;
}

engine::Transform* Theme::ThemeRoot() const {
    ThemeController* c = ThemeController::RecordedInstance();
    return c ? c->transform() : nullptr;
}

void Theme::Init() {
    if (hasInit) return;
    if (!ThemeCam() || !ThemeRoot()) {
        // Placed by a camera that is not there yet: try again the next time it is shown.
        engine::Log::Warning("theme without camera " + Name);
        return;
    }
    // Must come before Stretch: the offsets are measured from where the scene put the pieces, and
    // Stretch moves them.
    InitBgInfo();
    // A null entry still gets a scale, so both lists keep matching indices for StretchBG.
    for (engine::Transform* t : ScaleBgGos) bgsOriginScale.push_back(t ? t->LocalScale() : glm::vec3(1.f));
    Stretch();
    StretchBG();
    if (QualityManager::ShouldCloseShadow()) {
        themeLight = gameObject()->GetComponentInChildren<ThemeLight>(true);
        if (themeLight) themeLight->SetShadows(false);
    }
    hasInit = true;
}

void Theme::UpdateAnchor(float halfW, float halfH) {
    Anchors[TopLeft].Pos = {-halfW, 0, halfH};
    Anchors[TopRight].Pos = {halfW, 0, halfH};
    Anchors[BottomLeft].Pos = {-halfW, 0, -halfH};
    Anchors[BottomRight].Pos = {halfW, 0, -halfH};
}

glm::vec3 Theme::AnchorWorld(const Anchor& anchor) const {
    engine::Transform* root = ThemeRoot();
    return root ? root->TransformPoint(anchor.Pos) : anchor.Pos;
}

void Theme::InitBgInfo() {
    ThemeController* c = ThemeController::RecordedInstance();
    const float halfH = c ? c->DefaultCamOrthoSize : 7.f;
    // Half-width is half-height times width over height: 7 on a reference screen of aspect 0.5
    // gives 3.5.
    UpdateAnchor(halfH * (GlobalRef::AdaptScreenWidth / GlobalRef::AdaptScreenHeight), halfH);
    items.clear();
    for (engine::Transform* t : LayoutGos) {
        if (!t) continue;
        Anchor* anchor = GetNearByAnchor(*t);
        items.push_back({t, anchor, t->Position() - AnchorWorld(*anchor)});
    }
}

void Theme::LateUpdate() {
    FollowView();
}

void Theme::FollowView() {
    engine::Camera* cam = ThemeCam();
    // Exact comparison will do, since placedFor_ is a copy of these same two values; an unchanged
    // view costs no placement.
    if (!hasInit || !cam || glm::vec2(cam->orthographicSize, cam->Aspect()) == placedFor_) return;
    Stretch();
    StretchBG();
}

void Theme::Stretch() {
    engine::Camera* cam = ThemeCam();
    if (!cam) return;
    placedFor_ = {cam->orthographicSize, cam->Aspect()};
    const float halfH = cam->orthographicSize;
    UpdateAnchor(halfH * cam->Aspect(), halfH);
    // With an unscaled, unrotated root, a piece 1 right of a corner at x = -3 stands at -2; when
    // the corner moves to -4, the piece goes to -3.
    for (const Item& item : items) item.Trans->SetPosition(AnchorWorld(*item.Anchor) + item.Offset);
}

void Theme::StretchBG() {
    engine::Camera* cam = ThemeCam();
    const bool wide = cam && cam->Aspect() > WideAspect;
    for (std::size_t i = 0; i < ScaleBgGos.size() && i < bgsOriginScale.size(); ++i) {
        if (!ScaleBgGos[i]) continue;
        // Starts from the recorded scale, so repeated calls do not multiply 1.2 again and a
        // narrower view gets the original width back.
        glm::vec3 s = bgsOriginScale[i];
        if (wide) s.x *= WideStretch;
        ScaleBgGos[i]->SetLocalScale(s);
    }
}

Theme::Anchor* Theme::GetNearByAnchor(const engine::Transform& item) {
    Anchor* best = &Anchors[0];
    float bestDistance = std::numeric_limits<float>::max();
    const glm::vec3 p = item.Position();
    for (Anchor& a : Anchors) {
        // Measured against the corners as last set, which during InitBgInfo are those of the
        // reference view.
        const float d = glm::distance(p, AnchorWorld(a));
        // Strictly nearer only: a piece half-way between two corners stays with the earlier one.
        if (d < bestDistance) {
            bestDistance = d;
            best = &a;
        }
    }
    return best;
}
