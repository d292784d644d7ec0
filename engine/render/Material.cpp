// Material values: a short list of (id, value) pairs, searched in place; stencil from its properties.
#include "engine/render/Material.h"

#include "engine/Redraw.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Stores a material's shader, queue, render state and property values, and derives the stencil
// test and colour mask from those values. Writes go through a setter, which compares with the
// stored value first and only then fills a slot and calls Changed, so an unchanged write leaves
// the version alone. Reads go through Find, and the getters take whatever is stored without
// checking its type. The built-in property ids are resolved once, during static initialisation.
const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");
const int kStencilId = Shader::PropertyToID("_Stencil");
const int kStencilCompId = Shader::PropertyToID("_StencilComp");
const int kStencilOpId = Shader::PropertyToID("_StencilOp");
const int kStencilReadId = Shader::PropertyToID("_StencilReadMask");
const int kStencilWriteId = Shader::PropertyToID("_StencilWriteMask");
const int kPassOpId = Shader::PropertyToID("_PassOp");
const int kColorMaskId = Shader::PropertyToID("_ColorMask");

// Casting only 0 to 7 keeps an odd property value from becoming an invalid enum; 9 or -1 gives
// Keep.
StencilOp ToOp(int op) {
    return op >= 0 && op <= 7 ? static_cast<StencilOp>(op) : StencilOp::Keep;
}
}  // namespace

Material::Material(Shader* shader, std::string name)
    : name_(std::move(name)),
      shader_(shader),
      renderQueue_(shader ? shader->Options().renderQueue : RenderQueue::Geometry) {
    if (shader) state = shader->Options().state;
}

// version_ is not in the list, so its initialiser gives the copy a new version. Textures are
// shared with the original through their pointers, and a copy of "Wood" is named "Wood
// (Instance)".
Material::Material(const Material& other)
    : state(other.state),
      name_(other.name_.empty() ? std::string() : other.name_ + " (Instance)"),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      values_(other.values_) {}

// A null shader leaves the queue and state of the previous one in place.
void Material::SetShader(Shader* shader) {
    Changed();
    shader_ = shader;
    if (shader) {
        renderQueue_ = shader->Options().renderQueue;
        state = shader->Options().state;
    }
}

ShaderValue& Material::Slot(int id, ShaderValue::Type type) {
    for (auto& [key, v] : values_)
        if (key == id) {
            v.type = type;
            return v;
        }
    // Appending may move the whole list, so references and pointers from earlier Slot or Find
    // calls must not be kept across this.
    values_.emplace_back(id, ShaderValue{type, glm::vec4(0.f), nullptr});
    return values_.back().second;
}

const ShaderValue* Material::Find(int id) const {
    for (const auto& [key, v] : values_)
        if (key == id) return &v;
    return nullptr;
}

// Animations and tweens write the same value frame after frame: only a real change marks the frame.
void Material::SetFloat(int id, float v) {
    if (id < 0) return;
    const glm::vec4 value(v, 0, 0, 0);
    if (const ShaderValue* now = Find(id); now && now->type == ShaderValue::Type::Float && now->value == value)
        return;
    Slot(id, ShaderValue::Type::Float).value = value;
    Changed();
}

void Material::SetColor(int id, const Color& c) {
    SetVector(id, {c.r, c.g, c.b, c.a});
}

void Material::SetVector(int id, const glm::vec4& v) {
    if (id < 0) return;
    if (const ShaderValue* now = Find(id); now && now->type == ShaderValue::Type::Vector && now->value == v) return;
    Slot(id, ShaderValue::Type::Vector).value = v;
    Changed();
}

void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    if (id < 0) return;
    if (const ShaderValue* now = Find(id); now && now->type == ShaderValue::Type::Texture && now->texture == t)
        return;
    Slot(id, ShaderValue::Type::Texture).texture = std::move(t);
    Changed();
}

float Material::GetFloat(int id) const {
    const ShaderValue* v = Find(id);
    return v ? v->value.x : 0.f;
}

int Material::GetInt(int id) const {
    float f = GetFloat(id);
    // Adding half away from zero before the cast, which truncates, rounds to nearest: 2.9999 gives
    // 3, not 2, and -2 becomes -2.5 and then -2.
    return static_cast<int>(f < 0 ? f - 0.5f : f + 0.5f);
}

Color Material::GetColor(int id) const {
    glm::vec4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

glm::vec4 Material::GetVector(int id) const {
    const ShaderValue* v = Find(id);
    return v ? v->value : glm::vec4(0.f);
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const ShaderValue* v = Find(id);
    return v ? v->texture : nullptr;
}

Color Material::GetMainColor() const {
    return GetColor(kColorId);
}
void Material::SetMainColor(const Color& c) {
    SetColor(kColorId, c);
}
void Material::SetMainTexture(std::shared_ptr<Texture> t) {
    SetTexture(kMainTexId, std::move(t));
}

StencilState Material::Stencil() const {
    StencilState s;
    const bool hasPassOp = HasProperty(kPassOpId);
    // A reference value or masks alone do not turn the test on.
    if (!HasProperty(kStencilCompId) && !hasPassOp) return s;
    // A full-screen clearing image names only its pass operation: it passes everywhere.
    const int comp = HasProperty(kStencilCompId) ? GetInt(kStencilCompId) : 8;
    s.comp = comp >= 0 && comp <= 8 ? static_cast<CompareFunction>(comp) : CompareFunction::Always;
    s.passOp = ToOp(hasPassOp ? GetInt(kPassOpId) : GetInt(kStencilOpId));
    s.ref = GetInt(kStencilId);
    // GetInt gives 0 for an unset id, so without this check a missing mask would replace the
    // default with 0.
    if (HasProperty(kStencilReadId)) s.readMask = GetInt(kStencilReadId);
    if (HasProperty(kStencilWriteId)) s.writeMask = GetInt(kStencilWriteId);
    return s;
}

int Material::ColorMask() const {
    // Only the low four bits count: 31 gives 15, and 16 gives 0.
    return HasProperty(kColorMaskId) ? GetInt(kColorMaskId) & 15 : 15;
}

}  // namespace engine
