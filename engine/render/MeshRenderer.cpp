// A mesh drawn where its transform puts it.
#include "engine/render/MeshRenderer.h"

#include "engine/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

// Places the mesh by its transform: the world box and the model matrix both come from
// LocalToWorldMatrix, and a mesh without triangles is not drawn.
Bounds MeshRenderer::WorldBounds() const {
    // Without a mesh the box shrinks to a point.
    if (!mesh) return {transform()->Position(), glm::vec3(0.f)};
    return mesh->GetBounds().Transformed(transform()->LocalToWorldMatrix());
}

const Mesh* MeshRenderer::PrepareForCamera(const Camera&, glm::mat4& model) {
    if (!mesh || mesh->TriangleCount() == 0) return nullptr;
    model = transform()->LocalToWorldMatrix();
    return mesh.get();
}

}  // namespace engine
