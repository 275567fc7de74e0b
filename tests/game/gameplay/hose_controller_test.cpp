/*
 * Checks that a hose switches all its listed emitters together, and that switching off ends
 * emission without removing live particles.
 */
#include "game/gameplay/hose_controller.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/test_driver.h"

namespace ember {
namespace {

TEST(HoseController, SwitchesEveryEmitterAndToleratesAnEmptyHose) {
    World world;
    TestDriver driver(world);
    SceneObject& heli = world.create("Helicopter");
    // Nothing is listed in this hose, so both calls must simply do nothing.
    auto& empty = heli.add<HoseController>();
    empty.emitOn();
    empty.emitOff();

    SceneObject& twin = world.create("TwinHose");
    auto& hose = twin.add<HoseController>();
    std::vector<ParticleEmitter*> nozzles;
    for (const char* name : {"Left", "Right"}) {
        nozzles.push_back(&world.create(name, &twin).add<ParticleEmitter>());
        hose.emiiters.push_back(nozzles.back());
    }
    hose.emitOn();
    hose.emitOn();  // a running hose is left as it is
    for (auto* n : nozzles) EXPECT_TRUE(n->isEmitting());
    // Gives the nozzles time to put particles in the air; otherwise the count below would compare
    // 0 with 0.
    driver.runFrames(10);
    const size_t live = nozzles[0]->particleCount();
    EXPECT_GT(live, 0u);
    // No frame follows, so an unchanged count means that emitOff itself cleared nothing.
    hose.emitOff();
    for (auto* n : nozzles) EXPECT_FALSE(n->isEmitting());
    // Water already in the air finishes its flight.
    EXPECT_EQ(nozzles[0]->particleCount(), live);
}

}  // namespace
}  // namespace ember
