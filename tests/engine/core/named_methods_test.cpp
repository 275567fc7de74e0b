// Named methods: every behaviour of a class shares its class's list, so the
// tests here are about lists that must not be shared.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember::testing {
namespace {

// Behaviours that expose overlapping names write what actually ran into one shared Calls list, so
// a name that resolves to another class's or instance's method shows up as a wrong line. The first
// test goes through direct and timed calls for five behaviours. The second adds a method while a
// timed call is waiting, and copies a behaviour from a template.
struct Calls {
    std::vector<std::string> lines;
};

class Horn : public BehaviourOf<Horn> {
  public:
    explicit Horn(Calls& calls) : calls(&calls) {
        // The exposed name need not be the method's own name: "Sound" runs Honk.
        expose("Sound", &Horn::Honk);
        expose("Stop", &Horn::Stop);
    }
    void Honk() { calls->lines.push_back("horn.honk"); }
    void Stop() { calls->lines.push_back("horn.stop"); }
    Calls* calls;
};

// Same first name as Horn's, another class's method.
class Bell : public BehaviourOf<Bell> {
  public:
    explicit Bell(Calls& calls) : calls(&calls) { expose("Sound", &Bell::Ring); }
    void Ring() { calls->lines.push_back("bell.ring"); }
    Calls* calls;
};

// Its instances expose different lists, and may add a method while running.
class Switch : public BehaviourOf<Switch> {
  public:
    Switch(Calls& calls, bool flipped) : calls(&calls) {
        // The flipped list crosses the names, so "On" runs Off. The plain list has "On" alone,
        // which puts a different method in the same first place.
        if (flipped) {
            expose("On", &Switch::Off);
            expose("Off", &Switch::On);
        } else {
            expose("On", &Switch::On);
        }
    }
    void On() { calls->lines.push_back("switch.on"); }
    void Off() { calls->lines.push_back("switch.off"); }
    void Late() { calls->lines.push_back("switch.late"); }
    // Exposes a method after construction, so this instance's list grows apart from those of
    // others built the same way.
    void learnLate() { expose("Late", &Switch::Late); }
    Calls* calls;
};

struct NamedMethodTest : ::testing::Test {
    // Declared before world, so it is destroyed after it; the behaviours keep a plain pointer to
    // it.
    Calls calls;
    World world;
    TestDriver driver{world};
    void SetUp() override { driver.setFrameTime(0.1); }
};

TEST_F(NamedMethodTest, EachBehaviourCallsItsOwnMethodsWhateverOthersExposed) {
    Horn& horn = world.create("Horn").add<Horn>(calls);
    Bell& bell = world.create("Bell").add<Bell>(calls);
    Switch& plain = world.create("Plain").add<Switch>(calls, false);
    Switch& flipped = world.create("Flipped").add<Switch>(calls, true);
    // Built after the flipped one, to show that a differing list in between does not change what a
    // later plain instance gets.
    Switch& plainToo = world.create("PlainToo").add<Switch>(calls, false);
    struct Case {
        Behaviour* target;
        const char* method;
        bool found;
        // Null when the method is not exposed; the call must then record nothing.
        const char* line;
    };
    const Case cases[] = {
        {&horn, "Sound", true, "horn.honk"},  {&horn, "Stop", true, "horn.stop"},
        {&bell, "Sound", true, "bell.ring"},  {&bell, "Stop", false, nullptr},
        {&plain, "On", true, "switch.on"},    {&plain, "Off", false, nullptr},
        {&flipped, "On", true, "switch.off"}, {&flipped, "Off", true, "switch.on"},
        {&plainToo, "On", true, "switch.on"}, {&plainToo, "Off", false, nullptr},
    };
    for (const Case& c : cases) {
        calls.lines.clear();
        EXPECT_EQ(c.target->hasMethod(c.method), c.found) << c.target->object().name() << c.method;
        EXPECT_EQ(c.target->call(c.method), c.found) << c.target->object().name() << c.method;
        EXPECT_EQ(calls.lines,
                  c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.target->object().name() << " " << c.method;
    }
    // Through the timed calls too, which keep a method by its place.
    calls.lines.clear();
    // Each call is due at 0.05, inside the single 0.1 second frame. With equal delays they must
    // run in the order they were invoked, which is the order of the table.
    for (const Case& c : cases)
        if (c.found) c.target->invoke(c.method, 0.05);
    driver.runFrames(1);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.found) expected.push_back(c.line);
    EXPECT_EQ(calls.lines, expected);
}

TEST_F(NamedMethodTest, AMethodExposedLaterLeavesWaitingCallsAndOtherInstancesAlone) {
    Switch& learner = world.create("Learner").add<Switch>(calls, true);
    Switch& other = world.create("Other").add<Switch>(calls, true);
    // The learner is flipped, so "Off" records "switch.on". It is due at 0.15 and runs in the
    // second frame, after the list has grown.
    learner.invoke("Off", 0.15);
    learner.learnLate();
    learner.invoke("Late", 0.25);
    EXPECT_TRUE(learner.hasMethod("Late"));
    EXPECT_FALSE(other.hasMethod("Late"));
    // A copy from a template keeps the list its original had then.
    SceneObject& pattern = world.createTemplate("Pattern");
    // The template learns the method after its constructor ran, so the copy can have it only if
    // the list itself was carried over.
    pattern.add<Switch>(calls, false).learnLate();
    Switch* copy = world.instantiate(pattern).get<Switch>();
    ASSERT_NE(copy, nullptr);
    copy->invoke("Late", 0.35);
    // Four frames reach 0.4 seconds, past the last call at 0.35. The delays of 0.15, 0.25 and 0.35
    // fall in frames 2, 3 and 4, which fixes the order of the lines.
    driver.runFrames(4);
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"switch.on", "switch.late", "switch.late"}));
    EXPECT_TRUE(other.call("Off"));
    EXPECT_FALSE(other.call("Late"));
}

}  // namespace
}  // namespace ember::testing
