// Destruction takes effect at the end of the frame; handles turn false then.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "tests/engine/core/probe.h"

namespace ember::testing {
namespace {

// A built-in style component: joins on attach, follows activation.
class Gadget : public ComponentOf<Gadget> {
  public:
    // In the initialiser, &journal is the address of the parameter, which hides the member of the
    // same name. The component keeps only this pointer, so the journal must outlive it.
    explicit Gadget(Journal& journal) : journal(&journal) {}
    Journal* journal;
    void onAttach() override { journal->add("gadget.attach"); }
    void onDetach() override { journal->add("gadget.detach"); }
    void onActiveChanged(bool on) override { journal->add(on ? "gadget.on" : "gadget.off"); }
};

// Lets a test act from inside a hook, such as asking for destruction in the middle of a frame. The
// component passes itself along, which gives the callback its time() and world().
class Destroyer : public BehaviourOf<Destroyer> {
  public:
    std::function<void(Destroyer&)> onUpdateDo;
    std::function<void(Destroyer&)> onDestroyDo;
    void onUpdate() override {
        // An unset callback is skipped, since calling an empty std::function throws.
        if (onUpdateDo) onUpdateDo(*this);
    }
    void onDestroy() override {
        if (onDestroyDo) onDestroyDo(*this);
    }
};

// Each test gets a fresh fixture. Members are destroyed in reverse order of declaration: the
// driver first, then the world it was built on, then the journal.
struct DestructionTest : ::testing::Test {
    Journal journal;  // outlives the world: its teardown still writes lines
    World world;
    TestDriver driver{world};
};

TEST_F(DestructionTest, ObjectAndChildrenGoAtTheEndOfTheFrameAndTheirRefsTurnFalse) {
    SceneObject& parent = world.create("Parent");
    SceneObject& child = world.create("Child", &parent);
    SceneObject& grandchild = world.create("Grandchild", &child);
    Ref<Probe> parentProbe = &parent.add<Probe>(journal, "parent");
    Ref<Probe> childProbe = &grandchild.add<Probe>(journal, "grandchild");
    Ref<SceneObject> parentRef = &parent, childRef = &child, grandchildRef = &grandchild;
    auto& killer = world.create("Killer").add<Destroyer>();
    killer.onUpdateDo = [&](Destroyer& self) {
        // Acts in the second frame only. The first has by then run the start hooks, and its lines
        // have been taken out of the journal.
        if (self.time().frameCount() != 2) return;
        self.world().destroy(*parentRef);
        // Still there for the rest of the frame, but no longer found.
        EXPECT_TRUE(parentRef && childRef && childProbe);
        // Only the parent was passed to destroy(), yet the grandchild two levels down is pending
        // too: the mark covers the whole subtree at once.
        EXPECT_TRUE(parentRef->destroyPending() && grandchildRef->destroyPending());
        EXPECT_EQ(self.world().findByName("Child"), nullptr);
    };
    driver.runFrames(1);
    journal.take();

    driver.runFrames(1);
    // The doomed behaviours finish the frame they were destroyed in.
    const std::vector<std::string> lines = journal.take();
    // Only the end of the frame is compared. Both gui lines come after the update that asked for
    // destruction, and both deactivations come before the first destroy.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{"parent.gui", "grandchild.gui", "parent.deactivate",
                                        "grandchild.deactivate", "parent.destroy",
                                        "grandchild.destroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildRef);
    EXPECT_FALSE(parentProbe);
    EXPECT_FALSE(childProbe);
    // The one object left is Killer.
    EXPECT_EQ(world.objectCount(), 1u);
}

// Activated and destroyed in the same frame: it never starts, its routine
// and timed calls go with it, and nothing of it is left for later frames.
TEST_F(DestructionTest, AnObjectActivatedAndDestroyedInTheSameFrameNeverStarts) {
    SceneObject& sleeper = world.create("Sleeper");
    // Switched off before the probe is added, so not even its create hook runs until the second
    // frame.
    sleeper.setActive(false);
    Ref<Probe> probe = &sleeper.add<Probe>(journal, "s");
    Ref<SceneObject> sleeperRef = &sleeper;
    auto& waker = world.create("Waker").add<Destroyer>();
    waker.onUpdateDo = [&](Destroyer& self) {
        if (self.time().frameCount() != 2) return;
        // Activation takes effect inside this call: create and activate are noted here, ahead of
        // the destruction asked for below.
        sleeperRef->setActive(true);
        probe->invoke("nothing", 1.0);  // refused: no such method
        // The closure is a temporary that dies with this statement while the coroutine lives on.
        // It captures nothing, so the suspended routine has nothing dangling to read. Ten seconds
        // keep it waiting until its owner is destroyed.
        probe->startRoutine([]() -> Routine { co_await WaitSeconds{10.0}; }());
        self.world().destroy(*sleeperRef);
    };
    driver.runFrames(1);
    journal.take();
    driver.runFrames(1);
    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{"s.create", "s.activate", "s.deactivate", "s.destroy"}));
    EXPECT_FALSE(probe);
    EXPECT_EQ(world.routineCount(), 0u);
    // Later frames would show a start or a gui line if the object were still queued anywhere.
    driver.runFrames(3);
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(DestructionTest, EveryDeactivateRunsBeforeAnyDestroyInTheSubtree) {
    SceneObject& parent = world.create("Parent");
    parent.add<Probe>(journal, "parent").noteFixedSteps = false;
    world.create("Child", &parent).add<Probe>(journal, "child");
    journal.take();
    world.destroy(parent);
    // destroy() by itself runs no hooks; the journal stays empty until the frame below.
    EXPECT_TRUE(journal.lines.empty());
    world.frame();
    const std::vector<std::string> tail(journal.lines.end() - 4, journal.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"parent.deactivate", "child.deactivate",
                                              "parent.destroy", "child.destroy"}));
}

// Destroys components one at a time. Here the probe is finished, deactivate and destroy, before
// the gadget is switched off, unlike a subtree, where all the deactivations come first. The
// built-in component gets off and detach in place of those hooks.
TEST_F(DestructionTest, DestroyingAComponentKeepsItsObject) {
    SceneObject& object = world.create("Holder");
    auto& gadget = object.add<Gadget>(journal);
    Ref<Gadget> gadgetRef = &gadget;
    Ref<Probe> probe = &object.add<Probe>(journal, "p");
    world.destroy(*probe);
    world.destroy(gadget);
    world.destroy(gadget);  // twice is harmless
    journal.take();
    driver.runFrames(1);
    const std::vector<std::string> lines = journal.take();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{"p.gui", "p.deactivate", "p.destroy", "gadget.off",
                                        "gadget.detach"}));
    EXPECT_FALSE(probe);
    EXPECT_FALSE(gadgetRef);
    EXPECT_EQ(object.components().size(), 0u);
    EXPECT_EQ(world.findByName("Holder"), &object);
}

TEST_F(DestructionTest, DestructionAskedInOnDestroyHappensInTheSameFrame) {
    SceneObject& first = world.create("First");
    Ref<SceneObject> second = &world.create("Second");
    // This request arrives while the world is already carrying out the destruction of First, so
    // the end of the frame has to pick up work added while it runs.
    first.add<Destroyer>().onDestroyDo = [&](Destroyer& self) { self.world().destroy(*second); };
    world.destroy(first);
    world.destroy(first);
    driver.runFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(world.objectCount(), 0u);
}

// Within a scene builder, attaching happens at once but switching on waits until the builder is
// done. That is why the second attach comes before the first gadget's on, and why the gadget of
// the inactive object never reports on.
TEST_F(DestructionTest, BuiltInComponentsFollowActivationAlsoWhenBuiltByAScene) {
    world.scenes().add("S", [this](World& w) {
        SceneObject& o = w.create("O");
        o.add<Gadget>(journal);
        SceneObject& off = w.create("Off");
        off.setActive(false);
        off.add<Gadget>(journal);
    });
    world.loadScene("S");
    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{"gadget.attach", "gadget.attach", "gadget.on"}));
    // Neither object was given a tag. The one found has to be the active O, as its gadget was the
    // only one on and able to report off.
    world.findWithTag("Untagged")->setActive(false);
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"gadget.off"}));
}

TEST_F(DestructionTest, TemplatesAreNotDestroyed) {
    SceneObject& t = world.createTemplate("T");
    LogCapture log;
    // The request is refused with a log line, so the reference t is still good to read after the
    // frame.
    world.destroy(t);
    driver.runFrames(1);
    EXPECT_TRUE(log.contains("is a template"));
    EXPECT_EQ(t.name(), "T");
}

// Holds a timed call and a routine, whose frame notes when it is destroyed.
class Keeper : public BehaviourOf<Keeper> {
  public:
    Keeper(Journal& journal, std::string label) : journal(&journal), label(std::move(label)) {
        // Makes the method known by name, which invoke("Tick") and isInvoking("Tick") rely on; a
        // name that was not exposed is refused.
        expose("Tick", &Keeper::Tick);
    }
    void Tick() { journal->add(label + ".tick"); }
    void onDestroy() override {
        journal->add(label + ".destroy");
        if (onDestroyDo) onDestroyDo(*this);
    }
    std::function<void(Keeper&)> onDestroyDo;
    Journal* journal;
    std::string label;
};

// Lives as a local inside a coroutine, so its destructor runs when the routine finishes or when
// its frame is destroyed while suspended. A copy would write the line twice, so it is built in
// place.
struct NoteEnd {
    Journal* journal;
    std::string label;
    ~NoteEnd() { journal->add(label + ".routine ended"); }
};

// The label is taken by value and so is kept in the coroutine's frame. The journal is only
// referred to and must outlive the routine.
Routine waitLong(Journal& journal, std::string label) {
    NoteEnd end{&journal, std::move(label)};
    // Far longer than the single frame the test runs, so the routine can end only by being
    // destroyed.
    co_await WaitSeconds{100.0};
}

// The world's end runs each behaviour's last hooks once; each one's routines
// end right after them and its timed calls never run. What a hook makes then
// goes without hooks, its routines too.
TEST(WorldTeardown, EachBehaviourEndsWithItsRoutinesAndTimedCalls) {
    Journal journal;
    {
        Ref<Keeper> firstRef;  // read by a hook at the world's end, so it outlives the world
        World world;
        TestDriver driver(world);
        SceneObject& a = world.create("A");
        Keeper& first = a.add<Keeper>(journal, "a");
        world.create("Child", &a).add<Probe>(journal, "child").noteFixedSteps = false;
        Keeper& second = world.create("B").add<Keeper>(journal, "b");
        firstRef = &first;
        for (Keeper* k : {&first, &second}) {
            // Not due for 50 seconds, so the call is still pending when the world ends, and a tick
            // line in the journal would mean that teardown had run it.
            k->invoke("Tick", 50.0);
            k->startRoutine(waitLong(journal, k->label));
        }
        // Runs during the world's teardown, after the object A is gone. It shows that b's own
        // timed call is still registered at that point and that a Ref to the destroyed keeper
        // reads false.
        second.onDestroyDo = [&](Keeper& self) {
            if (self.isInvoking("Tick")) journal.add("b.still invoking");
            if (!firstRef) journal.add("a gone");
            // An object made this late still gets create and activate, but the expected lines hold
            // no deactivate or destroy for it, only the end of its routine.
            Probe& late = self.world().create("Late").add<Probe>(journal, "late");
            late.startRoutine(waitLong(journal, "late"));
        };
        driver.runFrames(1);
        journal.take();
    }
    EXPECT_EQ(journal.take(),
              (std::vector<std::string>{"child.deactivate", "a.destroy", "a.routine ended",
                                        "child.destroy", "b.destroy", "b.still invoking", "a gone",
                                        "late.create", "late.activate", "b.routine ended",
                                        "late.routine ended"}));
}

}  // namespace
}  // namespace ember::testing
