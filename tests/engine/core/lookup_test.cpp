// Finding objects and broadcasting messages to their behaviours.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember::testing {
namespace {

// These tests check which objects a World's lookups return and which behaviours a message reaches.
// The fixture builds one nested branch and two objects that share a tag, one of them inactive. The
// tests then change the scene through setActive or destroy and look again without running a frame,
// so each change has to show at once. Siren and Lamp expose the same method name and count their
// calls, which shows whether one message reached both.
class Siren : public BehaviourOf<Siren> {
  public:
    Siren() { expose("Sound", &Siren::Sound); }
    void Sound() { ++sounded; }
    int sounded = 0;
};

class Lamp : public BehaviourOf<Lamp> {
  public:
    Lamp() { expose("Sound", &Lamp::Sound); }
    void Sound() { ++lit; }
    int lit = 0;
};

struct LookupTest : ::testing::Test {
    World world;
    SceneObject& canvas = world.create("Canvas");
    SceneObject& panel = world.create("Panel", &canvas);
    SceneObject& play = world.create("Play", &panel);
    SceneObject& hidden = world.create("Hidden");
    SceneObject& heli = world.create("Heli");
    void SetUp() override {
        // Hidden shares its tag and its Siren with Heli, so a search that ignored the active flag
        // would have two candidates.
        hidden.setTag("Heli");
        hidden.add<Siren>();
        hidden.setActive(false);
        heli.setTag("Heli");
        heli.add<Siren>();
        heli.add<Lamp>();
    }
};

TEST_F(LookupTest, FindsActiveObjectsByTagNameTypeAndPath) {
    EXPECT_EQ(world.findWithTag("Heli"), &heli);
    EXPECT_EQ(world.findAllWithTag("Heli"), (std::vector<SceneObject*>{&heli}));
    EXPECT_EQ(world.findWithTag("Ground"), nullptr);
    EXPECT_EQ(world.findFirst<Siren>(), heli.get<Siren>());
    // A search by base type matches derived components; the answer is on Heli although Canvas,
    // Panel and Play were created earlier.
    EXPECT_EQ(world.findFirst<Component>(), heli.components()[0].get());
    EXPECT_EQ(world.findByName("Hidden"), nullptr);
    EXPECT_EQ(world.findByName("Play"), &play);
    EXPECT_EQ(world.findByPath("Canvas/Panel/Play"), &play);
    EXPECT_EQ(world.findByPath("/Canvas/Panel"), &panel);
    EXPECT_EQ(world.findByPath("Canvas/Missing"), nullptr);
    EXPECT_EQ(world.findByPath("Panel/Play"), nullptr);  // paths start at a root
    EXPECT_EQ(canvas.find("Panel/Play"), &play);
    EXPECT_EQ(canvas.find("Play"), nullptr);
    // Only Panel is switched off: Play is lost to the world's path lookup through its inactive
    // parent.
    panel.setActive(false);
    EXPECT_EQ(world.findByPath("Canvas/Panel/Play"), nullptr);
    EXPECT_EQ(canvas.find("Panel/Play"), &play);  // a child lookup sees inactive children
}

TEST_F(LookupTest, ObjectsDestroyedThisFrameAreNotFound) {
    world.destroy(heli);
    EXPECT_EQ(world.findWithTag("Heli"), nullptr);
    EXPECT_EQ(world.findFirst<Siren>(), nullptr);
    world.destroy(play);
    EXPECT_EQ(world.findByPath("Canvas/Panel/Play"), nullptr);
}

TEST_F(LookupTest, MessagesReachEveryBehaviourOfTheObject) {
    LogCapture log;
    heli.sendMessage("Sound");
    EXPECT_EQ(heli.get<Siren>()->sounded, 1);
    EXPECT_EQ(heli.get<Lamp>()->lit, 1);
    EXPECT_TRUE(log.lines().empty());

    // Passing false makes a missing method silent; without it the same miss logs exactly one
    // error.
    heli.sendMessage("Explode", false);
    EXPECT_TRUE(log.lines().empty());
    heli.sendMessage("Explode");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::error);
    EXPECT_TRUE(log.contains("'Explode'"));
}

}  // namespace
}  // namespace ember::testing
