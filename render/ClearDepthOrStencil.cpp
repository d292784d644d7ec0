// The stencil operation switch of a full-screen interface image.
#include "render/ClearDepthOrStencil.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"

namespace {
int PassOpId() {
    static const int id = engine::Shader::PropertyToID("_PassOp");
    return id;
}
}  // namespace

void ClearDepthOrStencil::Start() {
    Mat();
}

engine::Material* ClearDepthOrStencil::Mat() {
    if (mat_) return mat_.get();
    engine::Image* image = TargetImg ? TargetImg.Get() : GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Warning("ClearDepthOrStencil: no image on " + gameObject()->Name());
        return nullptr;
    }
    TargetImg = image;
    // A copy: the image's material may be the shared interface default.
    mat_ = std::make_shared<engine::Material>(*image->MaterialForRendering());
    image->material = mat_;
    return mat_.get();
}

void ClearDepthOrStencil::ClearStencil(bool isOn) {
    if (engine::Material* m = Mat()) m->SetInt(PassOpId(), isOn ? PassReplace : PassKeep);
}
