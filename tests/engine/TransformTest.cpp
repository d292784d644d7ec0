// Transforms: world values through a chain of parents, re-parenting that keeps or drops the world
// pose, and the refusal to build a cycle.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;

namespace {

// Compares each component within an absolute 1e-4, because values that went through rotation come
// back slightly off and an exact match would fail.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public testsupport::EngineTest {};

TEST_F(TransformTest, WorldPoseComposesParentRotationScaleAndOffset) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 2});
    child->transform()->SetLocalPosition({1, 0, 0});
    // The offset is scaled first, then rotated, then moved: (1, 0, 0) becomes (2, 0, 0), the
    // quarter turn about z makes it (0, 2, 0), and the parent's position gives (10, 2, 0).
    ExpectNear(child->transform()->Position(), {10, 2, 0});
    ExpectNear(child->transform()->LossyScale(), {2, 2, 2});
    ExpectNear(child->transform()->EulerAngles(), {0, 0, 90});

    child->transform()->SetPosition({10, 4, 0});
    // The same steps undone in reverse: (10, 4, 0) less the parent's position is (0, 4, 0), turned
    // back (4, 0, 0), halved (2, 0, 0).
    ExpectNear(child->transform()->LocalPosition(), {2, 0, 0});
    ExpectNear(child->transform()->InverseTransformPoint({10, 4, 0}), {0, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 300}, {20, 40, 60}, {-30, 10, 5}};
    for (const auto& e : cases) {
        auto* go = GameObject::Create("E");
        go->transform()->SetLocalEulerAngles(e);
        auto* check = GameObject::Create("F");
        // The angles read back may be another triple for the same rotation, such as 330 for -30,
        // so the test compares where a point lands and not the angles.
        check->transform()->SetLocalEulerAngles(go->transform()->LocalEulerAngles());
        const glm::vec3 p{1, 2, 3};
        ExpectNear(go->transform()->TransformPoint(p), check->transform()->TransformPoint(p));
    }
}

TEST_F(TransformTest, ReparentKeepsOrDropsTheWorldPose) {
    auto* a = GameObject::Create("A");
    a->transform()->SetLocalPosition({5, 5, 0});
    a->transform()->SetLocalScale({2, 2, 2});
    auto* c = GameObject::Create("C");
    c->transform()->SetLocalPosition({1, 1, 0});

    c->transform()->SetParent(a->transform(), true);
    // Holding the world pose under a parent at (5, 5, 0) with scale 2 needs a local position of (1
    // - 5) / 2 = -2 on x and y, and a local scale of 0.5.
    ExpectNear(c->transform()->Position(), {1, 1, 0});
    ExpectNear(c->transform()->LossyScale(), {1, 1, 1});

    // Detaching with the pose kept brings the local values back to (1, 1, 0) and scale 1. The next
    // call keeps those locals, so the world position becomes 5 + 2 * 1 = 7.
    c->transform()->SetParent(nullptr, true);
    c->transform()->SetParent(a->transform(), false);
    ExpectNear(c->transform()->Position(), {7, 7, 0});
}

TEST_F(TransformTest, CyclesAreRefusedAndSiblingOrderIsKept) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B", a);
    auto* c = GameObject::Create("C", a);
    engine::LogCapture log;
    // b is already a child of a, so this would close a loop. The call reports false, logs once and
    // leaves a without a parent.
    EXPECT_FALSE(a->transform()->SetParent(b->transform()));
    EXPECT_EQ(log.Count("ancestor"), 1);
    EXPECT_EQ(a->Parent(), nullptr);
    // The children were b, c. Moving c to the front pushes b from index 0 to 1.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), c->transform());
    EXPECT_EQ(b->transform()->SiblingIndex(), 1);
    EXPECT_EQ(a->transform()->Find("B"), b->transform());
    EXPECT_EQ(a->transform()->Find("X/Y"), nullptr);
}

}  // namespace
