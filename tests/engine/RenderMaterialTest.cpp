// Materials, property ids, instances and global values; meshes built by the procedural helpers.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Exercises materials, shader registration and procedural meshes by setting values and reading
// them back; no test in the fixture renders a frame. Property ids, global values, keywords and
// registered shaders are reached through static functions of Shader, while materials hold a
// pointer to a shader plus their own values. The fixture clears the global values before each
// test, so expectations about unset globals and keyword masks start from a known state. The mesh
// tests check counts, normals, winding and bounds of generated geometry, then how bad input is
// turned away.
class RenderMaterialTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Globals are static state rather than members of the fixture, so a value or keyword set
        // by one test could otherwise reach the next.
        Shader::ResetGlobals();
    }
};

TEST_F(RenderMaterialTest, PropertyIdsAreStableAndDistinctPerName) {
    const int h1 = Shader::PropertyToID("_Height1");
    EXPECT_EQ(Shader::PropertyToID("_Height1"), h1);
    EXPECT_NE(Shader::PropertyToID("_Height2"), h1);
    EXPECT_EQ(Shader::PropertyName(h1), "_Height1");
    EXPECT_EQ(Shader::PropertyName(-1), "");
}

TEST_F(RenderMaterialTest, AnInstanceCopyIsIndependentOfItsSource) {
    const int color1 = Shader::PropertyToID("_Color1"), height = Shader::PropertyToID("_Height");
    Material shared(Shader::Find("Unlit/Color"), "Liquid");
    shared.SetColor(color1, Color(1, 0, 0));
    shared.SetFloat(height, 2.5f);

    // Both copies are taken before any further change, so each starts with red and 2.5 and the
    // writes below must stay with the material they are made on.
    Material bottleA(shared), bottleB(shared);
    bottleA.SetColor(color1, Color(0, 1, 0));
    bottleB.SetFloat(height, -10);
    // Written after the copies: bottleA still has to read 2.5, the value at the time of copying,
    // not 7.
    shared.SetFloat(height, 7);

    EXPECT_EQ(bottleA.GetColor(color1), Color(0, 1, 0));
    EXPECT_EQ(bottleB.GetColor(color1), Color(1, 0, 0));
    EXPECT_EQ(bottleA.GetFloat(height), 2.5f);
    EXPECT_EQ(bottleB.GetFloat(height), -10);
    EXPECT_EQ(shared.GetColor(color1), Color(1, 0, 0));
    // The values are copied but the shader is not: both materials point at the same object.
    EXPECT_EQ(bottleA.GetShader(), shared.GetShader());
    EXPECT_EQ(bottleA.Name(), "Liquid (Instance)");
}

TEST_F(RenderMaterialTest, UnsetPropertiesReadAsZeroAndIntsRoundTrip) {
    Material m(Shader::Find("Unlit/Color"));
    const int id = Shader::PropertyToID("_Never");
    EXPECT_FALSE(m.HasProperty(id));
    EXPECT_EQ(m.GetFloat(id), 0.f);
    EXPECT_EQ(m.GetTexture(id), nullptr);
    m.SetInt("_PassOp", 2);
    EXPECT_EQ(m.GetInt(Shader::PropertyToID("_PassOp")), 2);
    m.SetInt("_Neg", -3);
    // A negative value shows that the sign survives storage, and writing by name then reading by
    // id shows that both reach the same property.
    EXPECT_EQ(m.GetInt(Shader::PropertyToID("_Neg")), -3);
}

TEST_F(RenderMaterialTest, RendererMaterialClonesOnFirstAccessOnly) {
    auto shared = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    const int id = Shader::PropertyToID("_WaveFactor");
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    Material* own = a->material();
    EXPECT_EQ(a->material(), own);  // the same instance on every later access
    own->SetFloat(id, 1);
    EXPECT_EQ(shared->GetFloat(id), 0.f);
    EXPECT_EQ(b->SharedMaterial(), shared);
    // The clone takes the place of the shared material on this renderer, so SharedMaterial() no
    // longer gives the original, while b, whose material() was not called, still does.
    EXPECT_NE(a->SharedMaterial(), shared);
    // With no material assigned there is nothing to clone, and the access gives null.
    EXPECT_EQ(GameObject::Create("c")->AddComponent<MeshRenderer>()->material(), nullptr);
}

TEST_F(RenderMaterialTest, ShaderOptionsSeedQueueAndStateAndStencilComesFromProperties) {
    // Nothing is set on the material before these checks, so the queue, blend and depth write come
    // from the options of its shader.
    Material sprite(Shader::Find("Sprites/Default"));
    EXPECT_EQ(sprite.RenderQueue(), RenderQueue::Transparent);
    EXPECT_EQ(sprite.state.blend, BlendMode::Alpha);
    EXPECT_FALSE(sprite.state.depthWrite);
    EXPECT_FALSE(sprite.Stencil().Enabled());

    sprite.SetInt("_Stencil", 1);
    sprite.SetInt("_StencilComp", 3);
    sprite.SetInt("_StencilOp", 2);
    // Stencil() turns the plain ints into enums: comparison 3 reads as Equal and operation 2 as
    // Replace.
    StencilState s = sprite.Stencil();
    EXPECT_EQ(s.ref, 1);
    EXPECT_EQ(s.comp, CompareFunction::Equal);
    EXPECT_EQ(s.passOp, StencilOp::Replace);
}

TEST_F(RenderMaterialTest, GlobalsAndKeywordsAreSharedByNameAndReset) {
    auto grab = std::make_shared<Texture2D>(4, 4);
    Shader::SetGlobalTexture("_GrabTex", grab);
    Shader::SetGlobalColor("_ShadowLightness", Color(0.75f, 0.75f, 0.75f, 1));
    EXPECT_EQ(Shader::GetGlobalTexture(Shader::PropertyToID("_GrabTex")), grab);
    EXPECT_EQ(Shader::GetGlobalColor(Shader::PropertyToID("_ShadowLightness")).r, 0.75f);
    // Null marks a global that was never set, which a caller can tell apart from one set to zero.
    EXPECT_EQ(Shader::GlobalValue(Shader::PropertyToID("_NeverSet")), nullptr);

    ShaderOptions options;
    // A keyword's place in this list is its bit in the mask: A_ON is bit 0 (value 1) and B_ON is
    // bit 1 (value 2), so enabling B_ON alone gives 2. Reordering the list changes the masks.
    options.keywords = {"A_ON", "B_ON"};
    Shader* s = Shader::Register("Test/Keyworded", "void main(){}", "void main(){}", options);
    EXPECT_EQ(s->ActiveKeywordMask(), 0u);
    Shader::EnableKeyword("B_ON");
    EXPECT_EQ(s->ActiveKeywordMask(), 2u);
    // The mask follows the current keyword switches, so a reset brings it back to 0 on a shader
    // registered earlier.
    Shader::ResetGlobals();
    EXPECT_EQ(s->ActiveKeywordMask(), 0u);
    EXPECT_EQ(Shader::GlobalValue(Shader::PropertyToID("_GrabTex")), nullptr);
}

TEST_F(RenderMaterialTest, FindingAMissingShaderLogsAndGivesNull) {
    LogCapture log;
    EXPECT_EQ(Shader::Find("Glassworks/Nope"), nullptr);
    EXPECT_TRUE(log.Contains("Glassworks/Nope"));
    for (const char* name : {"Unlit/Color", "Unlit/Texture", "Unlit/VertexColor", "Sprites/Default",
                             "Particles/Additive", "Particles/Alpha"})
        EXPECT_NE(Shader::Find(name), nullptr) << name;
}

TEST_F(RenderMaterialTest, ReRegisteringAShaderKeepsTheObjectMaterialsPointAt) {
    Shader* first = Shader::Register("Test/Replace", "void main(){}", "void main(){}");
    Material m(first);
    // The sources differ from the first ones by a single space, just enough for the last check to
    // tell that the new text replaced the old inside the same object.
    Shader* second = Shader::Register("Test/Replace", "void main(){ }", "void main(){ }");
    EXPECT_EQ(first, second);
    EXPECT_EQ(m.GetShader()->VertexSource(), "void main(){ }");
}

// Meshes.

TEST_F(RenderMaterialTest, LatheOfABottleProfileHasOutwardNormalsWrappedUvsAndBounds) {
    // Each point is a radius and a height, from the bottom up. All radii are above zero, which the
    // strict outward checks below need: a vertex on the axis would give a dot product of 0.
    const glm::vec2 profile[] = {{0.5f, 0}, {0.5f, 1.5f}, {0.2f, 2}};
    Mesh m = Mesh::Lathe(profile, 8);
    // Each of the 3 rings has 8 + 1 vertices because the seam is stored twice, once for each end
    // of the u range. The 2 bands between rings have 8 segments of 2 triangles, 32 in all.
    ASSERT_EQ(m.VertexCount(), 3 * 9);
    EXPECT_EQ(m.TriangleCount(), 2 * 8 * 2);
    EXPECT_NEAR(m.GetBounds().Min().y, 0, 1e-5);
    EXPECT_NEAR(m.GetBounds().Max().y, 2, 1e-5);
    // Extents are half sizes, so the widest radius, 0.5, is what comes back.
    EXPECT_NEAR(m.GetBounds().extents.x, 0.5f, 1e-5);
    for (int i = 0; i < m.VertexCount(); ++i) {
        glm::vec3 p = m.Vertices()[i], n = m.Normals()[i];
        EXPECT_GT(glm::dot(glm::vec2(p.x, p.z), glm::vec2(n.x, n.z)), 0) << "vertex " << i;
        EXPECT_NEAR(glm::length(n), 1, 1e-5);
    }
    EXPECT_EQ(m.UVs()[0].x, 0.f);
    EXPECT_EQ(m.UVs()[8].x, 1.f);  // the seam column repeats with u = 1
    EXPECT_EQ(m.UVs().back().y, 1.f);
    // Every triangle faces away from the axis (wound counter-clockwise about its outward normal).
    const auto& v = m.Vertices();
    const auto& idx = m.Indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        // The cross product of two edges follows the index order, so swapping two indices of a
        // triangle would flip its sign and fail the check.
        glm::vec3 n = glm::cross(b - a, c - a);
        glm::vec3 centre = (a + b + c) / 3.f;
        EXPECT_GT(glm::dot(n, glm::vec3(centre.x, 0, centre.z)), 0) << "triangle " << t / 3;
    }
}

TEST_F(RenderMaterialTest, BadMeshInputIsDroppedWithALogLine) {
    LogCapture log;
    const glm::vec2 onePoint[] = {{1, 0}};
    EXPECT_EQ(Mesh::Lathe(onePoint, 8).VertexCount(), 0);
    Mesh m = Mesh::Quad();
    // Index 9 lies past the quad's vertices, and one bad index rejects the whole list, leaving no
    // triangles.
    const std::uint32_t outOfRange[] = {0, 1, 9};
    m.SetIndices(outOfRange);
    EXPECT_EQ(m.TriangleCount(), 0);
    const glm::vec2 twoUvs[] = {{0, 0}, {1, 1}};
    m.SetUVs(twoUvs);
    EXPECT_TRUE(m.UVs().empty());
    EXPECT_EQ(log.Count("dropped"), 2);
    EXPECT_TRUE(log.Contains("lathe"));
}

TEST_F(RenderMaterialTest, SetVerticesOfTheSameSizeKeepsStorageAndFollowsBounds) {
    Mesh m = Mesh::Quad();
    const glm::vec3* before = m.Vertices().data();
    // A separate copy, so the mesh is not handed its own storage as input.
    std::vector<glm::vec3> moved(m.Vertices());
    for (auto& p : moved) p += glm::vec3(10, 0, 0);
    m.SetVertices(moved);
    // An unchanged address shows that the vertices were overwritten in place, without a new
    // allocation.
    EXPECT_EQ(m.Vertices().data(), before);
    EXPECT_NEAR(m.GetBounds().center.x, 10, 1e-5);
}

}  // namespace
