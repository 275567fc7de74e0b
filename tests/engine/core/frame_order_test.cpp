// Pins the order of calls within one frame, as documented at World::frame.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "tests/engine/core/probe.h"

namespace ember::testing {
namespace {

// Runs a single frame with a subsystem and a component that write to the same journal, then
// compares the whole list of lines. The subsystem marks the engine's side of each step and the
// component the behaviour's side, so their interleaving shows the order. The component also asks
// for its own destruction and a scene load during update, which places both at the end of the
// frame. Lines from creating the object are taken out first, so the final list holds the frame
// alone.
class RecordingSubsystem : public Subsystem {
  public:
    explicit RecordingSubsystem(World& world) : Subsystem(world) {}
    // The hooks use this unchecked, so the test sets it before the first frame.
    Journal* journal = nullptr;
    void fixedStep(float) override { journal->add("system.step"); }
    void beforeUpdate(float) override { journal->add("system.beforeUpdate"); }
    void afterLateUpdate(float) override { journal->add("system.afterLateUpdate"); }
    void render() override { journal->add("system.render"); }
    void renderGui(const GuiPass&) override { journal->add("system.renderGui"); }
    void sceneUnloaded() override { journal->add("system.sceneUnloaded"); }
};

// Its overrides replace those of Probe without calling them, which is why no create line appears.
// The hooks it leaves alone still write Probe's own lines.
class Clockwork : public ComponentOf<Clockwork, Probe> {
  public:
    Clockwork(Journal& journal, std::string label) {
        this->journal = &journal;
        this->label = std::move(label);
        expose("Tick", &Clockwork::Tick);
    }
    void onCreate() override {
        // A delay of zero does not mean now: the call comes due in the first frame, after update.
        invoke("Tick", 0.0);
        // The body runs at once up to its first co_await, so routine.begin is noted even before
        // activate.
        startRoutine(waitOneFrame());
    }
    void onStart() override { note(input().keyDown("space") ? "start(space down)" : "start"); }
    void onUpdate() override {
        note("update");
        // Both requests are made in update but wait for the end of the frame; late update and
        // drawing still run for this object.
        if (time().frameCount() == 1) {
            world().destroy(object());
            world().loadScene("Next");
        }
    }
    void Tick() { note("timedCall"); }

  private:
    Routine waitOneFrame() {
        note("routine.begin");
        co_await NextFrame{};
        note("routine.resumed");
    }
};

TEST(FrameOrder, OneFrameRunsEveryStepInTheDocumentedOrder) {
    Journal journal;  // outlives the world: its teardown still writes lines
    World world;
    TestDriver driver(world);
    world.subsystem<RecordingSubsystem>().journal = &journal;
    world.scenes().add("Next", [&journal](World&) { journal.add("scene.built"); });
    world.create("Clock").add<Clockwork>(journal, "b");
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"b.routine.begin", "b.activate"}));

    driver.setFrameTime(0.04);  // two physics steps
    driver.holdKey("space");
    driver.runFrames(1);
    const std::vector<std::string> expected = {
        "b.start(space down)",  // 1. events reach Input before anything runs
        "b.fixed",
        "system.step",
        "b.fixed",
        "system.step",          // 4. per step
        "system.beforeUpdate",  // 5. UI
        "b.update",             // 6. update
        "b.timedCall",
        "b.routine.resumed",  // 7. timed calls, then routines
        "b.late",
        "system.afterLateUpdate",  // 8. late update
        "system.render",
        "b.gui",
        "system.renderGui",  // 9. drawing
        "b.deactivate",
        "b.destroy",  // 10. destruction, then scene replacement
        "system.sceneUnloaded",
        "scene.built",
    };
    EXPECT_EQ(journal.take(), expected);
}

}  // namespace
}  // namespace ember::testing
