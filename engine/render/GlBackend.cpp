// OpenGL ES 3.0 drawing: uploads on a version change, programs per shader and keyword variant with
// their uniform locations found once at link, and render state per draw.
#include "engine/render/GlBackend.h"

#include <algorithm>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Draws the frame into an offscreen framebuffer of the window's size, which EndFrame copies to the
// window. Meshes, textures and programs reach GL when first used: Draw calls ProgramFor,
// UploadTexture and UploadMesh, which return at once while the stored version equals the object's.
// An object finds its GL record through a slot holding a generation and an index counted from 1,
// where 0 means none. A frame runs BeginFrame, then SetTarget, Clear and Draw per camera, then
// EndFrame. CopyPixels, ReadPixels and DiscardDepth can leave the screen framebuffer bound, so
// SetTarget has to come again before drawing into a texture.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

// Put before both stages. GLSL ES has no default float precision in fragment shaders, and a
// uniform used by both stages must have the same precision in each or the program does not link.
const char* kCommon =
    "precision highp float;\n"
    "precision highp int;\n"
    "uniform mat4 u_Model;\n"
    "uniform mat4 u_View;\n"
    "uniform mat4 u_Projection;\n"
    "uniform float u_Time;\n"
    "uniform vec3 u_CameraPos;\n"
    "uniform mat4 u_Projector;\n";
// The locations and sizes match the attribute loop in UploadMesh; change them together with
// kFloatsPerVertex.
const char* kVertexInputs =
    "layout(location = 0) in vec3 a_Position;\n"
    "layout(location = 1) in vec3 a_Normal;\n"
    "layout(location = 2) in vec2 a_UV;\n"
    "layout(location = 3) in vec4 a_Color;\n";

// Drops the trailing newlines and the terminating zero that the log buffers include, then joins
// the remaining lines with spaces so that an error takes one log line.
std::string OneLine(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
    std::replace(log.begin(), log.end(), '\n', ' ');
    return log;
}

GLenum Compare(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        // Takes in Always and also Disabled, which for depth does not get this far: ApplyState
        // turns the test off instead.
        default:
            return GL_ALWAYS;
    }
}

// The saturating operations stop at the ends of the stencil range, the wrapping ones go round:
// incrementing 255 in an 8-bit stencil gives 255 with the first and 0 with the second.
GLenum Op(StencilOp op) {
    switch (op) {
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::IncrementSaturate:
            return GL_INCR;
        case StencilOp::DecrementSaturate:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        case StencilOp::IncrementWrap:
            return GL_INCR_WRAP;
        case StencilOp::DecrementWrap:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

// Returns 0 after logging when the source does not compile. Otherwise the caller owns the shader
// and has to delete it.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& shaderName) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // GL's length counts the terminating zero and is 0 when there is no log, so the buffer
        // gets at least one byte.
        std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error("shader " + shaderName + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " does not compile: " + OneLine(log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlBackend::GlBackend(Window& window) : window_(window) {
    meshes_.reserve(256);
    textures_.reserve(64);
    scratch_.reserve(4096);
}

// Needs the GL context still current, since it deletes GL objects by name.
GlBackend::~GlBackend() {
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& t : textures_) {
        glDeleteTextures(1, &t.texture);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& s : shaders_)
        for (auto& p : s.variants)
            if (p.id) glDeleteProgram(p.id);
    if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
    if (screenColor_) glDeleteRenderbuffers(1, &screenColor_);
    if (screenDepth_) glDeleteRenderbuffers(1, &screenDepth_);
}

glm::ivec2 GlBackend::ScreenSize() const {
    return window_.DrawableSize();
}

// Makes the screen's framebuffer on first use and gives it new storage whenever the window's size
// changes. New storage has undefined contents, so after a resize the old picture is gone. On a
// rebuild the screen framebuffer is left bound.
void GlBackend::EnsureScreen() {
    glm::ivec2 size = ScreenSize();
    if (screenFbo_ && size == screenSize_) return;
    if (!screenFbo_) {
        glGenFramebuffers(1, &screenFbo_);
        glGenRenderbuffers(1, &screenColor_);
        glGenRenderbuffers(1, &screenDepth_);
    }
    screenSize_ = size;
    glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("screen framebuffer incomplete");
}

void GlBackend::BeginFrame() {
    // Looks for idle programs at frames 60, 120 and so on, not at each frame.
    if (++frame_ % 60 == 0) DropIdlePrograms();
    EnsureScreen();
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    // Cameras look down +z, mirrored into GL's -z, which turns outward counter-clockwise faces clockwise.
    glFrontFace(GL_CW);
}

void GlBackend::EndFrame() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Blits obey the scissor too: left on, it would present only the last camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);  // a stencil-only shape may have left it off
    glBlitFramebuffer(0, 0, screenSize_.x, screenSize_.y, 0, 0, screenSize_.x, screenSize_.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    window_.SwapBuffers();  // the frame's only present: the run loop leaves presenting to the renderer
    // The swap may leave the window's own buffer undefined, but the offscreen one keeps its
    // pixels. That is what lets a later frame redraw only the clip area, and lets ReadPixels work
    // after presenting.
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

// Binds the target and limits drawing to the viewport. Clear and Draw act on whatever this bound
// last.
void GlBackend::SetTarget(RenderTexture* target, const glm::ivec4& viewport) {
    NoteTarget(target, viewport);
    if (target) {
        // Comes before the bind because a texture's framebuffer is made during its first upload.
        GlTexture& t = UploadTexture(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        // Needs the framebuffer bound, and switches the scissor off for its own clear, so the
        // scissor is set up only after it.
        if (t.depthDiscarded) AttachDepth(t, *target);
    } else {
        EnsureScreen();
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    }
    glFrontFace(GL_CW);
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // Clears stay inside the camera's rect, and on the screen inside what the frame draws again.
    const glm::ivec4 scissor = target ? viewport : ScreenScissor(viewport);
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor.x, scissor.y, scissor.z, scissor.w);
}

// Intersects the rectangle with the clip area: {0, 0, 200, 200} with a clip of {150, 100, 100,
// 200} gives {150, 100, 50, 100}.
glm::ivec4 GlBackend::ScreenScissor(const glm::ivec4& rect) const {
    if (!clipOn_) return rect;
    const int x0 = std::max(rect.x, clip_.x), y0 = std::max(rect.y, clip_.y);
    const int x1 = std::min(rect.x + rect.z, clip_.x + clip_.z), y1 = std::min(rect.y + rect.w, clip_.y + clip_.w);
    // Rectangles that do not meet give size 0, which draws nothing; glScissor rejects negative
    // sizes.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void GlBackend::Clear(bool color, bool depth, const Color& c) {
    GLbitfield bits = 0;
    if (color) {
        // glClear obeys the write masks, and the last draw may have left some of them off. The
        // same goes for the depth and stencil masks below.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.r, c.g, c.b, c.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearDepthf(1.f);
        glClearStencil(0);
        // Stencil is cleared with depth, since the two share one buffer here.
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

// Returns the mesh's GL record, creating and filling it as needed. The reference lasts only until
// another mesh is given a record, as meshes_ may then move.
GlBackend::GlMesh& GlBackend::UploadMesh(const Mesh& mesh) {
    auto& slot = mesh.Slot();
    // An index from another generation belongs to a different set of records and must not be used
    // here.
    if (slot.generation != Generation() || slot.index == 0) {
        std::uint32_t index;
        if (!freeMeshes_.empty()) {
            index = freeMeshes_.back();
            freeMeshes_.pop_back();
        } else {
            meshes_.emplace_back();
            // The size after adding is the index counted from 1: the first mesh gets 1 and lives
            // at meshes_[0].
            index = static_cast<std::uint32_t>(meshes_.size());
        }
        GlMesh& m = meshes_[index - 1];
        // A reused record has to forget its version and buffer sizes. Otherwise the upload could
        // be skipped, or data written into a new buffer that has no storage yet.
        m = GlMesh{};
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // The vertex array remembers this binding and, through the pointers below, the vertex
        // buffer. Drawing therefore only needs to bind the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        const int sizes[] = {3, 3, 2, 4};
        std::size_t offset = 0;
        // The offsets come to 0, 12, 24 and 32 bytes, within a stride of 48.
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
            offset += sizes[a] * sizeof(float);
        }
        slot = {Generation(), index};
    }
    GlMesh& m = meshes_[slot.index - 1];
    if (m.version == mesh.Version()) return m;
    m.version = mesh.Version();

    const auto& pos = mesh.Vertices();
    const auto& nrm = mesh.Normals();
    const auto& uv = mesh.UVs();
    const auto& col = mesh.Colors();
    // The scratch buffer is shared by all meshes and keeps its capacity, so repeated uploads
    // seldom allocate.
    scratch_.resize(pos.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        float* v = &scratch_[i * kFloatsPerVertex];
        // Attribute lists may be shorter than the positions. The missing values become a normal
        // facing a camera that looks down +z, a zero uv, and white, which leaves a multiplied
        // colour as it is.
        glm::vec3 n = i < nrm.size() ? nrm[i] : glm::vec3(0, 0, -1);
        glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.f);
        Color c = i < col.size() ? col[i] : Color::White();
        v[0] = pos[i].x, v[1] = pos[i].y, v[2] = pos[i].z;
        v[3] = n.x, v[4] = n.y, v[5] = n.z;
        v[6] = t.x, v[7] = t.y;
        v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
    }
    // Has to be bound before the index upload below: GL_ELEMENT_ARRAY_BUFFER means the index
    // buffer of the bound vertex array, so another mesh's indices would be overwritten. The vertex
    // buffer is not part of that state and is bound by itself.
    glBindVertexArray(m.vao);
    const std::size_t vboBytes = scratch_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // A mesh that keeps its size (or shrinks) is rewritten in place.
    if (vboBytes > m.vboBytes) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), scratch_.data(), GL_DYNAMIC_DRAW);
        // Records the largest size so far. 100 vertices take 4800 bytes; going down to 50 writes
        // 2400 of them, and growing back to 100 still fits without new storage.
        m.vboBytes = vboBytes;
    } else if (vboBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), scratch_.data());
    }
    const auto& idx = mesh.Indices();
    const std::size_t iboBytes = idx.size() * sizeof(std::uint32_t);
    if (iboBytes > m.iboBytes) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes), idx.data(), GL_DYNAMIC_DRAW);
        m.iboBytes = iboBytes;
    } else if (iboBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes), idx.data());
    }
    return m;
}

// Works like UploadMesh, for textures: the reference lasts only until another texture is given a
// record. For a render texture it also makes the framebuffer that SetTarget, CopyPixels and
// ReadPixels use.
GlBackend::GlTexture& GlBackend::UploadTexture(const Texture& texture) {
    auto& slot = texture.Slot();
    if (slot.generation != Generation() || slot.index == 0) {
        std::uint32_t index;
        if (!freeTextures_.empty()) {
            index = freeTextures_.back();
            freeTextures_.pop_back();
        } else {
            textures_.emplace_back();
            index = static_cast<std::uint32_t>(textures_.size());
        }
        textures_[index - 1] = GlTexture{};
        glGenTextures(1, &textures_[index - 1].texture);
        slot = {Generation(), index};
    }
    GlTexture& t = textures_[slot.index - 1];
    if (t.version == texture.Version()) return t;
    t.version = texture.Version();

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    const GLint filter = texture.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // GL's default minifying filter expects mipmaps, and a texture without them would sample as
    // black, so a plain filter is always set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Also true for a new record, whose size is still 0. A version change at the same size keeps
    // the storage, so a render texture keeps its picture when only its filter or wrap changed.
    const bool resized = t.width != texture.Width() || t.height != texture.Height();
    if (texture.IsRenderTexture()) {
        const auto& rt = static_cast<const RenderTexture&>(texture);
        if (resized) {
            // Two bytes per pixel in place of four, at the price of 5 bits per colour and a single
            // bit of alpha. Either way the contents are undefined until something is drawn.
            if (rt.Format() == RenderTextureFormat::ARGB1555)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, rt.Width(), rt.Height(), 0, GL_RGBA,
                             GL_UNSIGNED_SHORT_5_5_5_1, nullptr);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.Width(), rt.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             nullptr);
            if (!t.fbo) glGenFramebuffers(1, &t.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
            // A discarded depth buffer is made at its new size when the texture is drawn into.
            if (rt.DepthBits() > 0 && !t.depthDiscarded) {
                if (!t.depth) glGenRenderbuffers(1, &t.depth);
                glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.Width(), rt.Height());
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          t.depth);
            }
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("render texture framebuffer incomplete: " + rt.Name());
        }
    } else {
        // Whatever is not a render texture is taken to be a Texture2D; a third kind of texture
        // would need its own branch.
        const auto& t2 = static_cast<const Texture2D&>(texture);
        // A texture new to this context takes the whole image (remade if its copy was dropped); one
        // whose copy was dropped since takes only the blocks written to it.
        if (resized)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2.Width(), t2.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t2.PixelsForUpload().data());
        else if (t2.HasPixels())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t2.Width(), t2.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            t2.Pixels().data());
        else
            for (const Texture2D::Region& r : t2.PendingRegions())
                glTexSubImage2D(GL_TEXTURE_2D, 0, r.rect.x, r.rect.y, r.rect.z, r.rect.w, GL_RGBA,
                                GL_UNSIGNED_BYTE, r.rgba.data());
        // Called last, once GL has copied the pixels or regions the calls above point at.
        t2.Uploaded();
    }
    t.width = texture.Width();
    t.height = texture.Height();
    return t;
}

// Compiles and links one keyword variant. On failure it returns a record with ok false that still
// carries the mask and version, so ProgramFor finds it and does not compile the same source again.
GlBackend::Program GlBackend::Build(const Shader& shader, std::uint32_t mask) {
    Program p;
    p.keywordMask = mask;
    p.version = shader.Version();
    std::string defines;
    const auto& keywords = shader.Options().keywords;
    // Bit k of the mask stands for keyword k: a mask of 5 defines the first and the third.
    for (std::size_t k = 0; k < keywords.size(); ++k)
        if (mask & (1u << k)) defines += "#define " + keywords[k] + "\n";
    // GLSL wants #version before anything else, so the defines follow it.
    std::string head = "#version 300 es\n" + defines + kCommon;
    // #line restarts the numbering, so compile errors count lines in the shader's own source and
    // not in the text put before it.
    GLuint vs = CompileStage(GL_VERTEX_SHADER, head + kVertexInputs + "#line 1\n" + shader.VertexSource(),
                             shader.Name());
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, head + "#line 1\n" + shader.FragmentSource(), shader.Name());
    if (!vs || !fs) {
        // One stage may have compiled while the other failed; it still has to be deleted.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return p;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // While attached, the shaders are only marked for deletion. They go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p.id, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p.id, len, nullptr, log.data());
        Log::Error("shader " + shader.Name() + " does not link: " + OneLine(log));
        glDeleteProgram(p.id);
        p.id = 0;
        return p;
    }
    p.ok = true;
    // A uniform the program does not use has location -1, and GL ignores values set there.
    p.model = glGetUniformLocation(p.id, "u_Model");
    p.view = glGetUniformLocation(p.id, "u_View");
    p.projection = glGetUniformLocation(p.id, "u_Projection");
    p.time = glGetUniformLocation(p.id, "u_Time");
    p.cameraPos = glGetUniformLocation(p.id, "u_CameraPos");
    p.projector = glGetUniformLocation(p.id, "u_Projector");
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    glUseProgram(p.id);
    // Has to follow the glUseProgram above, or Draw would trust an outdated id and skip a switch
    // it needs.
    currentProgram_ = p.id;
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
        std::string n(name, static_cast<std::size_t>(len));
        // The u_ uniforms are set by Draw from the call and the camera, so they are kept out of
        // the list that is filled from materials.
        if (n.rfind("u_", 0) == 0 || n.rfind("gl_", 0) == 0) continue;
        // GL reports an array as name[0]. The property id is taken from the bare name, the
        // location from the reported one.
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        Uniform u{Shader::PropertyToID(n), type, glGetUniformLocation(p.id, name), -1};
        if (type == GL_SAMPLER_2D) {
            // Each sampler gets its own texture unit, counted from 0. The number is stored in the
            // program, so it is set once here and Draw only binds textures to the units.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        p.uniforms.push_back(u);
    }
    return p;
}

// Finds or builds the variant for the shader's active keywords, using the error shader for a null
// or unsupported one. Null means the build failed. The pointer leads into a vector that may grow,
// so use it before the next call.
const GlBackend::Program* GlBackend::ProgramFor(const Shader* shader) {
    if (!shader || !shader->IsSupported()) shader = Shader::Error();
    auto& slot = shader->Slot();
    if (slot.generation != Generation() || slot.index == 0) {
        shaders_.emplace_back();
        slot = {Generation(), static_cast<std::uint32_t>(shaders_.size())};
    }
    auto& variants = shaders_[slot.index - 1].variants;
    const std::uint32_t mask = shader->ActiveKeywordMask();
    for (auto& p : variants) {
        if (p.keywordMask != mask) continue;
        p.lastUsed = frame_;
        // A variant that failed at this version gives null again without another compile; a new
        // version is built afresh.
        if (p.version == shader->Version()) return p.ok ? &p : nullptr;
        if (p.id) glDeleteProgram(p.id);
        p = Build(*shader, mask);
        p.lastUsed = frame_;
        // From the next call on, this shader is replaced by the error shader.
        if (!p.ok) const_cast<Shader*>(shader)->SetSupported(false);
        return p.ok ? &p : nullptr;
    }
    variants.push_back(Build(*shader, mask));
    variants.back().lastUsed = frame_;
    if (!variants.back().ok) {
        const_cast<Shader*>(shader)->SetSupported(false);
        return nullptr;
    }
    return &variants.back();
}

// Frees programs unused for more than programKeepFrames_ frames. Their records stay in the list,
// so ProgramFor later rebuilds them in the same place.
void GlBackend::DropIdlePrograms() {
    for (auto& s : shaders_)
        for (auto& p : s.variants) {
            if (!p.ok || frame_ - p.lastUsed <= programKeepFrames_) continue;
            // GL may give a deleted id to a new program. If it were still noted as current, Draw
            // would skip binding that program.
            if (currentProgram_ == p.id) currentProgram_ = 0;
            glDeleteProgram(p.id);
            p.id = 0;
            p.ok = false;
            p.version = 0;  // no shader has version 0: the next use builds it again
        }
}

// Failed variants and dropped ones have ok false and are not counted.
int GlBackend::ProgramsHeld() const {
    int n = 0;
    for (const auto& s : shaders_)
        for (const auto& p : s.variants) n += p.ok ? 1 : 0;
    return n;
}

// Builds the variant for the present keywords ahead of its first draw. The check comes first
// because ProgramFor would answer for an unsupported shader with the error program, which is not
// null.
bool GlBackend::Prepare(Shader& shader) {
    if (!shader.IsSupported()) return false;
    return ProgramFor(&shader) != nullptr && shader.IsSupported();
}

bool GlBackend::SupportsRenderTextureFormat(RenderTextureFormat format) const {
    if (format == RenderTextureFormat::ARGB32) return true;
    // Below zero means not asked yet; afterwards the answer is kept as 0 or 1.
    if (supports1555_ < 0) {
        // The format is colour-renderable in ES 3.0, but a driver may still refuse the framebuffer:
        // ask once with a tiny one.
        GLuint tex = 0, fbo = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, 4, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        supports1555_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? 1 : 0;
        // The test replaced the bound framebuffer, so the screen's is put back.
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        // Empties the error queue, so that a refusal here is not blamed on a later call.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    return supports1555_ == 1;
}

// Sets each of these states for each draw, so nothing carries over from the draw before.
void GlBackend::ApplyState(const RenderState& state, const StencilState& stencil) {
    if (state.blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        switch (state.blend) {
            case BlendMode::Alpha:
                // Alpha is blended with its own factors so that coverage adds up: 0.5 over an
                // opaque 1 stays 1, where the colour factors would give 0.75 and leave the target
                // partly transparent.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case BlendMode::Premultiplied:
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Multiply:
                // The result is source times destination, so white leaves the target's colour as
                // it is.
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
                break;
            default:
                break;
        }
    }
    // Turning the depth test off also stops depth writes. Always with writing therefore keeps the
    // test on, and Disabled writes no depth whatever depthWrite says.
    if (state.depthTest == CompareFunction::Disabled ||
        (state.depthTest == CompareFunction::Always && !state.depthWrite)) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(state.depthTest));
    }
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(state.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    if (stencil.Enabled()) {
        glEnable(GL_STENCIL_TEST);
        // Reference and stored value are both masked with readMask before they are compared.
        glStencilFunc(Compare(stencil.comp), stencil.ref, static_cast<GLuint>(stencil.readMask));
        // The stencil changes only where both the stencil and the depth test pass.
        glStencilOp(GL_KEEP, GL_KEEP, Op(stencil.passOp));
        glStencilMask(static_cast<GLuint>(stencil.writeMask));
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

// Needs a material, a mesh and a sub-mesh index within range; none of them is checked here. The
// target and viewport are those of the last SetTarget.
void GlBackend::Draw(const DrawCall& call) {
    const Material& mat = *call.material;
    const Program* p = ProgramFor(mat.GetShader());
    // Covers the draw on which a shader first fails to build, so the object shows with the error
    // shader at once. If that one fails too, nothing is drawn.
    if (!p) p = ProgramFor(Shader::Error());
    if (!p) return;
    if (currentProgram_ != p->id) {
        glUseProgram(p->id);
        currentProgram_ = p->id;
    }
    // Uniform values belong to the program, so the camera's are sent again for each draw in case
    // another program was in use.
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(call.model));
    glUniformMatrix4fv(p->view, 1, GL_FALSE, glm::value_ptr(camera_.view));
    glUniformMatrix4fv(p->projection, 1, GL_FALSE, glm::value_ptr(camera_.projection));
    glUniform1f(p->time, camera_.time);
    glUniform3fv(p->cameraPos, 1, glm::value_ptr(camera_.position));
    if (p->projector >= 0) glUniformMatrix4fv(p->projector, 1, GL_FALSE, glm::value_ptr(call.projector));
    for (const Uniform& u : p->uniforms) {
        // The material's value goes before the global one, and a property set in neither reads as
        // zero.
        const ShaderValue* v = mat.Find(u.propertyId);
        if (!v) v = Shader::GlobalValue(u.propertyId);
        const glm::vec4 value = v ? v->value : glm::vec4(0.f);
        switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.location, value.x);
                break;
            case GL_FLOAT_VEC2:
                glUniform2fv(u.location, 1, glm::value_ptr(value));
                break;
            case GL_FLOAT_VEC3:
                glUniform3fv(u.location, 1, glm::value_ptr(value));
                break;
            case GL_FLOAT_VEC4:
                glUniform4fv(u.location, 1, glm::value_ptr(value));
                break;
            case GL_INT:
            case GL_BOOL:
                // Integers are held as floats, so they are rounded away from zero at the half:
                // 2.9999 gives 3 and -1.2 gives -1. A plain cast would turn 2.9999 into 2.
                glUniform1i(u.location, static_cast<GLint>(value.x + (value.x < 0 ? -0.5f : 0.5f)));
                break;
            case GL_SAMPLER_2D: {
                // White stands in for a missing texture, so a shader that multiplies by it shows
                // its plain colour.
                const Texture* tex = v && v->texture ? v->texture.get() : Texture2D::White().get();
                GlTexture& t = UploadTexture(*tex);
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u.unit));
                glBindTexture(GL_TEXTURE_2D, t.texture);
                break;
            }
            default:
                break;
        }
    }
    ApplyState(mat.state, mat.Stencil());
    const int colorMask = mat.ColorMask();
    // Bits from high to low are red, green, blue and alpha: 15 writes all, 14 leaves alpha alone,
    // 0 writes no colour, as for a shape that only marks the stencil.
    glColorMask((colorMask & 8) != 0, (colorMask & 4) != 0, (colorMask & 2) != 0, (colorMask & 1) != 0);
    GlMesh& m = UploadMesh(*call.mesh);
    const auto& sub = call.mesh->SubMeshes()[static_cast<std::size_t>(call.subMesh)];
    glBindVertexArray(m.vao);
    // GL wants the offset in bytes: a sub-mesh starting at index 6 begins at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(sub.start) * sizeof(std::uint32_t)));
}

void GlBackend::CopyPixels(RenderTexture* source, const glm::ivec4& sourceRect, RenderTexture* dest,
                           const glm::ivec4& destRect, CopyBuffers what) {
    EnsureScreen();
    // Both uploads come before the framebuffers are bound, since an upload may bind one itself.
    const GLuint from = source ? UploadTexture(*source).fbo : screenFbo_;
    const GLuint to = dest ? UploadTexture(*dest).fbo : screenFbo_;
    const bool sameSize = sourceRect.z == destRect.z && sourceRect.w == destRect.w;
    GLbitfield bits = what == CopyBuffers::DepthStencil ? 0 : GL_COLOR_BUFFER_BIT;
    // Depth can only be copied one to one, between targets that have it.
    if (what != CopyBuffers::Color && sameSize && (!source || source->DepthBits() > 0) &&
        (!dest || dest->DepthBits() > 0))
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // Reached when only depth was asked for and the sizes differ or a side has no depth buffer.
    if (!bits) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glm::ivec4 src = sourceRect, dst = destRect;
    // A blit obeys the scissor and the write masks a draw left behind: into the screen it keeps to
    // what the frame draws again, elsewhere the scissor is off. A one-to-one copy is cut to that
    // instead: a scissored blit is drawn as a quad, an unscissored one is a plain copy of memory.
    bool scissored = false;
    if (!dest && clipOn_) {
        const glm::ivec4 cut = ScreenScissor(destRect);
        // Nothing of the destination lies in the clip area, so there is nothing to copy.
        if (cut.z <= 0 || cut.w <= 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
            return;
        }
        if (sameSize) {
            // Moves the source by as much as the destination was cut. From {10, 20, 100, 100} to
            // {0, 0, 100, 100} with a cut of {30, 40, 50, 50}, the source becomes {40, 60, 50,
            // 50}.
            src += glm::ivec4(cut.x - dst.x, cut.y - dst.y, 0, 0);
            src.z = cut.z;
            src.w = cut.w;
            dst = cut;
        } else {
            // A scaled copy is not cut, because the matching source edges could fall between
            // pixels; the scissor keeps the scaling exact.
            scissored = true;
            glEnable(GL_SCISSOR_TEST);
            glScissor(cut.x, cut.y, cut.z, cut.w);
        }
    }
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // Blits take corners, not sizes. Linear filtering is allowed for colour only, which holds here
    // because depth is copied only at equal sizes.
    glBlitFramebuffer(src.x, src.y, src.x + src.z, src.y + src.w, dst.x, dst.y, dst.x + dst.z, dst.y + dst.w, bits,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

// Fills out with RGBA bytes, the bottom row first. On false the contents of out are not to be
// used, as it may already have been resized.
bool GlBackend::ReadPixels(RenderTexture* target, const glm::ivec4& rect, std::vector<std::uint8_t>& out) {
    GLuint fbo = screenFbo_;
    if (target) fbo = UploadTexture(*target).fbo;
    // 0 would name the window's own framebuffer, not the offscreen picture.
    if (!fbo) {
        Log::Warning("pixels cannot be read: nothing was drawn yet");
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }  // only this read's errors count below
    out.resize(static_cast<std::size_t>(rect.z) * rect.w * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows follow each other without padding, matching the size given to out.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(rect.x, rect.y, rect.z, rect.w, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Warning("pixels cannot be read: GL error " + std::to_string(err));
        return false;
    }
    return true;
}

// Only for a mesh that has a record in this generation: index 0 would reach before the start of
// the array. The freed index is the first one UploadMesh hands out again.
void GlBackend::ReleaseMesh(const Mesh& mesh) {
    GlMesh& m = meshes_[mesh.Slot().index - 1];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m = GlMesh{};
    freeMeshes_.push_back(mesh.Slot().index);
}

void GlBackend::AttachDepth(GlTexture& t, const RenderTexture& rt) {
    // Bound by the caller. The storage starts undefined: cleared, it reads as a new target's would
    // after its camera's first clear, whether or not a camera clears it.
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.Width(), rt.Height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.depthDiscarded = false;
    // Clearing obeys the scissor and the write masks, so these are opened to reach the whole
    // buffer. SetTarget sets its scissor afterwards.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearDepthf(1.f);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Frees a render texture's depth buffer while its colour stays usable. The texture must already
// have a record here. SetTarget makes the buffer again when the texture is next drawn into.
void GlBackend::DiscardDepth(const RenderTexture& texture) {
    GlTexture& t = textures_[texture.Slot().index - 1];
    // A texture without a depth buffer is not marked, so SetTarget will not give it one; a second
    // call does nothing.
    if (!t.depth) return;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &t.depth);
    t.depth = 0;
    // Also keeps UploadTexture from making the buffer again on a resize.
    t.depthDiscarded = true;
    EnsureScreen();
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

int GlBackend::DepthBuffersHeld() const {
    return static_cast<int>(std::count_if(textures_.begin(), textures_.end(),
                                          [](const GlTexture& t) { return t.depth != 0; }));
}

// Has the same precondition as ReleaseMesh. Emptying the record clears its size and version, so
// the next texture to take this index gets a full upload.
void GlBackend::ReleaseTexture(const Texture& texture) {
    GlTexture& t = textures_[texture.Slot().index - 1];
    glDeleteTextures(1, &t.texture);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = GlTexture{};
    freeTextures_.push_back(texture.Slot().index);
}

}  // namespace engine
