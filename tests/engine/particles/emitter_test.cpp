// Particle emission and motion: rate, burst, count, limits, looping, stop,
// spread, gravity, and size and colour over life.
#include <gtest/gtest.h>

#include "engine/particles/particle_emitter.h"
#include "engine/physics/physics_scene.h"

namespace ember::testing {
namespace {

// The tests start from an emitter with long-lived, weightless particles, change the settings they
// are about, and in most cases advance the scene by steps of 0.02 s before reading the particles
// back. play and stop switch steady emission on and off, while emit adds particles directly,
// without emission having to run.
class Emitting : public ::testing::Test {
  protected:
    Emitting()
        : emitter(s.world.create("Hose").add<ParticleEmitter>(
              EmitterSettings{.lifetime = 10.f, .gravityFactor = 0.f})) {}
    // Declared before emitter, as members are initialised in this order and the emitter's object
    // is created in s.world.
    PhysicsScene s;
    ParticleEmitter& emitter;
};

TEST_F(Emitting, RateReleasesParticlesPerSecondUpToTheLimit) {
    emitter.settings.rate = 50.f;
    emitter.play();
    s.steps(50);
    EXPECT_EQ(emitter.particleCount(), 50u);
    emitter.settings.maxParticles = 60;
    // A second more at this rate would make 100, but the limit holds the count at 60.
    s.steps(50);
    EXPECT_EQ(emitter.particleCount(), 60u);
}

TEST_F(Emitting, BurstOnPlayOnceWhileRunningAndEmitAddsACount) {
    emitter.settings.rate = 0.f;
    emitter.settings.burst = 12;
    emitter.play();
    emitter.play();  // already running: nothing new
    EXPECT_EQ(emitter.particleCount(), 12u);
    emitter.emit(5);
    // A negative count adds and removes nothing: 12 + 5 = 17.
    emitter.emit(-3);
    EXPECT_EQ(emitter.particleCount(), 17u);
}

TEST_F(Emitting, StopLetsLiveParticlesFinishTheirLives) {
    emitter.settings.rate = 100.f;
    emitter.settings.lifetime = 0.5f;
    emitter.play();
    // Ten steps are 0.2 s, which at 100 per second gives 20 particles.
    s.steps(10);
    emitter.stop();
    EXPECT_FALSE(emitter.isEmitting());
    const size_t live = emitter.particleCount();
    EXPECT_EQ(live, 20u);
    s.steps(5);
    EXPECT_EQ(emitter.particleCount(), live);  // nobody added, nobody cut short
    EXPECT_TRUE(emitter.isAlive());
    // This makes 30 steps since the stop, 0.6 s, longer than the 0.5 s that even the youngest
    // particle lives.
    s.steps(25);
    EXPECT_EQ(emitter.particleCount(), 0u);
    EXPECT_FALSE(emitter.isAlive());
}

TEST_F(Emitting, WithoutLoopingEmissionEndsAfterTheDuration) {
    emitter.settings.rate = 100.f;
    emitter.settings.looping = false;
    emitter.settings.duration = 0.3f;
    emitter.play();
    // 0.8 s pass, but particles come only during the first 0.3 s: 100 * 0.3 = 30.
    s.steps(40);
    EXPECT_FALSE(emitter.isEmitting());
    EXPECT_EQ(emitter.particleCount(), 30u);
}

TEST_F(Emitting, ParticlesLeaveAlongForwardInsideTheCone) {
    emitter.object().setEulerAngles({0.f, 90.f, 0.f});  // forward is +x
    emitter.settings.spreadAngle = 15.f;
    emitter.settings.startSpeed = 4.f;
    emitter.emit(200);
    float widest = 0.f;
    for (const Particle& p : emitter.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 4.f, 1e-4f);
        // With forward on +x, velocity.x over the speed is the cosine of the angle to the axis.
        // The clamp keeps a rounding error from pushing it past 1, where acos gives NaN.
        widest = std::max(widest, glm::degrees(std::acos(clamp(p.velocity.x / 4.f, -1.f, 1.f))));
    }
    EXPECT_LE(widest, 15.001f);
    EXPECT_GT(widest, 10.f);  // the cone is used, not just its axis
}

TEST_F(Emitting, GravityFactorScalesTheFall) {
    emitter.settings.spreadAngle = 0.f;
    emitter.settings.startSpeed = 10.f;
    emitter.settings.gravityFactor = 0.5f;
    emitter.emit(1);
    s.steps(50);  // one second
    const Particle& p = emitter.particles()[0];
    EXPECT_NEAR(p.position.z, 10.f, 1e-3f);
    // Half of 9.81 acting for one second gives a fall of about 2.45. Moving in steps does not
    // follow the curve exactly, hence a wider tolerance than for the velocity.
    EXPECT_NEAR(p.position.y, -0.5f * 0.5f * 9.81f, 0.05f);
    EXPECT_NEAR(p.velocity.y, -0.5f * 9.81f, 1e-3f);
}

TEST_F(Emitting, SizeAndColourBlendOverLife) {
    emitter.settings.startSize = 1.f;
    emitter.settings.endSize = 3.f;
    emitter.settings.startColour = {1.f, 0.f, 0.f, 1.f};
    emitter.settings.endColour = {0.f, 0.f, 1.f, 0.f};
    Particle p;
    p.lifetime = 2.f;
    // Halfway through its life, so each blend gives the mean, for the size (1 + 3) / 2 = 2.
    p.age = 1.f;
    EXPECT_FLOAT_EQ(emitter.sizeAt(p), 2.f);
    const Vec4 c = emitter.colourAt(p);
    EXPECT_FLOAT_EQ(c.x, 0.5f);
    EXPECT_FLOAT_EQ(c.z, 0.5f);
    EXPECT_FLOAT_EQ(c.w, 0.5f);
    // Past the end of its life the blend stays at the end value; carried on at 5 / 2 it would give
    // a size of 6.
    p.age = 5.f;
    EXPECT_FLOAT_EQ(emitter.sizeAt(p), 3.f);
}

TEST_F(Emitting, DeactivationClearsAndPlayOnAwakeRestarts) {
    emitter.settings.rate = 50.f;
    emitter.settings.playOnAwake = true;
    emitter.play();
    s.steps(10);
    emitter.object().setActive(false);
    s.steps(1);
    EXPECT_EQ(emitter.particleCount(), 0u);
    EXPECT_FALSE(emitter.isEmitting());
    emitter.object().setActive(true);
    s.steps(10);
    EXPECT_TRUE(emitter.isEmitting());
    // One particle for each of the ten steps since reactivation, so none of the earlier ones came
    // back.
    EXPECT_EQ(emitter.particleCount(), 10u);
}

// An emitter is complete when added: it plays on awake at once, the same
// whether the game runs or stands still.
TEST_F(Emitting, AddedDuringPlayOrPauseItPlaysOnAwakeAtOnce) {
    for (float scale : {1.f, 0.f}) {
        s.world.time().setTimeScale(scale);
        auto& late = s.world.create("Late").add<ParticleEmitter>(
            EmitterSettings{.rate = 50.f, .playOnAwake = true});
        SCOPED_TRACE(scale);
        EXPECT_TRUE(late.isEmitting());
        // Back to normal speed for both rounds, so that the steps below release particles and the
        // same count is expected.
        s.world.time().setTimeScale(1.f);
        s.steps(10);
        EXPECT_EQ(late.particleCount(), 10u);
    }
}

}  // namespace
}  // namespace ember::testing
