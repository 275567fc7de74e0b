/*
 * Checks what a single Reduce call does to three fire emitters, with a new world for each turn
 * number so that no turn builds on another.
 */
#include "game/gameplay/level_meta_game_play.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/test_driver.h"

namespace ember {
namespace {

TEST(LevelMetaGamePlay, ReduceHandsTheFireDownOneStrengthPerTurn) {
    struct Case {
        int turn;
        bool e0, e1, e2;
        bool live1, live2;
    };
    // From a full fire (emitter 0 burning, 1 and 2 hidden).
    const Case cases[] = {
        {1, false, true, false, true, false},  {2, true, false, true, false, true},
        {3, true, false, false, false, false}, {0, true, false, false, false, false},
        {4, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        World world;
        TestDriver driver(world);
        SceneObject& root = world.create("Level");
        auto& meta = root.add<LevelMetaGamePlay>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = world.create("Fire" + std::to_string(i), &root);
            meta.particles[size_t(i)] = &o.add<ParticleEmitter>();
            if (i == 0) meta.particles[0]->play();
            if (i > 0) o.setActive(false);
        }
        meta.Reduce(c.turn);
        SCOPED_TRACE(c.turn);
        EXPECT_EQ(meta.particles[0]->isEmitting(), c.e0);
        EXPECT_EQ(meta.particles[1]->isEmitting(), c.e1);
        EXPECT_EQ(meta.particles[2]->isEmitting(), c.e2);
        EXPECT_EQ(meta.particles[1]->object().activeSelf(), c.live1);
        EXPECT_EQ(meta.particles[2]->object().activeSelf(), c.live2);
        // Only turn 1 ends the looping of emitter 0.
        EXPECT_EQ(meta.particles[0]->settings.looping, c.turn != 1);
    }
}

}  // namespace
}  // namespace ember
