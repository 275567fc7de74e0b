// World poses through a hierarchy, and that the cached world pose of an
// object follows every change on it or on anything above it.
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace ember {
namespace {

// Builds a chain of root, middle and leaf with a turn, a scale and offsets at different levels,
// and checks world poses against values worked out by hand. Each test starts from the poses set in
// the fixture's constructor. Vectors are compared axis by axis within a small tolerance, because
// rotations leave rounding errors.
void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct Chain : ::testing::Test {
    World world;
    SceneObject& root = world.create("Root");
    SceneObject& middle = world.create("Middle", &root);
    SceneObject& leaf = world.create("Leaf", &middle);
    Chain() {
        root.setLocalPosition({10.f, 0.f, 0.f});
        root.setLocalEulerAngles({0.f, 90.f, 0.f});  // local forward becomes world right
        middle.setLocalPosition({0.f, 0.f, 2.f});
        middle.setLocalScale(Vec3(2.f));
        leaf.setLocalPosition({0.f, 1.f, 1.f});
    }
};

TEST_F(Chain, WorldPoseComposesPositionRotationAndScale) {
    // The root's yaw turns the local offset (0, 0, 2) into (2, 0, 0), and the root's own x adds
    // 10.
    expectNear(middle.position(), {12.f, 0.f, 0.f});
    // The middle's scale doubles the offset (0, 1, 1) to (0, 2, 2), the yaw turns that into (2, 2,
    // 0), and the middle's (12, 0, 0) is added.
    expectNear(leaf.position(), {14.f, 2.f, 0.f});
    expectNear(leaf.forward(), {1.f, 0.f, 0.f});
    expectNear(leaf.lossyScale(), Vec3(2.f));
    expectNear(Vec3(leaf.worldMatrix()[3]), leaf.position());
    expectNear(leaf.inverseTransformPoint(leaf.transformPoint({1.f, 2.f, 3.f})), {1.f, 2.f, 3.f});

    // These setters take world values, so the local pose must be worked back through the turned
    // and scaled parents for the reads below to match.
    leaf.setPosition({0.f, 5.f, 0.f});
    leaf.setRotation(fromEuler({0.f, 45.f, 0.f}));
    expectNear(leaf.position(), {0.f, 5.f, 0.f});
    expectNear(leaf.eulerAngles(), {0.f, 45.f, 0.f}, 1e-3f);
}

// Each read below comes after an earlier read cached the leaf's pose.
TEST_F(Chain, CachedPosesFollowChangesAbove) {
    expectNear(leaf.position(), {14.f, 2.f, 0.f});
    root.setLocalPosition({0.f, 0.f, 0.f});
    expectNear(leaf.position(), {4.f, 2.f, 0.f});
    root.setLocalEulerAngles({0.f, 0.f, 0.f});
    // Without the yaw the offset runs along z again: 2 from the middle plus the leaf's doubled 1
    // gives 4.
    expectNear(leaf.position(), {0.f, 2.f, 4.f});
    expectNear(leaf.forward(), {0.f, 0.f, 1.f});
    middle.setLocalScale(Vec3(1.f));
    expectNear(leaf.position(), {0.f, 1.f, 3.f});
    expectNear(leaf.lossyScale(), Vec3(1.f));
    root.translate({0.f, 10.f, 0.f});
    expectNear(leaf.position(), {0.f, 11.f, 3.f});
}

TEST_F(Chain, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    const Vec3 before = leaf.position();
    const Vec3 forward = leaf.forward();
    // Without a second argument the world pose is kept, so the leaf's local scale has to take over
    // the 2 it got from the middle.
    leaf.setParent(nullptr);
    expectNear(leaf.position(), before);
    expectNear(leaf.forward(), forward);
    expectNear(leaf.lossyScale(), Vec3(2.f));

    leaf.setParent(&root, false);
    expectNear(leaf.position(), root.transformPoint(leaf.localPosition()));
    // Moving the new parent shows that the leaf's cached pose now depends on root directly.
    root.setLocalPosition({-3.f, 0.f, 0.f});
    expectNear(leaf.position(), root.transformPoint(leaf.localPosition()));
}

TEST_F(Chain, ACopyAtTheTopKeepsTheOriginalsWorldPose) {
    const Vec3 before = middle.position();
    SceneObject& copy = world.instantiate(middle);
    expectNear(copy.position(), before);
    ASSERT_EQ(copy.childCount(), 1u);
    expectNear(copy.children()[0]->position(), leaf.position());
    root.setLocalPosition({0.f, 50.f, 0.f});  // moves the original, not the copy
    expectNear(copy.position(), before);
}

}  // namespace
}  // namespace ember
