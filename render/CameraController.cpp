// The camera controller: the main camera found once, its pitch read once, the cameras the home screen
// switches off.
#include "render/CameraController.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "render/PostGrey.h"

namespace {
// By name: the theme's cameras belong to the meta-game, above this layer.
engine::Camera* CameraNamed(const char* name) {
    for (engine::Camera* c : engine::Camera::All())
        if (!c->IsDestroyRequested() && c->gameObject()->Name() == name) return c;
    return nullptr;
}
}  // namespace

engine::Camera* CameraController::MainCam() {
    if (engine::Camera* cam = mainCam_.Get(); cam && !cam->IsDestroyRequested()) return cam;
    engine::Camera* cam = engine::Camera::Main();
    // Switched off (the home screen covers the game) it is still the main camera.
    if (!cam)
        for (engine::Camera* c : engine::Camera::All())
            if (c->isMain && !c->IsDestroyRequested()) {
                cam = c;
                break;
            }
    mainCam_ = cam;
    return cam;
}

float CameraController::CamPitchSin() {
    if (camPitchSin_) return *camPitchSin_;
    engine::Camera* cam = MainCam();
    if (!cam) return 0;
    const glm::vec3 euler = cam->transform()->EulerAngles();
    camPitchSin_ = std::sin(glm::radians(euler.x));
    engine::Log::Debug("camera pitch sin " + std::to_string(*camPitchSin_) + " euler " +
                       std::to_string(euler.x) + " " + std::to_string(euler.y) + " " +
                       std::to_string(euler.z));
    return *camPitchSin_;
}

void CameraController::StartGuideMask() {
    if (!MaskEffect) {
        engine::Log::Warning("camera controller: no mask effect");
        return;
    }
    MaskEffect->SetEnabled(true);
}

void CameraController::StopGuideMask() {
    if (MaskEffect) MaskEffect->SetEnabled(false);
}

void CameraController::DisableGameCam() {
    engine::Camera* cams[] = {MainCam(), CameraNamed(ThemeCamName), CameraNamed(ThemeUICamName)};
    for (engine::Camera* c : cams) {
        if (!c || !c->Enabled()) continue;
        c->SetEnabled(false);
        disabledCams_.emplace_back(c);
    }
}

void CameraController::EnableGameCam() {
    for (auto& cam : disabledCams_)
        if (engine::Camera* c = cam.Get()) c->SetEnabled(true);
    disabledCams_.clear();
}

void CameraController::LateUpdate() {
    // Checked every frame the home screen is up, so a window resized there fills its sides at once.
    if (disabledCams_.empty()) return;
    const bool sides = engine::Screen::ColumnRect() != glm::vec4(0, 0, 1, 1);
    for (auto& cam : disabledCams_)
        if (engine::Camera* c = cam.Get(); c && c->gameObject()->Name() == ThemeUICamName && c->Enabled() != sides)
            c->SetEnabled(sides);
}
