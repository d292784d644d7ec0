// Rays against tap targets: shapes follow their transforms, the nearest hit wins, and inactive or
// masked-out objects are never hit.
#include <gtest/gtest.h>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;

namespace {

class ColliderTest : public testsupport::EngineTest {};

// The ray starts at height 10 and points straight down, so a hit's distance is 10 minus the height
// of the surface it meets.
const engine::Ray kDown{{0, 10, 0}, {0, -1, 0}};

TEST_F(ColliderTest, ShapesFollowTheirTransformsAndTheNearestWins) {
    auto* low = GameObject::Create("Low");
    low->AddComponent<engine::BoxCollider>()->size = {2, 1, 2};
    auto* high = GameObject::Create("High");
    high->transform()->SetLocalPosition({0, 3, 0});
    high->transform()->SetLocalScale({1, 2, 1});
    high->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    // The box's top is at 0.5 and the stretched sphere's at 4, so their distances are 9.5 and 6.
    // The sphere wins although it was created second.
    auto hit = engine::Collider::RaycastNearest(kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject(), high);
    EXPECT_NEAR(hit->distance, 10 - 3 - 1, 1e-4f) << "the sphere is stretched to half-height 1 by the scale";
    EXPECT_EQ(engine::Collider::RaycastAll(kDown).size(), 2u);
}

TEST_F(ColliderTest, MissesInactiveMaskedAndOffsetShapes) {
    auto* off = GameObject::Create("Off");
    off->AddComponent<engine::BoxCollider>();
    off->SetActive(false);
    auto* masked = GameObject::Create("Masked");
    masked->SetLayer(5);
    masked->AddComponent<engine::BoxCollider>();
    auto* aside = GameObject::Create("Aside");
    aside->transform()->SetLocalPosition({3, 0, 0});
    aside->AddComponent<engine::CapsuleCollider>();
    // The mask clears bit 5, the masked box's layer. The inactive box lies on the ray too, and the
    // capsule stands 3 units aside, so nothing is left to hit.
    EXPECT_FALSE(engine::Collider::RaycastNearest(kDown, ~(1u << 5)));
    EXPECT_TRUE(engine::Collider::RaycastNearest(kDown));  // the masked one, with every layer
    aside->transform()->SetLocalPosition({0.3f, 0, 0});
    auto hit = engine::Collider::RaycastNearest(kDown, ~(1u << 5));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject(), aside) << "a capsule of radius 0.5 reaches 0.3 off its axis";
}

TEST_F(ColliderTest, RotatedBoxIsHitWhereItReallyIs) {
    auto* bar = GameObject::Create("Bar");
    bar->AddComponent<engine::BoxCollider>()->size = {4, 0.2f, 0.2f};
    bar->transform()->SetLocalEulerAngles({0, 0, 90});  // now stands upright along y
    EXPECT_TRUE(engine::Collider::RaycastNearest(kDown));
    // Lying flat, the bar would reach 2 units to each side and be hit at 1.5. Upright it reaches
    // only 0.1, so this ray tells the turned box from the unturned one; the ray down the middle
    // would hit both.
    EXPECT_FALSE(engine::Collider::RaycastNearest({{1.5f, 10, 0}, {0, -1, 0}}));
}

}  // namespace
