/*
 * Checks the settings helpers that sit on top of the preferences store: the sound and music
 * switches, held as inverted integers, and the vehicle control, held as text. Each test starts
 * from its own Prefs and looks at both the helper's answer and the raw key, so the stored form is
 * pinned as well.
 */
#include "game/core/constants.h"

#include <gtest/gtest.h>

#include <optional>

namespace ember {
namespace {

struct FlagCase {
    // An empty optional leaves both keys unwritten, which is different from storing 0.
    std::optional<int> stored;
    bool on;
};

class InvertedFlag : public ::testing::TestWithParam<FlagCase> {};

// 0 means on; anything else, 2 included, means off; a missing key means on.
TEST_P(InvertedFlag, SoundAndMusicReadTheStoredIntInverted) {
    Prefs prefs;
    if (GetParam().stored) {
        prefs.setInt("sound", *GetParam().stored);
        prefs.setInt("music", *GetParam().stored);
    }
    EXPECT_EQ(Constants::isSoundOn(prefs), GetParam().on);
    EXPECT_EQ(Constants::isMusicOn(prefs), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, InvertedFlag,
                         ::testing::Values(FlagCase{std::nullopt, true}, FlagCase{0, true},
                                           FlagCase{1, false}, FlagCase{2, false},
                                           FlagCase{-1, false}));

TEST(Constants, SwitchingEffectsOffAndOnLeavesAStoredZero) {
    Prefs prefs;
    Constants::setSound(prefs, 1);
    // The fallback of -5 is neither stored value, so getting 1 or 0 back proves the key is really
    // there.
    EXPECT_EQ(prefs.getInt("sound", -5), 1);
    Constants::setSound(prefs, 0);
    // On is written as 0 and the key is not removed.
    EXPECT_TRUE(prefs.hasKey("sound"));
    EXPECT_EQ(prefs.getInt("sound", -5), 0);
    Constants::setMusic(prefs, 1);
    EXPECT_FALSE(Constants::isMusicOn(prefs));
    // Each switch has its own key: turning music off leaves sound on.
    EXPECT_TRUE(Constants::isSoundOn(prefs));
}

TEST(Constants, VehicleControlDefaultsToButtonsAndStoresAnyText) {
    Prefs prefs;
    EXPECT_EQ(Constants::GetVehicleControl(prefs), "buttons");
    Constants::SetVehicleControl(prefs, "tilt");
    EXPECT_EQ(prefs.getString("VehicleControl"), "tilt");
    EXPECT_EQ(Constants::GetVehicleControl(prefs), "tilt");
}

}  // namespace
}  // namespace ember
