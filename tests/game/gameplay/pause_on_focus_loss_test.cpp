/*
 * Runs one table row at a time against a canvas holding a single pause button: it sets up the
 * button, takes focus away and counts the clicks. The button has to be active, interactable and in
 * running time to be pressed once; each row with a count of 0 breaks just one of these conditions.
 */
#include "game/gameplay/pause_on_focus_loss.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember {
namespace {

struct FocusCase {
    const char* name;
    bool buttonShown;
    bool interactable;
    float timeScale;
    int expectedClicks;
};

class FocusLoss : public ::testing::TestWithParam<FocusCase> {};

// Losing focus presses the pause button, but only when a player could.
TEST_P(FocusLoss, PressesThePauseButtonOnlyWhenAPlayerCould) {
    const FocusCase& c = GetParam();
    World world;
    TestDriver driver(world);
    SceneObject& canvas = world.create("Canvas");
    canvas.add<Canvas>();
    SceneObject& pauseObject = world.create("Pause", &canvas);
    auto& pause = pauseObject.add<Button>();
    pause.setInteractable(c.interactable);
    pauseObject.setActive(c.buttonShown);
    int clicks = 0;
    pause.addClickListener([&] { ++clicks; });
    canvas.add<PauseOnFocusLoss>().pauseButton = Ref<Button>(&pause);

    // Two frames with focus kept show that the component does not click on its own. The row's time
    // scale is applied only after them.
    driver.runFrames(2);
    EXPECT_EQ(clicks, 0) << "no focus lost yet";
    world.time().setTimeScale(c.timeScale);
    driver.loseFocus();
    // Three frames leave room for a repeated press, so a count of 1 also means that one loss of
    // focus gives one click.
    driver.runFrames(3);
    EXPECT_EQ(clicks, c.expectedClicks);
}

INSTANTIATE_TEST_SUITE_P(Game, FocusLoss,
                         ::testing::Values(FocusCase{"MidLevel", true, true, 1.f, 1},
                                           FocusCase{"SlowMotion", true, true, 0.5f, 1},
                                           FocusCase{"AlreadyPaused", true, true, 0.f, 0},
                                           FocusCase{"ButtonHidden", false, true, 1.f, 0},
                                           FocusCase{"ButtonOff", true, false, 1.f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ember
