// Template copies: the stored tree with its behaviours and field values,
// internal handles re-pointed at the copy, placement with or without a parent.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember::testing {
namespace {

// A template tree is built from a root with an Airframe and a child with a Rotor, wired together
// by handles. The tests instantiate it and compare the copy with the original. Handles into the
// tree must come out pointing at the copy's own objects, while the handle to the helipad keeps its
// target. Later tests check that copies live apart from their template, and where a copy lands
// with or without a parent.
class Rotor : public BehaviourOf<Rotor> {
  public:
    float speed = 1.f;
};

class Airframe : public BehaviourOf<Airframe> {
  public:
    int crew = 0;
    Ref<SceneObject> tail;     // inside the tree
    Ref<Rotor> rotor;          // a component inside the tree
    Ref<SceneObject> self;     // the root itself
    Ref<SceneObject> helipad;  // outside the tree
    std::vector<Ref<Rotor>> rotors;
    // Records what rotor held while onCreate ran, so a test can tell that handles were re-pointed
    // before the hook and not after it.
    Ref<Rotor> rotorSeenInOnCreate;
    void onCreate() override { rotorSeenInOnCreate = rotor; }
};

struct TemplateTest : ::testing::Test {
    World world;
    TestDriver driver{world};
    // Members are initialised from top to bottom, so world has to come first and templ has to
    // exist before tail is created under it.
    SceneObject& helipad = world.create("Helipad");
    SceneObject& templ = world.createTemplate("Heli");
    SceneObject& tail = world.create("Tail", &templ);
    Rotor& tailRotor = tail.add<Rotor>();
    Airframe& frame = templ.add<Airframe>();

    void SetUp() override {
        tailRotor.speed = 7.f;
        frame.crew = 2;
        frame.tail = &tail;
        frame.rotor = &tailRotor;
        frame.self = &templ;
        frame.helipad = &helipad;
        frame.rotors = {&tailRotor, &tailRotor};
        templ.setLocalPosition({1.f, 2.f, 3.f});
        tail.setLocalPosition({0.f, 0.f, -4.f});
    }
};

TEST_F(TemplateTest, CopyKeepsFieldValuesAndRepointsInternalHandles) {
    SceneObject& copy = world.instantiate(templ);
    auto* copied = copy.get<Airframe>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copy.childCount(), 1u);
    SceneObject* copiedTail = copy.child(0);
    EXPECT_EQ(copied->crew, 2);
    EXPECT_EQ(copiedTail->get<Rotor>()->speed, 7.f);
    EXPECT_EQ(copied->tail.get(), copiedTail);
    EXPECT_EQ(copied->rotor.get(), copiedTail->get<Rotor>());
    EXPECT_EQ(copied->self.get(), &copy);
    EXPECT_EQ(copied->helipad.get(), &helipad);
    ASSERT_EQ(copied->rotors.size(), 2u);
    EXPECT_EQ(copied->rotors[1].get(), copiedTail->get<Rotor>());
    // Hooks of the copy already see the re-pointed handles.
    EXPECT_EQ(copied->rotorSeenInOnCreate.get(), copiedTail->get<Rotor>());
    // The template is untouched and never found in the scene.
    EXPECT_EQ(frame.tail.get(), &tail);
    // The template's own behaviour has not been through creation, although onCreate has already
    // run on the copy.
    EXPECT_FALSE(frame.created());
    EXPECT_EQ(world.findByName("Heli"), &copy);
    EXPECT_EQ(world.findFirst<Rotor>(), copiedTail->get<Rotor>());
}

TEST_F(TemplateTest, DestroyingACopyLeavesTheTemplateAndOtherCopies) {
    SceneObject& first = world.instantiate(templ);
    SceneObject& second = world.instantiate(templ);
    // A handle and not a plain pointer, so it can still be asked whether its target lives after
    // the first copy is gone.
    Ref<Rotor> secondRotor = second.get<Airframe>()->rotor;
    world.destroy(first);
    driver.runFrames(1);
    EXPECT_TRUE(secondRotor);
    EXPECT_TRUE(frame.rotor);
    EXPECT_EQ(world.instantiate(templ).get<Airframe>()->crew, 2);
}

TEST_F(TemplateTest, PlacementUnderAParentKeepsTheLocalPlacement) {
    SceneObject& parent = world.create("Parent");
    parent.setPosition({10.f, 0.f, 0.f});
    parent.setEulerAngles({0.f, 90.f, 0.f});
    SceneObject& copy = world.instantiate(templ, &parent);
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_EQ(copy.localPosition(), Vec3(1.f, 2.f, 3.f));
    // The parent's yaw turns the local offset (1, 2, 3) into (3, 2, -1), and its 10 on x then
    // makes 13.
    const Vec3 p = copy.position();
    EXPECT_NEAR(p.x, 13.f, 1e-5f);  // yaw 90 turns +z into +x
    EXPECT_NEAR(p.y, 2.f, 1e-5f);
    EXPECT_NEAR(p.z, -1.f, 1e-5f);
}

TEST_F(TemplateTest, PlacementKeptInTheWorldWhenReparentedAfterwards) {
    SceneObject& parent = world.create("Parent");
    parent.setPosition({10.f, 0.f, 0.f});
    SceneObject& copy = world.instantiate(templ);
    // With true the world position stays, so the local x becomes 1 - 10 = -9.
    copy.setParent(&parent, true);
    const Vec3 p = copy.position();
    EXPECT_NEAR(p.x, 1.f, 1e-5f);
    EXPECT_NEAR(p.y, 2.f, 1e-5f);
    EXPECT_NEAR(p.z, 3.f, 1e-5f);
    // The child comes along: the copy's z of 3 plus the tail's local -4 gives -1.
    EXPECT_NEAR(copy.child(0)->position().z, -1.f, 1e-5f);
}

}  // namespace
}  // namespace ember::testing
