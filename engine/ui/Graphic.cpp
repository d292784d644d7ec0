// Graphic: colour, material, hit testing, and the build of its geometry, kept until what it is made
// from changes.
#include "engine/ui/Graphic.h"

#include <cstring>

#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// Pre-increment makes the first version handed out 1, so the 0 a graphic starts with reads as
// never built. One counter serves all graphics, which is what keeps a version unique between them.
std::uint64_t NextGeometryVersion() {
    static std::uint64_t next = 0;
    return ++next;
}

// Compares control blocks, not addresses. An expired weak pointer still keeps its control block,
// so a new object at a freed one's address does not match; two empty pointers do.
template <class T>
bool SameOwner(const std::weak_ptr<T>& a, const std::shared_ptr<T>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Compares bytes, so the vertex must have no padding, whose contents would be arbitrary. Equal
// numbers with different bits, such as 0 and -0, count as a change and cost only a new version.
// Empty vectors skip memcmp because their data pointer may be null.
bool SameGeometry(const UiMesh& a, const UiMesh& b) {
    static_assert(sizeof(UiVertex) == sizeof(glm::vec3) + sizeof(glm::vec2) + sizeof(Color), "no padding");
    return a.vertices.size() == b.vertices.size() && a.indices.size() == b.indices.size() &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(UiVertex)) == 0) &&
           (a.indices.empty() ||
            std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(std::uint32_t)) == 0);
}
}  // namespace

// Indices are offset by the vertices already present: with 4 in the mesh, the new quad's are 4, 5,
// 6 and 6, 7, 4, two triangles sharing the diagonal from bl to tr.
void UiMesh::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(bl);
    vertices.push_back(tl);
    vertices.push_back(tr);
    vertices.push_back(br);
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (std::uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

RectTransform* Graphic::rectTransform() const {
    return transform()->AsRect();
}

// The search starts at the graphic's own object. A disabled canvas is passed over, so its graphics
// fall to the next enabled one above.
Canvas* Graphic::GetCanvas() const {
    for (GameObject* go = gameObject(); go; go = go->Parent())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled()) return c;
    return nullptr;
}

Color Graphic::FinalColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

std::shared_ptr<Texture> Graphic::MainTexture() const {
    return Texture2D::White();
}

const std::shared_ptr<Material>& Graphic::MaterialForRendering() const {
    return material ? material : DefaultMaterial();
}

bool Graphic::HitTestLocal(glm::vec2 local) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->Rect().Contains(local);
}

// The raw pointers are good only while the hierarchy stamp stands still, so the stamp is checked
// before they are handed out. Disabled effects are listed too: callers test that on each use.
const std::vector<MeshEffect*>& Graphic::Effects() const {
    const GameObject* go = gameObject();
    if (effectsKnown_ && effectsStamp_ == go->HierarchyStamp()) return effects_;
    effects_.clear();
    for (const auto& c : go->Components())
        if (auto* effect = dynamic_cast<MeshEffect*>(c.get())) effects_.push_back(effect);
    effectsStamp_ = go->HierarchyStamp();
    effectsKnown_ = true;
    return effects_;
}

// Each effect receives the mesh as the one before it left it, so component order affects the
// result.
void Graphic::BuildMesh(UiMesh& mesh, float pixelScale) {
    mesh.Clear();
    PopulateMesh(mesh, pixelScale);
    for (MeshEffect* effect : Effects())
        if (effect->IsActiveAndEnabled() && !effect->IsDestroyRequested()) effect->ModifyMesh(mesh);
}

bool Graphic::WriteGeometryKey(GeometryKey&) const {
    return false;
}

bool MeshEffect::WriteGeometryKey(GeometryKey&) const {
    return false;
}

// The test for running effects must stay the same as in BuildMesh, or equal keys could stand for
// different geometry. On false the key is left partly written and must not be compared.
bool Graphic::WriteStateKey(GeometryKey& key) const {
    key.Add(FinalColor());
    if (!WriteGeometryKey(key)) return false;
    for (const MeshEffect* effect : Effects())
        if (effect->IsActiveAndEnabled() && !effect->IsDestroyRequested()) {
            key.Add(static_cast<const void*>(effect));  // which effects run, and in which order
            if (!effect->WriteGeometryKey(key)) return false;
        }
    return true;
}

bool Graphic::WriteFullKey(GeometryKey& key, float pixelScale, const UiRect& rect) const {
    key.Clear();
    key.Add(rect);
    key.Add(pixelScale);
    return WriteStateKey(key);
}

// With a key, a match returns the kept mesh untouched and a miss builds straight into it. Without
// one, the mesh is built aside and copied over only if it, the material or the texture differs.
// The returned reference is to the graphic's own mesh, which a later call may rewrite.
const UiMesh& Graphic::CachedMesh(float pixelScale, const UiRect& rect) {
    // Shared scratch: canvases batch one graphic at a time on the main thread.
    static GeometryKey key;
    static UiMesh built;
    const bool keyed = WriteFullKey(key, pixelScale, rect);
    if (hasCache_ && keyed && key == key_ && SameOwner(keyMaterial_, MaterialForRendering()) &&
        SameOwner(keyTexture_, MainTexture()))
        return cached_;
    bool changed = true;
    if (keyed) {
        BuildMesh(cached_, pixelScale);
    } else {
        // No key to go by: build, and let the geometry itself say whether anything changed.
        BuildMesh(built, pixelScale);
        changed = !hasCache_ || !SameGeometry(built, cached_) ||
                  !SameOwner(keyMaterial_, MaterialForRendering()) || !SameOwner(keyTexture_, MainTexture());
        if (changed) {
            // Copied rather than swapped, so the shared scratch keeps its capacity for the next
            // graphic.
            cached_.vertices.assign(built.vertices.begin(), built.vertices.end());
            cached_.indices.assign(built.indices.begin(), built.indices.end());
        }
    }
    // Counts builds, including those that turn out to change nothing.
    ++geometryBuilds_;
    if (!changed) return cached_;
    key_ = key;
    keyMaterial_ = MaterialForRendering();
    keyTexture_ = MainTexture();
    hasCache_ = true;
    geometryVersion_ = NextGeometryVersion();
    return cached_;
}

const std::shared_ptr<Material>& Graphic::DefaultMaterial() {
    // Made on the first call and shared by every graphic without a material of its own, so a
    // property set on it shows in all of them.
    static const std::shared_ptr<Material> material = [] {
        ShaderOptions o;
        o.renderQueue = RenderQueue::Transparent;
        o.state = {BlendMode::Alpha, CompareFunction::Always, false, CullMode::Off};
        Shader* shader = Shader::Register("UI/Default", Shader::PassThroughVertexSource(), R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform float _ClipClearTexels;
out vec4 fragColor;
void main() {
    vec4 texel = texture(_MainTex, v_UV);
    // Clear texels are no part of a mask's shape: its stencil follows its sprite's outline.
    if (_ClipClearTexels > 0.5 && texel.a < 0.01) discard;
    fragColor = texel * v_Color;
}
)",
                                          o);
        return std::make_shared<Material>(shader, "UI/Default");
    }();
    return material;
}

}  // namespace engine
