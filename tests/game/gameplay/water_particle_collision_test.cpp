/*
 * Tests how water contacts raise the level's rescued amount, first by calling the contact handler
 * directly and then through real particles hitting a collider. Both tests play the scene for a
 * frame first, because the component under test takes its level from the running scene.
 */
#include "game/gameplay/water_particle_collision.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;

TEST(WaterParticleCollision, OnlyWaterOnObjectsTaggedParticleCounts) {
    PlaySceneFixture f;
    f.play(1);
    SceneObject& fire = f.world.create("FireTarget");
    auto& hits = fire.add<WaterParticleCollision>();
    f.driver.runFrames(1);
    ASSERT_EQ(hits.cont.get(), f.scene.level);

    SceneObject& water = f.world.create("Water");
    LogCapture log;
    // Near misses in case, in plural and in the tag as a whole: the match has to be exact.
    for (const char* tag : {"Particle", "particles", "Untagged"}) {
        water.setTag(tag);
        hits.onParticleContact(water);
    }
    EXPECT_EQ(f.scene.level->rescued, 0.f);
    EXPECT_FALSE(log.contains("collided fire"));

    water.setTag("particle");
    hits.onParticleContact(water);
    EXPECT_FLOAT_EQ(f.scene.level->rescued, 0.9f);
    EXPECT_EQ(log.count("collided fire"), 1);
}

TEST(WaterParticleCollision, WaterFromTheHoseFillsTheMeter) {
    PlaySceneFixture f;
    f.play(1);
    ParticleEmitter& water = *f.scene.water;
    // Aimed level rather than down at the helipad, at a wall of fire a few
    // metres ahead.
    water.object().setRotation(f.scene.helicopter->rotation());
    SceneObject& fire = f.world.create("FireTarget");
    // The roles are swapped from the first test: here the component sits on the emitter and the
    // wall carries the tag.
    fire.setTag("particle");
    // The wall is 1 deep and centred 6 ahead, so its near face is at 5.5; at speed 20 a drop gets
    // there in about 0.28 seconds.
    fire.setPosition(water.object().position() + water.object().forward() * 6.f);
    fire.setRotation(water.object().rotation());
    fire.add<BoxCollider>(BoxColliderDef{.size = Vec3(6.f, 6.f, 1.f)});
    water.object().add<WaterParticleCollision>();
    water.settings.collides = true;
    // Without gravity or spread the drops fly straight along the emitter's forward axis, so they
    // cannot miss the wall.
    water.settings.gravityFactor = 0.f;
    water.settings.spreadAngle = 0.f;
    water.settings.startSpeed = 20.f;
    water.settings.rate = 30.f;
    f.driver.runFrames(1);
    f.scene.heli->isFireOn = true;
    f.driver.runFrames(60);
    EXPECT_GT(f.scene.level->rescued, 0.f);
    EXPECT_GT(water.contactCount(), 0u);
}

}  // namespace
}  // namespace ember
