// The shader registry, property ids, global values and keywords, and the built-in shaders.
#include "engine/render/Shader.h"

#include <map>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Redraw.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Interns property and keyword names as small dense ids, stores shaders by name, and holds the
// global values and keyword switches that shaders read when drawn. Everything lives in one
// Registry reached through R(). Ids index its vectors directly, so a name is looked up once and
// later calls are plain array reads. Register, Find and Error first make sure the built-in shaders
// exist. Setting a global value asks for a redraw when the value differs, while switching a
// keyword asks every time.
struct StringHash {
    using is_transparent = void;
    // Hashing through string_view lets a lookup take a string_view without building a std::string.
    // Stored keys convert to the same view type, so equal text gives equal hashes.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// names[id] is the inverse of ids, and keywordsOn has one entry per keywordIds entry. globals may
// be shorter than names, because it grows only when a value is set. Shaders are held by pointer,
// so their addresses survive changes to the map.
struct Registry {
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
    std::vector<std::string> names;
    std::vector<ShaderValue> globals;  // by property id
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> keywordIds;
    std::vector<bool> keywordsOn;  // by keyword id
    bool builtinsRegistered = false;
};

// Built on the first call, so static initialisers elsewhere can ask for ids whatever order they
// run in.
Registry& R() {
    static Registry r;
    return r;
}

// The next id is the current length of keywordsOn, so the push must follow in step: the first
// keyword gets 0, the next 1. A new keyword starts off.
int KeywordId(std::string_view keyword) {
    auto& r = R();
    auto it = r.keywordIds.find(keyword);
    if (it != r.keywordIds.end()) return it->second;
    int id = static_cast<int>(r.keywordsOn.size());
    r.keywordIds.emplace(std::string(keyword), id);
    r.keywordsOn.push_back(false);
    return id;
}

// Grows the table to reach id: setting id 5 in an empty table makes six entries, the others of
// type None. Callers must rule out negative ids. The reference holds only until the next growth.
ShaderValue& Global(int id) {
    auto& g = R().globals;
    if (id >= static_cast<int>(g.size())) g.resize(static_cast<std::size_t>(id) + 1);
    return g[static_cast<std::size_t>(id)];
}

const char* kPassVertex = R"(
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
}
)";

void RegisterBuiltins() {
    auto& r = R();
    if (r.builtinsRegistered) return;
    r.builtinsRegistered = true;

    ShaderOptions opaque;
    opaque.state.cull = CullMode::Off;
    ShaderOptions alpha;
    alpha.renderQueue = RenderQueue::Transparent;
    alpha.state = {BlendMode::Alpha, CompareFunction::LessEqual, false, CullMode::Off};
    // Copied from alpha, so only the blend mode differs.
    ShaderOptions additive = alpha;
    additive.state.blend = BlendMode::Additive;

    auto add = [&](std::string name, const char* vs, const char* fs, const ShaderOptions& o) {
        // The name is copied into the shader here and moved into the key on the next line; moving
        // it here would leave an empty key.
        auto shader = std::make_unique<Shader>(name, vs, fs, o);
        r.shaders.emplace(std::move(name), std::move(shader));
    };
    // Error() dereferences this entry without a check, so it must stay registered under exactly
    // this name.
    add("Hidden/Error", kPassVertex,
        "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n", opaque);
    add("Unlit/Color", kPassVertex,
        "uniform vec4 _Color;\nout vec4 fragColor;\nvoid main() { fragColor = _Color; }\n", opaque);
    add("Unlit/Texture", kPassVertex, R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_UV) * _Color; }
)",
        opaque);
    add("Unlit/VertexColor", kPassVertex, R"(
in vec4 v_Color;
out vec4 fragColor;
void main() { fragColor = v_Color; }
)",
        opaque);
    // One fragment stage serves three shaders; the particle and sprite variants differ only in
    // render state.
    const char* tinted = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_UV) * v_Color * _Color; }
)";
    add("Sprites/Default", kPassVertex, tinted, alpha);
    add("Particles/Alpha", kPassVertex, tinted, alpha);
    add("Particles/Additive", kPassVertex, tinted, additive);
}

}  // namespace

const char* Shader::PassThroughVertexSource() { return kPassVertex; }

Shader::Shader(std::string name, std::string vertex, std::string fragment, ShaderOptions options)
    : name_(std::move(name)),
      vertex_(std::move(vertex)),
      fragment_(std::move(fragment)),
      options_(std::move(options)) {
    // The keyword mask has 32 bits, one for each declared keyword.
    if (options_.keywords.size() > 32) {
        Log::Warning("shader " + name_ + ": more than 32 keywords, the rest are ignored");
        options_.keywords.resize(32);
    }
    for (const auto& k : options_.keywords) keywordIds_.push_back(KeywordId(k));
}

Shader::~Shader() = default;

Shader* Shader::Register(std::string name, std::string vertexSource, std::string fragmentSource,
                         ShaderOptions options) {
    // Built-ins go in first, so reusing one of their names takes the replace path below and
    // pointers already handed out see the new source.
    RegisterBuiltins();
    auto& r = R();
    auto it = r.shaders.find(name);
    if (it != r.shaders.end()) {
        // Keep the object so that materials made from the old source follow the new one.
        Shader& s = *it->second;
        s.vertex_ = std::move(vertexSource);
        s.fragment_ = std::move(fragmentSource);
        s.options_ = std::move(options);
        s.keywordIds_.clear();
        for (const auto& k : s.options_.keywords) s.keywordIds_.push_back(KeywordId(k));
        // New source gets a fresh try even if the backend failed to build the old one.
        s.supported_ = true;
        s.MarkChanged();
        return &s;
    }
    auto shader = std::make_unique<Shader>(name, std::move(vertexSource), std::move(fragmentSource),
                                           std::move(options));
    Shader* raw = shader.get();
    r.shaders.emplace(std::move(name), std::move(shader));
    return raw;
}

// The pointer belongs to the registry, which removes no shader, so callers may keep it but must
// not delete it.
Shader* Shader::Find(std::string_view name) {
    RegisterBuiltins();
    auto& r = R();
    auto it = r.shaders.find(name);
    if (it == r.shaders.end()) {
        Log::Warning("shader not found: " + std::string(name));
        return nullptr;
    }
    return it->second.get();
}

Shader* Shader::Error() {
    RegisterBuiltins();
    return R().shaders.find("Hidden/Error")->second.get();
}

// The id is the name's index in names: the first name gets 0, the second 1, and asking again
// returns the same number.
int Shader::PropertyToID(std::string_view name) {
    auto& r = R();
    auto it = r.ids.find(name);
    if (it != r.ids.end()) return it->second;
    int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

// The reference may point into a vector that moves when a new name is added, so copy the string to
// keep it.
const std::string& Shader::PropertyName(int id) {
    static const std::string empty;
    auto& n = R().names;
    return id >= 0 && id < static_cast<int>(n.size()) ? n[static_cast<std::size_t>(id)] : empty;
}

// A negative id is ignored. The comparison must come before the store, and it includes the type: a
// vector (1, 0, 0, 0) replaced by the float 1 counts as a change.
void Shader::SetGlobalFloat(int id, float v) {
    if (id < 0) return;
    auto& g = Global(id);
    // A steady value set again every frame must not ask for a frame.
    if (g.type != ShaderValue::Type::Float || g.value != glm::vec4(v, 0, 0, 0)) Redraw::MarkWhole();
    g.type = ShaderValue::Type::Float;
    g.value = glm::vec4(v, 0, 0, 0);
}

// Stored as a vector, so setting equal components as a colour or as a vector counts as no change.
void Shader::SetGlobalColor(int id, const Color& c) {
    SetGlobalVector(id, {c.r, c.g, c.b, c.a});
}

void Shader::SetGlobalVector(int id, const glm::vec4& v) {
    if (id < 0) return;
    auto& g = Global(id);
    if (g.type != ShaderValue::Type::Vector || g.value != v) Redraw::MarkWhole();
    g.type = ShaderValue::Type::Vector;
    g.value = v;
}

void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> t) {
    if (id < 0) return;
    auto& g = Global(id);
    // Compares the pointer and not the picture: new pixels in the same texture are not noticed
    // here.
    if (g.type != ShaderValue::Type::Texture || g.texture != t) Redraw::MarkWhole();
    g.type = ShaderValue::Type::Texture;
    g.texture = std::move(t);
}

// Entries skipped by growth have type None and count as unset: with only id 7 set, ids 0 to 6 give
// null. The pointer holds until the table grows.
const ShaderValue* Shader::GlobalValue(int id) {
    auto& g = R().globals;
    if (id < 0 || id >= static_cast<int>(g.size())) return nullptr;
    const ShaderValue& v = g[static_cast<std::size_t>(id)];
    return v.type == ShaderValue::Type::None ? nullptr : &v;
}

// Reads x whatever the stored type, so a vector gives its first component.
float Shader::GetGlobalFloat(int id) {
    const ShaderValue* v = GlobalValue(id);
    return v ? v->value.x : 0.f;
}

Color Shader::GetGlobalColor(int id) {
    glm::vec4 v = GetGlobalVector(id);
    return {v.x, v.y, v.z, v.w};
}

glm::vec4 Shader::GetGlobalVector(int id) {
    const ShaderValue* v = GlobalValue(id);
    return v ? v->value : glm::vec4(0.f);
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(int id) {
    const ShaderValue* v = GlobalValue(id);
    return v ? v->texture : nullptr;
}

void Shader::EnableKeyword(std::string_view keyword) {
    Redraw::MarkWhole();
    // KeywordId may lengthen keywordsOn, but it runs before the indexing, so a keyword never seen
    // before already has its entry.
    R().keywordsOn[static_cast<std::size_t>(KeywordId(keyword))] = true;
}

void Shader::DisableKeyword(std::string_view keyword) {
    Redraw::MarkWhole();
    R().keywordsOn[static_cast<std::size_t>(KeywordId(keyword))] = false;
}

// Only looks the keyword up: asking about an unknown one does not give it an id.
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    auto& r = R();
    auto it = r.keywordIds.find(keyword);
    return it != r.keywordIds.end() && r.keywordsOn[static_cast<std::size_t>(it->second)];
}

void Shader::ResetGlobals() {
    Redraw::MarkWhole();
    auto& r = R();
    for (auto& g : r.globals) g = ShaderValue{};
    // The flags are cleared in place because KeywordId takes the next id from the vector's length;
    // emptying it would hand out ids already in use.
    for (std::size_t i = 0; i < r.keywordsOn.size(); ++i) r.keywordsOn[i] = false;
}

// Bits follow the shader's own keyword order, not the global ids: with keywordIds_ {4, 9} and only
// keyword 9 on, the mask is 2.
std::uint32_t Shader::ActiveKeywordMask() const {
    const auto& on = R().keywordsOn;
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < keywordIds_.size(); ++k)
        if (on[static_cast<std::size_t>(keywordIds_[k])]) mask |= 1u << k;
    return mask;
}

}  // namespace engine
