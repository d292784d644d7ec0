// The character drawn for real (offscreen GL ES): every stage's shader builds, the stages grow, the
// poses change the face, the character stands clear of the bottles at the table, and the parts look as
// they did when one branching shader drew every shape on whole quads. Each test also writes its
// picture to /tmp/role-*.png for a person to look at.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/RoleScene.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "puzzle/Bottle.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/ShotFixture.h"

namespace {

const engine::Color kBackdrop = engine::Color::FromBytes(232, 238, 246);

// The part shader as it was when one program drew every shape, picking it with the _Shape uniform, on
// a quad of the shape's size plus the margin. Kept as it stood so the look is held to it.
const char* kBranchingPartFragment = R"(
in vec2 v_UV;
uniform int _Shape;
uniform vec4 _Size;
uniform vec4 _Color;
uniform vec4 _Color2;
uniform vec4 _Params;
uniform vec4 _Params2;
uniform float _Outline;
uniform float _Alpha;
uniform vec4 _CoverColor;
out vec4 fragColor;

const float kPad = 0.05;

float sdEllipse(vec2 p, vec2 r) {
    // Scaled circle: close enough to a true distance for the round, gently stretched shapes drawn here.
    float k = length(p / r);
    return (k - 1.0) * min(r.x, r.y);
}
float sdRoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdStar(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
// A curved band: its centre line sags by curve (positive: a smile, the middle low), thickness grows
// towards the middle with open; tips are round.
float sdCurveBand(vec2 p, vec2 h, float curve, float thick, float open) {
    float x = clamp(p.x, -h.x, h.x);
    float u = x / h.x;
    float centre = -curve * h.y * 0.55 * (1.0 - u * u) + curve * h.y * 0.3;
    float t = thick + open * h.y * 0.9 * sqrt(max(1.0 - u * u, 0.0));
    float dy = abs(p.y - centre) - t;
    return max(dy, abs(p.x) - h.x - thick * 0.5) ;
}

// Shapes: 0 ellipse, 1 tapered round box (params: corner, top width scale, v-neck depth, v-neck
// half width), 2 mouth, 3 eye, 4 brow, 5 fringe, 6 tie, 7 star, 8 drop, 9 cloud, 10 board, 11 v.
float shapeDistance(vec2 p, vec2 h) {
    if (_Shape == 1) {
        float t = clamp((p.y / h.y + 1.0) * 0.5, 0.0, 1.0);
        float w = h.x * mix(1.0, _Params.y, t);
        float d = sdRoundBox(p, vec2(w, h.y), min(_Params.x, min(w, h.y)));
        if (_Params.z > 0.0) {
            float y0 = h.y - _Params.z;
            float dv = abs(p.x) - _Params.w * clamp((p.y - y0) / _Params.z, 0.0, 1.5);
            if (p.y > y0) d = max(d, -dv);
        }
        return d;
    }
    if (_Shape == 2) return sdCurveBand(p, h * vec2(0.92, 0.7), _Params.x, 0.035, _Params.y);
    if (_Shape == 4) return sdCurveBand(p, h * vec2(0.9, 0.6), _Params.x, h.y * 0.38, 0.0);
    if (_Shape == 5) {
        // The hair over the head: an ellipse, cut along a line of points (the fringe) at param.x of
        // the height, param.y deep, param.z points across, shifted by param.w (a side parting).
        float d = sdEllipse(p, h);
        float u = (p.x / h.x) * _Params.z * 3.14159 + _Params.w;
        float edge = h.y * _Params.x + _Params.y * h.y * (1.0 - abs(sin(u)));
        // Sides come down lower than the middle, framing the face.
        edge -= h.y * 0.55 * smoothstep(0.55, 1.0, abs(p.x / h.x));
        return max(d, edge - p.y);
    }
    if (_Shape == 6) {
        float knot = sdRoundBox(p - vec2(0.0, h.y * 0.78), vec2(h.x * 0.55, h.y * 0.2), h.x * 0.2);
        float q = (h.y * 0.62 - p.y) / (h.y * 1.62);
        float halfW = h.x * (0.5 + 0.5 * clamp(q * 1.6, 0.0, 1.0));
        float blade = abs(p.x) - halfW * (1.0 - smoothstep(0.82, 1.0, q)) ;
        blade = max(blade, p.y - h.y * 0.62);
        blade = max(blade, -h.y - p.y);
        return min(knot, blade);
    }
    if (_Shape == 7) return sdStar(p, min(h.x, h.y), 0.45);
    if (_Shape == 8) {
        float r = h.x;
        float circle = length(p - vec2(0.0, -h.y + r)) - r;
        float cone = abs(p.x) - r * clamp((h.y - p.y) / (2.0 * h.y - r), 0.0, 1.0);
        return min(circle, max(cone, max(p.y - h.y, -h.y + r - p.y)));
    }
    if (_Shape == 9) {
        float d = sdEllipse(p - vec2(0.0, -h.y * 0.1), h * vec2(0.95, 0.7));
        d = min(d, length(p - vec2(-h.x * 0.45, h.y * 0.25)) - h.y * 0.55);
        d = min(d, length(p - vec2(h.x * 0.35, h.y * 0.3)) - h.y * 0.65);
        return d;
    }
    if (_Shape == 10) return (abs(p.x) / h.x + abs(p.y) / h.y - 1.0) * min(h.x, h.y) * 0.7;
    if (_Shape == 11) {
        float t = clamp((h.y - p.y) / (2.0 * h.y), 0.0, 1.0);
        return max(abs(p.x) - h.x * (1.0 - t), abs(p.y) - h.y);
    }
    return sdEllipse(p, h);
}

void main() {
    vec2 size = _Size.xy;
    vec2 p = (v_UV - 0.5) * size;
    vec2 h = max(size * 0.5 - kPad, vec2(0.01));
    vec3 fill = _Color.rgb;
    float d;
    vec3 inner = fill;
    float rimWidth = _Outline;
    if (_Shape == 3) {
        // The eye: white under a lid that closes from the top, a pupil that looks along params.zw,
        // and a glint; happy (params.y) turns it into a smiling arc.
        vec2 r = h;
        float open = clamp(_Params.x, 0.0, 1.0);
        if (_Params.y > 0.5) {
            d = sdCurveBand(p, r * vec2(0.95, 0.6), -0.9, r.y * 0.16, 0.0);
            fill = _Color2.rgb;
            inner = fill;
            rimWidth = 0.0;
        } else {
            float eye = sdEllipse(p, r);
            float lid = r.y * (2.0 * open - 1.0);
            d = max(eye, p.y - lid);
            vec2 pc = vec2(_Params.z * r.x * 0.42, _Params.w * r.y * 0.35);
            float pr = r.x * 0.62;
            float pupil = length((p - pc) * vec2(1.0, 0.92)) - pr;
            float glint = length(p - pc - vec2(-pr * 0.35, pr * 0.4)) - pr * 0.3;
            float px = fwidth(pupil) + 1e-4;
            inner = mix(fill, _Color2.rgb, 1.0 - smoothstep(-px, px, pupil));
            inner = mix(inner, vec3(1.0), 1.0 - smoothstep(-px, px, glint));
            if (open < 0.2) {
                // Shut: only the lash line is left.
                d = abs(p.y + r.y * 0.1) - r.y * 0.12;
                d = max(d, abs(p.x) - r.x);
                inner = _Color2.rgb;
                fill = _Color2.rgb;
                rimWidth = 0.0;
            }
        }
    } else {
        d = shapeDistance(p, h);
        if (_Shape == 2) {
            // Inside an open mouth the lower half is tongue.
            float open = _Params.y;
            float tongue = length((p - vec2(0.0, -h.y * 0.55)) * vec2(0.8, 1.4)) - h.y * 0.5;
            float px = fwidth(tongue) + 1e-4;
            inner = mix(fill, _Color2.rgb, (1.0 - smoothstep(-px, px, tongue)) * step(0.25, open));
            rimWidth = 0.0;
        }
        if (_Shape == 1 && _Params2.x > 0.0) {
            // Pleats or stripes: darker vertical lines at param2.x spacing.
            float s = abs(fract(p.x / _Params2.x + 0.5) - 0.5) * _Params2.x;
            inner = mix(fill * 0.8, fill, smoothstep(0.008, 0.02, s));
        }
        if (_Shape == 1 && _Params2.y > 0.0) {
            // A band of the second colour across the middle (a T-shirt stripe).
            float band = abs(p.y - _Params2.z) - _Params2.y;
            float px = fwidth(band) + 1e-4;
            inner = mix(inner, _Color2.rgb, 1.0 - smoothstep(-px, px, band));
        }
    }
    float aa = fwidth(d) + 1e-4;
    float coverage = 1.0 - smoothstep(-aa, aa, d);
    if (coverage <= 0.0) discard;
    vec3 colour = inner;
    if (_Shape != 3 && _Shape != 2 && rimWidth > 0.0) {
        // Cel shade: what lies near the edge away from the light is a shade darker.
        float away = shapeDistance(p + vec2(-0.05, 0.06), h);
        colour *= mix(1.0, 0.86, smoothstep(-aa, aa, away));
    }
    if (rimWidth > 0.0) {
        vec3 rim = _Color.rgb * vec3(0.42, 0.36, 0.40);
        colour = mix(rim, colour, smoothstep(-rimWidth - aa, -rimWidth + aa, -d));
    }
    colour = mix(colour, _CoverColor.rgb, _CoverColor.a);
    fragColor = vec4(colour, coverage * _Color.a * _Alpha);
}
)";

// Counts the shapes by their last enumerator, so a shape added after Vee has to take its place
// here or the loops below pass it by. The enumerators' values also have to keep to the numbering
// in the branching shader (0 ellipse to 11 v), because DrawAsBefore hands them over as _Shape
// unchanged.
constexpr int kShapeCount = static_cast<int>(RoleScene::PartShape::Vee) + 1;
// Mouth stands in for the whole group of small shapes: those that share a program give the same
// name here, and DrawAsBefore uses that name to tell when a material has to be asked for its
// shape.
const std::string kSmallShapes = RoleScene::ShaderName(RoleScene::PartShape::Mouth);

// Holds the two halves of an A/B comparison. MakeStrip or a test builds the figures and their
// camera, Render and Read take the picture as the parts look now, DrawAsBefore swaps shader and
// meshes on the same objects, and a second Render and Read give the reference for Compare. The
// swap is not undone, so the first picture has to be read before it. TopOfFigure serves the tests
// that judge height instead of likeness.
class RoleGlTest : public testsupport::ShotTest {
protected:
    // Registration comes before any test body, as the tests build parts and look their shaders up
    // by name from the first line on.
    void SetUpScene() override { RoleScene::Register(); }

    // A strip of characters side by side, feet on one line, drawn into its own texture.
    struct Strip {
        // Belongs to its own game object, not to the strip: a test that builds a second strip
        // destroys that object itself, or both cameras stay in the scene.
        engine::Camera* camera = nullptr;
        // Shared with the camera, so the texture can still be read through the strip whatever
        // happens to the camera.
        std::shared_ptr<engine::RenderTexture> target;
        std::vector<Role*> roles;
    };
    Strip MakeStrip(const std::vector<std::pair<RoleStage, GenderType>>& who, float spacing = 2.3f) {
        Strip s;
        const float width = spacing * static_cast<float>(who.size());
        // The size gives 110 pixels a unit both ways: the camera sees 4 units of height in 440
        // pixels. Six characters at the default spacing take 13.8 units, about 1518 pixels, so
        // each one has a slot some 253 pixels wide. Change the height, this factor or the
        // orthographic size alone and the slots no longer match the characters.
        s.target = std::make_shared<engine::RenderTexture>(static_cast<int>(width * 110), 440, 24);
        s.camera = engine::GameObject::Create("StripCam")->AddComponent<engine::Camera>();
        s.camera->orthographic = true;
        s.camera->orthographicSize = 2.f;
        s.camera->backgroundColor = kBackdrop;
        s.camera->targetTexture = s.target;
        // With 2 units seen above and below, the view runs from -0.4 to 3.6. Feet at -0.3 stand
        // 0.1 units, or 11 pixels, above the lower edge, which leaves the rest of the height for
        // the tallest stage and its jump.
        s.camera->transform()->SetPosition({0, 1.6f, -10});
        for (std::size_t i = 0; i < who.size(); ++i) {
            Role* role = RoleFactory::Instance()->NewRole(who[i].first, who[i].second);
            // Centres the row on the camera, one character in the middle of each slot. For six of
            // them the first is at 0.5 * 2.3 - 6.9 = -5.75 and the last at 5.75.
            role->mTransform()->SetPosition({(static_cast<float>(i) + 0.5f) * spacing - width / 2, -0.3f, 0});
            role->ChangeToGameShow();
            role->ChangeToGameAction();
            role->Init();
            s.roles.push_back(role);
        }
        return s;
    }
    // The highest row (from the bottom) in column x of the picture that is not backdrop.
    static int TopOfFigure(const engine::Texture2D& shot, int x) {
        // Scans down from the top edge and stops at the first pixel that differs, so gaps lower in
        // the figure do not matter. The three channel differences are added before the test, which
        // keeps rounding of the backdrop from counting as figure.
        for (int y = shot.Height() - 1; y >= 0; --y) {
            const engine::Color c = shot.GetPixel(x, y);
            if (std::abs(c.r - kBackdrop.r) + std::abs(c.g - kBackdrop.g) + std::abs(c.b - kBackdrop.b) >
                0.1f)
                return y;
        }
        // The column is bare backdrop. Callers check for a result above 0, so a missing figure
        // fails there instead of passing as a very short one.
        return -1;
    }
    // Copies the target's pixels out, because the next Render draws over the same texture. The
    // camera has to have rendered before this is called.
    static engine::Texture2D Read(engine::RenderTexture& rt) {
        engine::Texture2D shot(rt.Width(), rt.Height());
        engine::Renderer::ReadPixels(&rt, {0, 0, rt.Width(), rt.Height()}, shot);
        return shot;
    }

    // The whole quads a part's mesh was cut from: every triangle's uvs map onto its places by one
    // affine map for each shape placed, and the quad is the uv square under that map.
    static std::shared_ptr<engine::Mesh> WholeQuads(const engine::Mesh& fitted) {
        // One entry for each distinct placement found, each a uv-to-position map: two columns for
        // the directions of u and v, and a third for where uv (0, 0) lands.
        std::vector<glm::mat3x2> maps;
        const auto& pos = fitted.Vertices();
        const auto& uv = fitted.UVs();
        const auto& idx = fitted.Indices();
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec2 pa(pos[idx[t]]), pb(pos[idx[t + 1]]), pc(pos[idx[t + 2]]);
            const glm::vec2 ua = uv[idx[t]], ub = uv[idx[t + 1]], uc = uv[idx[t + 2]];
            // Solves for the matrix that takes the triangle's two uv edges to its two position
            // edges. For uvs (0.5, 0.5), (1, 0.5), (0.5, 1) at places (0, 0), (1, 0), (0, 2) it
            // scales u by 2 and v by 4. The inverse needs a triangle with some area in uv space.
            const glm::mat2 m = glm::mat2(pb - pa, pc - pa) * glm::inverse(glm::mat2(ub - ua, uc - ua));
            // The offset makes the first corner land exactly. In the same example it is (0, 0) -
            // (1, 2) = (-1, -2), so the uv square spreads from (-1, -2) to (1, 2): a quad of 2 by
            // 4 recovered from a smaller triangle.
            const glm::mat3x2 map(m[0], m[1], pa - m * ua);
            // Triangles cut from one shape give the same map up to rounding, hence a tolerance of
            // a thousandth of a unit, about a tenth of a pixel at 110 pixels a unit. Without this
            // merging a polygon of six triangles would become six stacked quads, and its
            // half-covered edge pixels would be blended six times and come out too solid.
            const bool known = std::any_of(maps.begin(), maps.end(), [&](const glm::mat3x2& o) {
                for (int c = 0; c < 3; ++c)
                    if (glm::length(o[c] - map[c]) > 1e-3f) return false;
                return true;
            });
            if (!known) maps.push_back(map);
        }
        std::vector<glm::vec3> quadPos, normals;
        std::vector<glm::vec2> quadUv;
        std::vector<std::uint32_t> quadIdx;
        // The corners go round the square in order, which is what lets the two triangles below
        // share the diagonal from the first to the third.
        const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const glm::mat3x2& map : maps) {
            // Taken before the corners are added, so it is the index of this quad's first one. The
            // second quad starts at 4 and gets the triangles 4, 5, 6 and 4, 6, 7.
            const auto first = static_cast<std::uint32_t>(quadPos.size());
            for (const glm::vec2 c : corners) {
                // The maps are flat, so the depth comes from the mesh's first vertex. This relies
                // on a part's mesh lying in one plane of constant z.
                quadPos.push_back({map * glm::vec3(c, 1.f), pos.front().z});
                normals.push_back({0, 0, -1});
                quadUv.push_back(c);
            }
            quadIdx.insert(quadIdx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        auto quads = std::make_shared<engine::Mesh>("WholeQuads");
        quads->SetVertices(quadPos);
        quads->SetNormals(normals);
        quads->SetUVs(quadUv);
        quads->SetIndices(quadIdx);
        return quads;
    }

    // Puts the parts back as the branching shader drew them: each shape on its whole quad, told by
    // the program its material draws with.
    static void DrawAsBefore(const std::vector<engine::MeshRenderer*>& parts) {
        // Changes the live parts in place and lets no time pass, so a render before and one after
        // show the same pose and differ by shader and mesh alone.
        engine::ShaderOptions options;
        options.renderQueue = engine::RenderQueue::Transparent;
        options.state.blend = engine::BlendMode::Alpha;
        options.state.depthWrite = false;
        options.state.cull = engine::CullMode::Off;
        engine::Shader* before = engine::Shader::Register(
            "Test/RolePartBranching", engine::Shader::PassThroughVertexSource(), kBranchingPartFragment, options);
        for (engine::MeshRenderer* part : parts) {
            engine::Material* m = part->material();
            // A large shape is told by its own program; the small ones share one, and their material
            // names the shape, which must be one that program is built for.
            const std::string& program = m->GetShader()->Name();
            // Stays at -1 when no program name matches, which the check after the search reports
            // with the name of the unknown program.
            int shape = -1;
            if (program == kSmallShapes) {
                shape = m->GetInt(engine::Shader::PropertyToID("_Shape"));
                // Checked before the cast to PartShape below. A failed ASSERT returns from this
                // helper but not from the test that called it, so the comparison that follows
                // still runs, on parts that were only partly swapped.
                ASSERT_TRUE(shape >= 0 && shape < kShapeCount) << shape;
                ASSERT_EQ(RoleScene::ShaderName(static_cast<RoleScene::PartShape>(shape)), kSmallShapes) << shape;
            } else {
                // A box may draw with either of two programs, and both count as shape 1, since the
                // branching shader draws plain and patterned boxes in a single branch and tells
                // them apart by _Params2.
                for (int k = 0; k < kShapeCount; ++k)
                    if (program == RoleScene::ShaderName(static_cast<RoleScene::PartShape>(k)) ||
                        (k == 1 && program == RoleScene::ShaderName(RoleScene::PartShape::Box, true)))
                        shape = k;
            }
            ASSERT_GE(shape, 0) << program;
            // State and queue are saved here and put back after the swap, so that blending and the
            // order of overlapping parts stay the part's own whatever the new shader's options
            // are.
            const engine::RenderState state = m->state;
            const int queue = m->RenderQueue();
            m->SetShader(before);
            m->state = state;
            m->SetRenderQueue(queue);
            // Needed for the large shapes above all, whose own program implies the shape. Size,
            // colours and parameters are not set here: the branching shader reads them under the
            // names the part already uses, so renaming one of those uniforms breaks the reference
            // picture.
            m->SetInt("_Shape", shape);
            // Assigns a new mesh instead of editing the old one, so another part that shares the
            // old mesh is not changed along with this one.
            part->mesh = WholeQuads(*part->mesh);
        }
    }
    // The cast gives null for an empty target and for a renderer of another kind. Those are left
    // out, and so look the same in both pictures.
    static std::vector<engine::MeshRenderer*> PartsOf(const std::vector<Role*>& roles) {
        std::vector<engine::MeshRenderer*> parts;
        for (Role* role : roles)
            for (const Role::RenderInfo& info : role->RoleRenders)
                if (auto* r = dynamic_cast<engine::MeshRenderer*>(info.Target.Get())) parts.push_back(r);
        return parts;
    }
    // Pixels of two pictures further apart than tolerance in any channel, and the largest gap.
    struct Gap {
        int pixels = 0;
        // On the 0 to 1 scale and kept even when it is within the tolerance. The tests multiply it
        // by 255 for their failure message.
        float largest = 0;
    };
    // Walks the first picture's size, so both have to be equally large. Alpha is not compared, and
    // a pixel counts once however many of its channels differ.
    static Gap Compare(const engine::Texture2D& a, const engine::Texture2D& b, float tolerance) {
        Gap gap;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                const engine::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                const float d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                gap.largest = std::max(gap.largest, d);
                if (d > tolerance) ++gap.pixels;
            }
        return gap;
    }
};

// A channel apart by this much is rounding of the uvs across a differently cut triangle, not a
// change a person would see; a clipped edge or a wrong shape is far more.
constexpr float kSameToTheEye = 3.f / 255.f;

TEST_F(RoleGlTest, BoyAndGirlGrowThroughTheStages) {
    // Capturing starts before the characters are made, so whatever is logged from then on is in
    // the failure message of the shader checks.
    engine::LogCapture log;
    Strip s = MakeStrip({{RoleStage::Primary_1, GenderType::Male},
                         {RoleStage::High_1, GenderType::Male},
                         {RoleStage::College_3, GenderType::Male},
                         {RoleStage::Primary_1, GenderType::Female},
                         {RoleStage::High_1, GenderType::Female},
                         {RoleStage::College_3, GenderType::Female}});
    Frames(1);
    s.camera->Render();
    for (int k = 0; k < kShapeCount; ++k)
        ASSERT_TRUE(engine::Shader::Find(RoleScene::ShaderName(static_cast<RoleScene::PartShape>(k)))->IsSupported())
            << log.Text();
    ASSERT_TRUE(engine::Shader::Find(RoleScene::ShaderName(RoleScene::PartShape::Box, true))->IsSupported())
        << log.Text();
    EXPECT_TRUE(engine::Renderer::CapturePng("/tmp/role-stages.png", s.target.get()));
    const engine::Texture2D shot = Read(*s.target);
    // Each slot is sampled along its middle column, which runs through the character's head. With
    // slots of 253 pixels the boys are read at columns 126, 379 and 632 and the girls at 885, 1138
    // and 1391, so the list above has to keep three boys first and then three girls, youngest to
    // oldest.
    const int slot = shot.Width() / 6;
    for (int gender = 0; gender < 2; ++gender) {
        const int first = TopOfFigure(shot, slot * (3 * gender) + slot / 2);
        const int middle = TopOfFigure(shot, slot * (3 * gender + 1) + slot / 2);
        const int last = TopOfFigure(shot, slot * (3 * gender + 2) + slot / 2);
        EXPECT_GT(first, 0);
        EXPECT_LT(first, middle) << "gender " << gender;
        EXPECT_LT(middle, last) << "gender " << gender;
    }
}

TEST_F(RoleGlTest, PosesChangeTheFigure) {
    Strip s = MakeStrip({{RoleStage::Primary_2, GenderType::Male},
                         {RoleStage::Middle_2, GenderType::Female},
                         {RoleStage::Primary_3, GenderType::Female},
                         {RoleStage::College_1, GenderType::Male},
                         {RoleStage::High_2, GenderType::Female},
                         {RoleStage::Middle_1, GenderType::Male}});
    Frames(1);
    s.camera->Render();
    // Read before the poses begin, as the same target is drawn over afterwards. Each figure is
    // then compared with itself, which takes differences in height between stages out of the test.
    const engine::Texture2D standing = Read(*s.target);
    s.roles[0]->Happy();
    s.roles[1]->Happy();
    s.roles[2]->Sad();
    s.roles[3]->Sad();
    s.roles[4]->Celebrate();
    s.roles[5]->Think(true);
    // The jump and the celebration are caught while the figures are in the air. The height checks
    // depend on this moment, so a change to the timing of those animations may need another time
    // here.
    Seconds(0.33f);
    s.camera->Render();
    EXPECT_TRUE(engine::Renderer::CapturePng("/tmp/role-poses.png", s.target.get()));
    const engine::Texture2D posed = Read(*s.target);
    const int slot = posed.Width() / 6;
    // The happy jump and the celebration lift the figure; sadness bows the head.
    EXPECT_GT(TopOfFigure(posed, slot / 2), TopOfFigure(standing, slot / 2));
    EXPECT_GT(TopOfFigure(posed, slot * 4 + slot / 2), TopOfFigure(standing, slot * 4 + slot / 2));
    // Allows equality, because a small bow can leave the top of the hair on the same pixel row.
    // The second happy figure, the other sad one and the thinking one are not measured and are
    // there for the written picture.
    EXPECT_LE(TopOfFigure(posed, slot * 3 + slot / 2), TopOfFigure(standing, slot * 3 + slot / 2));
}

TEST_F(RoleGlTest, EveryStageAndReactionLooksAsTheBranchingShaderOnWholeQuadsDrewIt) {
    const struct {
        void (*pose)(Role&);
    } poses[] = {{[](Role& r) { r.Sad(); }},  // the strip's ends hold arms that hang
                 {[](Role&) {}},
                 {[](Role& r) { r.Happy(); }},
                 {[](Role& r) { r.Celebrate(); }},
                 {[](Role& r) { r.Think(true); }}};
    for (GenderType gender : {GenderType::Male, GenderType::Female}) {
        SCOPED_TRACE(gender == GenderType::Male ? "boy" : "girl");
        std::vector<std::pair<RoleStage, GenderType>> who;
        for (RoleStage stage : AllRoleStages()) who.emplace_back(stage, gender);
        Strip s = MakeStrip(who);
        Frames(1);
        // Stage and pose are paired by position, starting over after five: the first and sixth
        // characters are sad, the second and seventh just stand. So each stage is seen in one
        // pose, the same for both genders.
        for (std::size_t i = 0; i < s.roles.size(); ++i) poses[i % std::size(poses)].pose(*s.roles[i]);
        Seconds(0.5f);
        s.camera->Render();
        const engine::Texture2D now = Read(*s.target);
        EXPECT_TRUE(engine::Renderer::CapturePng(
            gender == GenderType::Male ? "/tmp/role-boys.png" : "/tmp/role-girls.png", s.target.get()));
        // The current picture has to be in memory by now, because from here on the parts draw with
        // the old shader.
        DrawAsBefore(PartsOf(s.roles));
        s.camera->Render();
        // Takes a gap of 2/255 as rounding and counts one of 5/255. One such pixel in the whole
        // strip is enough to fail.
        const Gap gap = Compare(now, Read(*s.target), kSameToTheEye);
        EXPECT_EQ(gap.pixels, 0) << "largest gap " << gap.largest * 255.f << "/255";
        // Both strips stand in the same place, so the boys have to be gone before the girls are
        // built or they would show in the girls' picture.
        for (Role* role : s.roles) role->Destroy();
        engine::Object::Destroy(s.camera->gameObject());
        Frames(1);
    }
}

// The fitted polygon must hold every pixel the edge's smoothing reaches, at the shapes' extremes: a
// long thin ellipse, a box wider at the top than the bottom, a sharp taper, a thick outline, a turned
// part, and a part drawn small, where one pixel spans the most of its units.
TEST_F(RoleGlTest, FittedPartsLoseNoEdgePixelAtTheirExtremes) {
    using enum RoleScene::PartShape;
    const engine::Color fill = engine::Color::FromBytes(60, 120, 200);
    // The centre is left empty in each row and filled in when the parts are placed. The two
    // numbers after the parameters are the outline's width and the turn in degrees. The fill is
    // far from the backdrop, about 1.3 in summed channels, so the last check cannot miss a part
    // that was drawn.
    const RoleScene::PartLook looks[] = {
        {Ellipse, {}, {1.6f, 0.3f}, fill},
        {Ellipse, {}, {0.2f, 1.2f}, fill, {}, {}, {}, 0.08f, 35},
        {Box, {}, {0.8f, 1.0f}, fill, {}, {0.2f, 1.3f, 0.4f, 0.2f}, {0.12f, 0.06f, 0.13f, 0}},
        {Box, {}, {1.2f, 0.5f}, fill, {}, {0.05f, 0.3f, 0, 0}, {}, 0.1f, -20},
        {Fringe, {}, {1.3f, 1.2f}, fill, {}, {0.22f, 0.06f, 4.f, 0.0f}},
        {Fringe, {}, {1.3f, 1.2f}, fill, {}, {0.38f, 0.22f, 0.7f, 0.9f}},
        {Star, {}, {0.9f, 0.5f}, fill},
        {Board, {}, {1.6f, 0.4f}, fill},
        {Vee, {}, {0.9f, 0.7f}, fill, {}, {}, {}, 0.035f, 180},
        {Tie, {}, {0.3f, 1.1f}, fill},
    };
    // One pixel spans about 0.007 units at the first scale and 0.022 at the second. The smoothing
    // is measured in pixels, so at the second it reaches about three times as far out from the
    // shape, and a polygon cut too tight shows there first.
    for (float pixelsPerUnit : {140.f, 45.f}) {
        SCOPED_TRACE(pixelsPerUnit);
        const float spacing = 2.f;
        // Ten parts at 2 units each make targets of 2800 by 280 and 900 by 90 pixels. The camera's
        // half height of 1 unit matches that height, so the scale is the same in both directions.
        const int width = static_cast<int>(spacing * pixelsPerUnit * static_cast<float>(std::size(looks)));
        auto target = std::make_shared<engine::RenderTexture>(width, static_cast<int>(spacing * pixelsPerUnit), 24);
        auto* camera = engine::GameObject::Create("PartCam")->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = spacing / 2;
        camera->backgroundColor = kBackdrop;
        camera->targetTexture = target;
        camera->transform()->SetPosition({0, 0, -10});
        engine::GameObject* root = engine::GameObject::Create("Parts");
        std::vector<engine::MeshRenderer*> parts;
        for (std::size_t i = 0; i < std::size(looks); ++i) {
            // A copy, so the table is unchanged for the second scale. The ten centres run from -9
            // to 9 in steps of 2, and the small lift is 1.82 pixels at the first scale and about
            // 0.59 at the second, a whole number at neither.
            RoleScene::PartLook look = looks[i];
            // Off the pixel grid: an edge the old shader drew with a hard step on a row boundary would
            // tell rounding, not clipping.
            look.centre = {(static_cast<float>(i) + 0.5f) * spacing - spacing * std::size(looks) / 2.f, 0.013f};
            parts.push_back(RoleScene::UIPart(root, "Part", look, static_cast<int>(i)));
        }
        Frames(1);
        camera->Render();
        const engine::Texture2D now = Read(*target);
        // The picture is written at the larger scale alone, so the small pass does not replace it.
        if (pixelsPerUnit > 100) {
            EXPECT_TRUE(engine::Renderer::CapturePng("/tmp/role-extremes.png", target.get()));
        }
        DrawAsBefore(parts);
        camera->Render();
        const engine::Texture2D before = Read(*target);
        const Gap gap = Compare(now, before, kSameToTheEye);
        EXPECT_EQ(gap.pixels, 0) << "largest gap " << gap.largest * 255.f << "/255";
        // Each part was drawn at all: something of it differs from the backdrop.
        for (std::size_t i = 0; i < std::size(looks); ++i) {
            // The part's centre column: for the first part 140 at the larger scale and 45 at the
            // smaller. Without this check two empty pictures would agree perfectly and the test
            // would pass.
            const int x = static_cast<int>((static_cast<float>(i) + 0.5f) * spacing * pixelsPerUnit);
            EXPECT_GT(TopOfFigure(before, x), 0) << "part " << i;
        }
        // The parts were made under this root. They and the camera have to go before the next
        // scale builds its own set in the same place.
        engine::Object::Destroy(root);
        engine::Object::Destroy(camera->gameObject());
        Frames(1);
    }
}

TEST_F(RoleGlTest, TheCharacterStandsAboveTheBottlesAtTheTable) {
    testsupport::PlayHarness h;
    ASSERT_TRUE(h.LoadLevel(200));
    Role* role = RoleScene::Build(h.play, h.camera);
    ASSERT_NE(role, nullptr);
    // The tap lifts bottle 6 and gives the character something to look at; the wait after it
    // leaves time for both movements before the picture and the checks.
    h.TapBottle(6);
    h.Seconds(0.4f);
    Shot("/tmp/role-table.png");
    // Its feet are above the top of every bottle standing in the back row.
    engine::Camera* cam = h.camera;
    // The character's position is the point between its feet, as in the strips. Heights are
    // compared on the screen and not in the world, because what matters is whether the bottles
    // appear to cover the feet, and things at different depths can line up differently there.
    const float feet = cam->WorldToScreenPoint(role->mTransform()->Position()).y;
    for (int i = 0; i < h.Count(); ++i) {
        if (i == 6) continue;  // lifted
        // A bottle's top is taken as 3.2 units above its origin, so this number has to follow the
        // bottle's height if that changes.
        const glm::vec3 top = h.bottle(i)->transform()->Position() + glm::vec3(0, 3.2f, 0);
        EXPECT_GT(feet, cam->WorldToScreenPoint(top).y) << "bottle " << i;
    }
    // Needs the tap above: LookAt has to have passed halfway within the 0.4 seconds waited.
    EXPECT_GT(role->animator()->GetFloat("LookAt"), 0.5f);
}

}  // namespace
