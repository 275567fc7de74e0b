// Collider shapes where the scene puts them, compounds through child
// objects, and ray and sphere casts with layer masks.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/physics_scene.h"

namespace ember::testing {
namespace {

// The height belongs to the object's own position, which is not the middle of the shape when the
// collider is offset or sits on a child.
struct RestCase {
    const char* name;
    std::function<void(SceneObject&)> addShape;
    float restingY;  // centre height when lying on the ground at y = 0
};

class Resting : public ::testing::TestWithParam<RestCase> {};

TEST_P(Resting, ShapeComesToRestOnItsOwnExtent) {
    PhysicsScene s;
    s.ground();
    SceneObject& o = s.world.create("Thing");
    o.setPosition({0.f, 3.f, 0.f});
    GetParam().addShape(o);
    // Rotation is frozen so that tall or offset shapes cannot tip over and come to rest at another
    // height.
    o.add<RigidBody>(
        RigidBodyDef{.freezeRotationX = true, .freezeRotationY = true, .freezeRotationZ = true});
    s.steps(150);
    EXPECT_NEAR(o.position().y, GetParam().restingY, 0.03f) << GetParam().name;
}

// For a centred shape the resting height is half its height, times the scale: 0.4 / 2 = 0.2 for
// the box and 0.5 * 2 / 2 = 0.5 for the scaled one.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Resting,
    ::testing::Values(
        RestCase{"box",
                 [](SceneObject& o) {
                     o.add<BoxCollider>(BoxColliderDef{.size = {1.f, 0.4f, 1.f}});
                 },
                 0.2f},
        RestCase{"sphere",
                 [](SceneObject& o) { o.add<SphereCollider>(SphereColliderDef{.radius = 0.3f}); },
                 0.3f},
        RestCase{"capsule",
                 [](SceneObject& o) {
                     // The height includes both round ends: 2 / 2 = 1. If the ends came on top of
                     // it, the capsule would rest at 1.25.
                     o.add<CapsuleCollider>(CapsuleColliderDef{.radius = 0.25f, .height = 2.f});
                 },
                 1.f},
        RestCase{"cylinder",
                 [](SceneObject& o) {
                     o.add<CylinderCollider>(CylinderColliderDef{.radius = 0.5f, .height = 0.6f});
                 },
                 0.3f},
        RestCase{"scaled box",
                 [](SceneObject& o) {
                     o.setLocalScale({1.f, 2.f, 1.f});
                     o.add<BoxCollider>(BoxColliderDef{.size = {1.f, 0.5f, 1.f}});
                 },
                 0.5f},
        RestCase{
            "centre offset",
            [](SceneObject& o) {
                // The box sits 1 m above the object, so with the box's middle at 0.5 the object
                // itself ends up below the ground, at 0.5 - 1 = -0.5.
                o.add<BoxCollider>(BoxColliderDef{.size = Vec3(1.f), .center = {0.f, 1.f, 0.f}});
            },
            -0.5f},
        RestCase{"child collider",
                 [](SceneObject& o) {
                     // The child has no body of its own, so its collider has to count towards the
                     // parent's. The skid is 1 m below the parent and 0.1 m thick on either side
                     // of its middle: 1 + 0.1 = 1.1.
                     SceneObject& skid = o.world().create("Skid", &o);
                     skid.setLocalPosition({0.f, -1.f, 0.f});
                     skid.add<BoxCollider>(BoxColliderDef{.size = {2.f, 0.2f, 2.f}});
                 },
                 1.1f}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names in GoogleTest may not contain spaces, so "scaled box" becomes "scaled_box".
        for (char& c : n) c = c == ' ' ? '_' : c;
        return n;
    });

// A tilted plane, so heights between grid points are the same whichever way a cell is split into
// triangles. The rise is per cell, not per metre: with 2 m cells, 0.5 per column is 0.25 per metre
// along x.
std::vector<float> slope(int columns, int rows) {
    std::vector<float> h(size_t(columns * rows));
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
            h[size_t(z * columns + x)] = 0.5f * float(x) + 0.25f * float(z);
    return h;
}

TEST(Terrain, GridStartsAtTheObjectAndMatchesHeightAt) {
    PhysicsScene s;
    SceneObject& land = s.world.create("Land");
    land.setPosition({10.f, 1.f, -5.f});
    auto& terrain = land.add<TerrainCollider>(
        TerrainColliderDef{.columns = 9, .rows = 5, .cellSize = 2.f, .heights = slope(9, 5)});
    // Points are in metres from the grid's corner, on and between grid lines. For (7.3, 3.9) the
    // cell coordinates are 3.65 and 1.95, so the height is 1.825 + 0.4875 = 2.3125, and the hit is
    // 1 m higher because of the object's position.
    for (Vec2 at : {Vec2(1.f, 1.f), Vec2(7.3f, 3.9f), Vec2(15.f, 7.f)}) {
        RaycastHit hit;
        ASSERT_TRUE(
            s.physics().raycast({10.f + at.x, 50.f, -5.f + at.y}, {0.f, -1.f, 0.f}, 100.f, hit));
        EXPECT_EQ(hit.object, &land);
        EXPECT_NEAR(hit.point.y, 1.f + terrain.heightAt(at.x, at.y), 1e-3f);
    }
    RaycastHit miss;
    EXPECT_FALSE(
        s.physics().raycast({9.f, 50.f, -5.f}, {0.f, -1.f, 0.f}, 100.f, miss));  // just outside
}

TEST(Terrain, BallRollsDownhillAndStaysOnTop) {
    PhysicsScene s;
    SceneObject& land = s.world.create("Land");
    land.add<TerrainCollider>(
        TerrainColliderDef{.columns = 21, .rows = 21, .cellSize = 1.f, .heights = slope(21, 21)});
    // The ground at (15, 10) is 0.5 * 15 + 0.25 * 10 = 10 m high, so the ball drops 5 m before it
    // starts to roll.
    SceneObject& ball = s.ball("Ball", {15.f, 15.f, 10.f}, 0.3f);
    s.steps(100);
    const Vec3 p = ball.position();
    EXPECT_LT(p.x, 15.f);
    // A ball of radius 0.3 resting on this slope has its centre about 0.34 m above the ground
    // straight below it, so 0.2 leaves some room while still catching a ball that sinks in.
    EXPECT_GT(p.y, land.get<TerrainCollider>()->heightAt(p.x, p.z) + 0.2f);
}

TEST(Mesh, StaticTriangleMeshHoldsABody) {
    PhysicsScene s;
    SceneObject& ramp = s.world.create("Ramp");
    ramp.setPosition({0.f, 2.f, 0.f});
    // Both triangles are wound so that the cross product of their edges points up, the side the
    // ball lands on. Swapping two indices would turn a face downwards.
    ramp.add<MeshCollider>(MeshColliderDef{
        .vertices = {{-5.f, 0.f, -5.f}, {5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}, {-5.f, 0.f, 5.f}},
        .indices = {0, 2, 1, 0, 3, 2}});
    SceneObject& ball = s.ball("Ball", {0.f, 4.f, 0.f});
    auto& rec = ball.add<Recorder>();
    s.steps(100);
    EXPECT_NEAR(ball.position().y, 2.5f, 0.05f);
    EXPECT_EQ(rec.count("begin Ramp"), 1);
}

// Three walls, each 1 m thick, stand along z with near faces at 1.5 (the trigger), 4.5 and 9.5.
// GoogleTest builds the fixture anew for each test, so moving a wall in one test does not affect
// the others.
class Casts : public ::testing::Test {
  protected:
    Casts() {
        near_ = &wall("Near", 5.f, 3);
        far_ = &wall("Far", 10.f, 0);
        SceneObject& t = wall("Trigger", 2.f, 0);
        t.get<BoxCollider>()->setTrigger(true);
    }
    SceneObject& wall(const char* name, float z, int layer) {
        SceneObject& o = s.ground(name, {0.f, 0.f, z}, {4.f, 4.f, 1.f});
        o.setLayer(layer);
        return o;
    }
    PhysicsScene s;
    SceneObject* near_;
    SceneObject* far_;
};

TEST_F(Casts, RaySkipsTriggersAndMaskedLayers) {
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come back in metres, 4.5, and
    // not in multiples of the direction.
    ASSERT_TRUE(s.physics().raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 2.f}, 50.f, hit));
    EXPECT_EQ(hit.object, near_);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);

    // Clearing bit 3 hides the near wall's layer, so the ray goes on to the far wall on layer 0.
    ASSERT_TRUE(s.physics().raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 50.f, hit, ~(1u << 3)));
    EXPECT_EQ(hit.object, far_);
    // A reach of 4 m ends before the near wall at 4.5. The trigger at 1.5 is within reach but must
    // not count.
    EXPECT_FALSE(s.physics().raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 4.f, hit));
}

TEST_F(Casts, SphereCastStopsAtTheSurfaceLessItsRadius) {
    RaycastHit hit;
    // The sphere covers x from 1 to 2, just within the wall's edge at 2. Its centre stops one
    // radius before the face: 4.5 - 0.5 = 4.
    ASSERT_TRUE(s.physics().sphereCast({1.5f, 0.f, 0.f}, 0.5f, {0.f, 0.f, 1.f}, 50.f, hit));
    EXPECT_EQ(hit.object, near_);
    EXPECT_NEAR(hit.distance, 4.f, 0.02f);
    EXPECT_FALSE(s.physics().sphereCast({1.5f, 0.f, 0.f}, 0.5f, {0.f, 0.f, 1.f}, 50.f, hit, 0u));
}

TEST_F(Casts, ObjectsMovedFromCodeAreFoundWhereTheyNowAre) {
    // No step runs between this move and the ray, so the cast itself has to see the new place.
    near_->setPosition({20.f, 0.f, 5.f});
    RaycastHit hit;
    ASSERT_TRUE(s.physics().raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 50.f, hit));
    EXPECT_EQ(hit.object, far_);
}

// One bad argument per call: no direction, a NaN origin, a negative radius and no length. Each
// must return false instead of reaching the walls in front.
TEST_F(Casts, BadCastsAreRefused) {
    RaycastHit hit;
    EXPECT_FALSE(s.physics().raycast({0.f, 0.f, 0.f}, Vec3(0.f), 50.f, hit));
    EXPECT_FALSE(s.physics().raycast({NAN, 0.f, 0.f}, {0.f, 0.f, 1.f}, 50.f, hit));
    EXPECT_FALSE(s.physics().sphereCast({0.f, 0.f, 0.f}, -1.f, {0.f, 0.f, 1.f}, 50.f, hit));
    EXPECT_FALSE(s.physics().raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 0.f, hit));
}

}  // namespace
}  // namespace ember::testing
