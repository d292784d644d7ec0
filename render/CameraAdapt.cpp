// Fitting orthographic cameras to the screen's shape.
#include "render/CameraAdapt.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

float CameraAdapt::OrthographicSizeFor(float originSizeH, float aspect) {
    // Strictly greater: a 9:16 screen is the reference and keeps its height, which is also its width.
    if (aspect > ReferenceAspect || aspect <= 0) return originSizeH;
    // adaptSizeW x screen height / screen width
    return originSizeH * ReferenceAspect / aspect;
}

void CameraAdapt::Start() {
    cam = gameObject()->GetComponent<engine::Camera>();
    if (!cam) {
        engine::Log::Warning("camera adapt without a camera " + gameObject()->Name());
        return;
    }
    originSizeH = cam->orthographicSize;
    adaptSizeW = originSizeH * ReferenceAspect;
    AdaptOrthographicSize();
}

void CameraAdapt::Update() {
    if (cam && engine::Renderer::ScreenSize() != adaptedFor_) AdaptOrthographicSize();
}

void CameraAdapt::AdaptOrthographicSize() {
    engine::Camera* camera = cam.Get();
    if (!camera) return;
    adaptedFor_ = engine::Renderer::ScreenSize();
    camera->rect = FitColumn ? engine::Screen::ColumnRect(adaptedFor_) : glm::vec4(0, 0, 1, 1);
    // The aspect the camera draws at, its viewport included: width over height of the column.
    const float aspect = camera->Aspect();
    camera->orthographicSize = OrthographicSizeFor(originSizeH, aspect);
}
