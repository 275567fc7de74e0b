// Colliding particles: a contact per particle to both parties, then the
// particle dies (or bounces); masks and the emitter's own body are skipped.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/particle_emitter.h"
#include "engine/physics/physics_scene.h"

namespace ember::testing {
namespace {

// C++ initialises members in the order they are declared, whatever order the initialiser list has.
// The scene has to come first because its world creates both objects, the hose has to precede its
// emitter, and both objects have to precede their recorders. Moving a reference above s would use
// the world before it exists.
struct Range {
    PhysicsScene s;
    SceneObject& hose;
    ParticleEmitter& emitter;
    SceneObject& fire;
    Recorder& onHose;
    Recorder& onFire;

    // The fire is 1 m deep and centred at z = 8, so its near face is at 7.5 m. At 20 m/s without
    // gravity a particle gets there in about 0.375 s, or 19 steps of 0.02 s. Leaning 5 degrees off
    // the axis it drifts about 0.66 m, well inside the 3 m half width, so each particle meets the
    // fire. The rate of 0 keeps the emitter quiet until a test sets its own emission.
    Range()
        : hose(s.world.create("Hose")),
          emitter(hose.add<ParticleEmitter>(EmitterSettings{.rate = 0.f,
                                                            .lifetime = 3.f,
                                                            .startSpeed = 20.f,
                                                            .spreadAngle = 5.f,
                                                            .gravityFactor = 0.f,
                                                            .collides = true})),
          fire(s.ground("Fire", {0.f, 0.f, 8.f}, {6.f, 6.f, 1.f})),
          onHose(hose.add<Recorder>()),
          onFire(fire.add<Recorder>()) {
        fire.setTag("particle");
    }
};

// The expected count is burst + rate * duration, since one pass of the emitter gives out its burst
// plus the steady flow.
struct CountCase {
    const char* name;
    int burst;
    float rate;
    float duration;
    int expected;
};

class ParticleContacts : public ::testing::TestWithParam<CountCase> {};

// Each run plays the emitter once to its end, then compares the number of emitted particles with
// what both recorders and the emitter's own counter saw.
TEST_P(ParticleContacts, EveryParticleReportsOnceToBothSidesAndDies) {
    Range r;
    EmitterSettings& e = r.emitter.settings;
    e.burst = GetParam().burst;
    e.rate = GetParam().rate;
    // Without this the emitter would start over after its duration and the number of particles
    // would have no fixed end to compare with.
    e.looping = false;
    e.duration = GetParam().duration;
    r.emitter.play();
    // 100 steps are 2 s. The longest case emits for 1 s and its last particle needs about 0.4 s
    // more to arrive, so all have landed. No particle can reach its 3 s lifetime in that time, so
    // an empty emitter at the end means that hits removed them, not age.
    r.s.steps(100);
    const int n = GetParam().expected;
    EXPECT_EQ(r.onFire.count("particle Hose"), n);
    EXPECT_EQ(r.onHose.count("particle Fire"), n);
    // Comparing the size of the whole list as well as the matching entries shows that the fire
    // recorded nothing besides these contacts.
    EXPECT_EQ(r.onFire.events.size(), size_t(n));
    EXPECT_EQ(r.emitter.contactCount(), uint64_t(n));
    EXPECT_EQ(r.emitter.particleCount(), 0u);
}

// Worked totals: 30 + 0 * 0 = 30, 0 + 100 * 0.5 = 50, and 7 + 20 * 1 = 27. The last one checks
// that burst and rate add up when used together.
INSTANTIATE_TEST_SUITE_P(Counts, ParticleContacts,
                         ::testing::Values(CountCase{"burst", 30, 0.f, 0.f, 30},
                                           CountCase{"rate", 0, 100.f, 0.5f, 50},
                                           CountCase{"both", 7, 20.f, 1.f, 27}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wide spray falling on a field of many small boxes and one long wall
// across it: every particle lands on exactly one of them, each box is hit,
// and the wall, which lies under many particles' paths at once, is hit
// once per particle that meets it.
TEST(ParticleCollision, AFieldOfManyCollidersEachGetsItsOwnHits) {
    PhysicsScene s;
    SceneObject& hose = s.world.create("Hose");
    hose.setPosition({0.f, 10.f, 0.f});
    hose.setLocalEulerAngles({90.f, 0.f, 0.f});  // straight down
    // The burst equals maxParticles, so the limit does not cut it short. With rate 0 and no
    // looping, these 600 are all that is ever emitted.
    auto& emitter = hose.add<ParticleEmitter>(EmitterSettings{.rate = 0.f,
                                                              .burst = 600,
                                                              .lifetime = 5.f,
                                                              .startSpeed = 4.f,
                                                              .spreadAngle = 40.f,
                                                              .gravityFactor = 1.f,
                                                              .maxParticles = 600,
                                                              .looping = false,
                                                              .duration = 0.1f,
                                                              .collides = true});
    // 11 by 11 boxes stand 1.6 m apart and are 1.5 m wide, which leaves gaps of 0.1 m. Their
    // recorders are kept by pointer so that the hits can be added up per box afterwards.
    std::vector<Recorder*> boxes;
    for (int z = -5; z <= 5; ++z)
        for (int x = -5; x <= 5; ++x) {
            SceneObject& box =
                s.ground("Box", {float(x) * 1.6f, 0.f, float(z) * 1.6f}, {1.5f, 1.f, 1.5f});
            boxes.push_back(&box.add<Recorder>());
        }
    // The wall spans y from 1.75 to 2.25, above the box tops at 0.5, so it catches particles
    // before they reach the boxes under it. It is 30 m long but just 0.3 m deep, a shape whose
    // bounds cross the paths of many particles that do not hit it.
    SceneObject& wall = s.ground("Wall", {0.f, 2.f, 0.4f}, {30.f, 0.5f, 0.3f});
    Recorder& onWall = wall.add<Recorder>();
    Recorder& onHose = hose.add<Recorder>();
    emitter.play();
    s.steps(300);
    EXPECT_EQ(emitter.particleCount(), 0u);
    // Adds up the hits as the colliders recorded them. A contact given to two colliders, or to
    // none, would make this sum differ from the emitter's own count.
    int landed = onWall.count("particle Hose");
    int boxesHit = 0;
    for (Recorder* r : boxes) {
        landed += r->count("particle Hose");
        // The comparison adds 1 for a box with any hits at all, so boxesHit counts boxes while
        // landed counts particles.
        boxesHit += r->count("particle Hose") > 0;
    }
    EXPECT_GT(onWall.count("particle Hose"), 0);
    EXPECT_EQ(uint64_t(landed), emitter.contactCount());
    EXPECT_EQ(size_t(onHose.events.size()), size_t(emitter.contactCount()));
    // The spray covers the middle of the field: the boxes there (about 20 of
    // them outside the wall's shadow) all get some.
    EXPECT_GE(boxesHit, 18);
}

TEST(ParticleCollision, MaskedLayersAreFlownThrough) {
    Range r;
    r.fire.setLayer(4);
    // Clears bit 4, the fire's layer, and leaves the other 31 bits set, so the emitter still
    // collides with everything else.
    r.emitter.settings.collisionMask = ~(1u << 4);
    r.emitter.emit(10);
    // 30 steps are 0.6 s, in which a particle flies about 12 m. The far face of the fire is at
    // 8.5, so a z above 9 means it went right through instead of stopping inside.
    r.s.steps(30);
    EXPECT_EQ(r.emitter.contactCount(), 0u);
    EXPECT_EQ(r.emitter.particleCount(), 10u);
    EXPECT_GT(r.emitter.particles()[0].position.z, 9.f);
}

TEST(ParticleCollision, BouncingParticlesComeBackAndReportEachTouch) {
    Range r;
    r.emitter.settings.onHit = ParticleHit::bounce;
    r.emitter.settings.bounce = 0.5f;
    // With no spread the particles fly straight along z and meet the face head on, so the rebound
    // has one exact value to test.
    r.emitter.settings.spreadAngle = 0.f;
    r.emitter.emit(3);
    // The hit comes after about 0.375 s. The rebound turns 20 m/s into 20 * 0.5 = 10 m/s the other
    // way, and the remaining 0.225 s carries the particle back about 2.25 m, to z near 5.25. That
    // is too little time for a second touch, hence one contact per particle.
    r.s.steps(30);
    EXPECT_EQ(r.emitter.contactCount(), 3u);
    ASSERT_EQ(r.emitter.particleCount(), 3u);
    const Particle& p = r.emitter.particles()[0];
    EXPECT_NEAR(p.velocity.z, -10.f, 1e-3f);
    EXPECT_LT(p.position.z, 7.5f);
}

// Drops shot down and ahead at 10 m/s onto the ground, (0, -8.66, 5) m/s,
// rebounding with half their speed into it and friction taking half their
// slide: (0, 4.33, 2.5) m/s, 5 m/s in all, turned within a splash's cone.
TEST(ParticleCollision, ASplashLosesItsSlideAndScattersOnlyAwayFromTheSurface) {
    struct Case {
        float spread;
        bool scattered;
    };
    // A spread of 0 checks the exact rebound, 40 a usual cone, and 90 a cone so wide that parts of
    // it would point into the ground if it were not held back.
    for (const Case c : {Case{0.f, false}, Case{40.f, true}, Case{90.f, true}}) {
        SCOPED_TRACE(c.spread);
        PhysicsScene s;
        s.ground();
        SceneObject& hose = s.world.create("Hose");
        hose.setPosition({0.f, 3.f, 0.f});
        hose.setEulerAngles({60.f, 0.f, 0.f});
        auto& e = hose.add<ParticleEmitter>(EmitterSettings{.rate = 0.f,
                                                            .lifetime = 5.f,
                                                            .startSpeed = 10.f,
                                                            .spreadAngle = 0.f,
                                                            .gravityFactor = 0.f,
                                                            .collides = true,
                                                            .onHit = ParticleHit::bounce,
                                                            .bounce = 0.5f,
                                                            .bounceFriction = 0.5f,
                                                            .bounceSpread = c.spread});
        e.emit(40);
        // At 8.66 m/s downwards the 3 m drop takes about 0.35 s, so 25 steps (0.5 s) include the
        // bounce and a short flight after it. Gravity is off, so the velocity read below is still
        // the one the bounce gave.
        s.steps(25);
        ASSERT_EQ(e.contactCount(), 40u);
        ASSERT_EQ(e.particleCount(), 40u);
        // Largest difference in velocity from the first particle. Without scatter all 40 bounce
        // alike; at 5 m/s a difference of 1 m/s needs directions about 11.5 degrees apart.
        float mostApart = 0.f;
        for (const Particle& p : e.particles()) {
            // Scatter turns the rebound but must not change its speed: sqrt(4.33² + 2.5²) = 5 for
            // all three spreads.
            EXPECT_NEAR(glm::length(p.velocity), 5.f, 1e-3f);
            EXPECT_GT(p.velocity.y, 0.f);
            EXPECT_GT(p.position.y, 0.f);
            mostApart = std::max(mostApart, glm::length(p.velocity - e.particles()[0].velocity));
        }
        if (c.scattered) {
            EXPECT_GT(mostApart, 1.f);
        } else {
            EXPECT_NEAR(e.particles()[0].velocity.x, 0.f, 1e-3f);
            EXPECT_NEAR(e.particles()[0].velocity.y, 4.330f, 1e-3f);
            EXPECT_NEAR(e.particles()[0].velocity.z, 2.5f, 1e-3f);
        }
    }
}

TEST(ParticleCollision, TheHoseDoesNotHitItsOwnHelicopter) {
    Range r;
    // The box reaches from z = -2 to 2 around the hose, so particles start inside it and have to
    // pass its front face to get to the fire.
    SceneObject& heli = r.s.box("Heli", {0.f, 0.f, 0.f}, {2.f, 2.f, 4.f});
    // Keeps the helicopter, and the hose parented to it, level with the fire instead of falling
    // away during the run.
    heli.get<RigidBody>()->setUseGravity(false);
    r.hose.setParent(&heli);
    r.s.steps(1);
    r.emitter.emit(5);
    r.s.steps(50);
    EXPECT_EQ(r.onFire.count("particle Hose"), 5);
    EXPECT_EQ(r.onHose.count("particle Heli"), 0);
}

TEST(ParticleCollision, FallingSprayLandsOnTerrain) {
    PhysicsScene s;
    SceneObject& land = s.world.create("Land");
    // A height grid starts at its object's position and extends along +x and +z. 20 cells of 2 m
    // make 40 m, so starting at -20 puts the hose above its middle.
    land.setPosition({-20.f, 0.f, -20.f});
    std::vector<float> flat(21 * 21, 0.f);
    land.add<TerrainCollider>(
        TerrainColliderDef{.columns = 21, .rows = 21, .cellSize = 2.f, .heights = flat});
    auto& onLand = land.add<Recorder>();
    SceneObject& hose = s.world.create("Hose");
    hose.setPosition({0.f, 5.f, 0.f});
    auto& e = hose.add<ParticleEmitter>(
        EmitterSettings{.startSpeed = 3.f, .spreadAngle = 30.f, .collides = true});
    e.emit(40);
    s.steps(100);
    EXPECT_EQ(onLand.count("particle Hose"), 40);
    EXPECT_EQ(e.particleCount(), 0u);
}

// A wide spray over a bumpy height grid that is moved, turned and scaled,
// with part of the spray falling past its edge: every step, exactly the
// particles whose path the world's own ray test finds touching the ground
// die, and the rest fly on where their flight takes them.
TEST(ParticleCollision, PathsOverABumpyTurnedGridDieExactlyWhereTheirRaysMeetIt) {
    PhysicsScene s;
    SceneObject& land = s.world.create("Land");
    land.setPosition({-6.f, -1.f, -20.f});
    land.setLocalEulerAngles({0.f, 30.f, 0.f});
    // Unequal scales along the three axes, on top of the turn and the offset, mean that a path has
    // to be taken through the full transform to meet the grid at the right place.
    land.setLocalScale({1.5f, 2.f, 0.75f});
    constexpr int kSide = 17;
    std::vector<float> heights(kSide * kSide);
    // Heights are stored row by row, x running fastest. The modulo term adds steps from 0 to 1.2 m
    // that jump between neighbours: at z = 1 it gives 0 for x = 1 and 17 % 5 * 0.3 = 0.6 for x =
    // 2.
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            heights[size_t(z * kSide + x)] = std::sin(float(x) * 0.9f) * std::cos(float(z) * 0.7f) +
                                             float((x * 7 + z * 3) % 5) * 0.3f;
    land.add<TerrainCollider>(
        TerrainColliderDef{.columns = kSide, .rows = kSide, .cellSize = 2.f, .heights = heights});
    SceneObject& hose = s.world.create("Hose");
    hose.setPosition({13.f, 6.f, -7.f});  // a few metres in from the grid's far edge
    hose.setLocalEulerAngles({70.f, 0.f, 0.f});
    constexpr float kGravityFactor = 0.5f;
    auto& e = hose.add<ParticleEmitter>(EmitterSettings{.rate = 0.f,
                                                        .burst = 400,
                                                        .lifetime = 10.f,
                                                        .startSpeed = 6.f,
                                                        .spreadAngle = 70.f,
                                                        .gravityFactor = kGravityFactor,
                                                        .maxParticles = 400,
                                                        .looping = false,
                                                        .collides = true});
    // The burst has to be out when play() returns, because step 0 already compares the emitter's
    // count with a list copied before that step.
    e.play();
    const float dt = 0.02f;
    // Change of velocity in one step: with 9.81 m/s² and half gravity, 9.81 * 0.5 * 0.02 = 0.0981
    // m/s downwards.
    const Vec3 fall = s.physics().gravity() * kGravityFactor * dt;
    uint64_t expectedHits = 0;
    // 150 steps are 3 s, far below the 10 s lifetime, so no particle dies of age and a hit is the
    // one reason to vanish.
    for (int step = 0; step < 150; ++step) {
        // A copy is needed, since stepping changes the emitter's particles while the prediction
        // works from the state before the step.
        const std::vector<Particle> before = e.particles();
        std::vector<Vec3> survivors;
        for (const Particle& p : before) {
            // Gravity goes into the velocity before the move, and the new velocity carries the
            // whole step. The emitter has to use this same order, because the positions are
            // compared for exact equality below.
            const Vec3 to = p.position + (p.velocity + fall) * dt;
            RaycastHit hit;
            const float length = glm::length(to - p.position);
            if (s.physics().raycast(p.position, to - p.position, length, hit))
                ++expectedHits;
            else
                survivors.push_back(to);
        }
        s.steps(1);
        ASSERT_EQ(e.particleCount(), survivors.size()) << "step " << step;
        // Comparing by index also requires the emitter to keep the survivors in their order.
        // Filling a gap with the last particle would fail here even though the right ones had
        // died.
        for (size_t i = 0; i < survivors.size(); ++i)
            ASSERT_EQ(e.particles()[i].position, survivors[i]) << "step " << step;
        ASSERT_EQ(e.contactCount(), expectedHits) << "step " << step;
    }
    // Most land on the grid; some fall past its edge and fly on.
    EXPECT_GT(e.contactCount(), 250u);
    // Both outcomes need a fair share of the 400 particles, or the comparison above would have
    // tested just one of its two branches.
    EXPECT_GT(e.particleCount(), 50u);
}

}  // namespace
}  // namespace ember::testing
