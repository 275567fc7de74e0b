// The lifecycle order of behaviours in each way an object can enter the
// scene: one table row per way, each row a script of stages and the hooks
// every stage must produce.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "tests/engine/core/probe.h"

namespace ember::testing {
namespace {

using Lines = std::vector<std::string>;

// Shared by all stages of one case, so an early stage can leave an object for later ones. It only
// refers to the world, driver and journal, which belong to the running test.
struct Context {
    World& world;
    TestDriver& driver;
    Journal& journal;
    Ref<SceneObject> object;  // what the stages act on
    SceneObject* templ = nullptr;
};

// After act has run, the lines written since the previous stage must equal expected exactly. An
// empty list therefore claims that no hook ran at all.
struct Stage {
    std::function<void(Context&)> act;
    Lines expected;
};

struct LifecycleCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<Stage> stages;
};

void oneFrame(Context& c) {
    c.driver.runFrames(1);
}

// The single p.fixed relies on the frame time of 0.02 the test sets. Start appears only in the
// first frame a behaviour is active and enabled.
const Lines kFirstFrame = {"p.start", "p.fixed", "p.update", "p.late", "p.gui"};
const Lines kLaterFrame = {"p.fixed", "p.update", "p.late", "p.gui"};

std::vector<LifecycleCase> lifecycleCases() {
    return {
        {"AddedAtRunTime",
         {{[](Context& c) {
               c.object = &c.world.create("A");
               c.object->add<Probe>(c.journal, "p");
           },
           {"p.create", "p.activate"}},
          {oneFrame, kFirstFrame},
          {oneFrame, kLaterFrame},
          {[](Context& c) {
               // Asked for between frames, the destruction still waits for the end of the next
               // one, so the probe runs a full frame first.
               c.world.destroy(*c.object);
               c.driver.runFrames(1);
           },
           {"p.fixed", "p.update", "p.late", "p.gui", "p.deactivate", "p.destroy"}},
          {oneFrame, {}}}},
        {"BuiltByASceneBuilder",
         {{[](Context& c) {
               Journal& j = c.journal;
               // The world keeps the builder after this stage returns, so it captures the journal,
               // which outlives the world.
               c.world.scenes().add("S", [&j](World& w) {
                   w.create("A").add<Probe>(j, "p");
                   w.create("B").add<Probe>(j, "q");
                   // Noted before any create line: the hooks are held back until the builder
                   // returns and then run object by object, p.create and p.activate before
                   // q.create.
                   j.add("built");
               });
               c.world.loadScene("S");
           },
           {"built", "p.create", "p.activate", "q.create", "q.activate"}},
          {oneFrame,
           {"p.start", "q.start", "p.fixed", "q.fixed", "p.update", "q.update", "p.late", "q.late",
            "p.gui", "q.gui"}}}},
        {"CreatedInactiveThenActivated",
         {{[](Context& c) {
               c.object = &c.world.create("A");
               c.object->setActive(false);
               c.object->add<Probe>(c.journal, "p");
           },
           {}},
          {oneFrame, {}},
          {[](Context& c) { c.object->setActive(true); }, {"p.create", "p.activate"}},
          {oneFrame, kFirstFrame},
          {[](Context& c) {
               // Switching off and on again repeats only deactivate and activate. Create and start
               // have been used up, so the next frame is a later one, not a first one.
               c.object->setActive(false);
               c.object->setActive(true);
           },
           {"p.deactivate", "p.activate"}},
          {oneFrame, kLaterFrame}}},
        {"UnderAnInactiveParent",
         {{[](Context& c) {
               c.object = &c.world.create("P");
               c.object->setActive(false);
               // The child itself is active; only its parent holds it back, and activating the
               // parent is enough to run the child's hooks.
               c.world.create("C", c.object.get()).add<Probe>(c.journal, "p");
           },
           {}},
          {oneFrame, {}},
          {[](Context& c) { c.object->setActive(true); }, {"p.create", "p.activate"}},
          {oneFrame, kFirstFrame}}},
        {"DisabledThenEnabled",
         {{[](Context& c) {
               c.object = &c.world.create("A");
               // The object is active, so add() has already run create and activate when the probe
               // is disabled. Start has not run and waits for the first frame after it is enabled.
               c.object->add<Probe>(c.journal, "p").setEnabled(false);
           },
           {"p.create", "p.activate", "p.deactivate"}},
          {oneFrame, {}},
          {[](Context& c) { c.object->get<Probe>()->setEnabled(true); }, {"p.activate"}},
          {oneFrame, kFirstFrame}}},
        {"CopiedFromATemplate",
         {{[](Context& c) {
               // Nothing in a template runs hooks, children included. The copy takes the whole
               // tree, and the parent's create and activate come before the child's.
               c.templ = &c.world.createTemplate("T");
               c.templ->add<Probe>(c.journal, "p");
               c.world.create("Child", c.templ).add<Probe>(c.journal, "c");
           },
           {}},
          {oneFrame, {}},
          {[](Context& c) { c.object = &c.world.instantiate(*c.templ); },
           {"p.create", "p.activate", "c.create", "c.activate"}},
          {oneFrame,
           {"p.start", "c.start", "p.fixed", "c.fixed", "p.update", "c.update", "p.late", "c.late",
            "p.gui", "c.gui"}}}},
        {"CopiedFromAnInactiveTemplate",
         {{[](Context& c) {
               c.templ = &c.world.createTemplate("T");
               // The copy inherits the inactive state, so instantiate() runs no hooks and create
               // waits for setActive(true).
               c.templ->setActive(false);
               c.templ->add<Probe>(c.journal, "p");
               c.object = &c.world.instantiate(*c.templ);
           },
           {}},
          {[](Context& c) { c.object->setActive(true); }, {"p.create", "p.activate"}},
          {oneFrame, kFirstFrame}}},
        {"KeptAcrossASceneLoad",
         {{[](Context& c) {
               Journal& j = c.journal;
               c.world.scenes().add("First", [&j](World& w) {
                   SceneObject& keeper = w.create("Keeper");
                   keeper.add<Probe>(j, "p");
                   w.keepAcrossLoads(keeper);
                   w.create("Local").add<Probe>(j, "l");
               });
               c.world.scenes().add("Second",
                                    [&j](World& w) { w.create("Newcomer").add<Probe>(j, "n"); });
               c.world.loadScene("First");
               // Both objects of this scene carry a Probe, so get() finds one on each. With the
               // notes off, the expected frames below have no fixed lines.
               for (auto& o : c.world.objects()) o->get<Probe>()->noteFixedSteps = false;
               c.driver.runFrames(1);
           },
           {"p.create", "p.activate", "l.create", "l.activate", "p.start", "l.start", "p.update",
            "l.update", "p.late", "l.late", "p.gui", "l.gui"}},
          {[](Context& c) {
               // Called between frames, the load takes effect before it returns: Local is
               // destroyed and Newcomer built, while the kept object gets no hook at all and does
               // not start again.
               c.world.loadScene("Second");
               c.world.findByName("Newcomer")->get<Probe>()->noteFixedSteps = false;
           },
           {"l.deactivate", "l.destroy", "n.create", "n.activate"}},
          {oneFrame, {"n.start", "p.update", "n.update", "p.late", "n.late", "p.gui", "n.gui"}}}},
    };
}

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, HooksRunInOrder) {
    Journal journal;  // outlives the world: its teardown still writes lines
    World world;
    TestDriver driver(world);
    driver.setFrameTime(0.02);  // one physics step per frame
    Context context{world, driver, journal, {}, nullptr};
    int index = 0;
    for (const Stage& stage : GetParam().stages) {
        stage.act(context);
        // take() empties the journal, so each stage is compared with its own lines only. A
        // mismatch does not stop the later stages from running.
        EXPECT_EQ(journal.take(), stage.expected) << "stage " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Core, Lifecycle, ::testing::ValuesIn(lifecycleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ember::testing
