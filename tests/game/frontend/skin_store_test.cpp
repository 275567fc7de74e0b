#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/menu_scene_fixture.h"
#include "game/frontend/skin_store_manger.h"

namespace ember {
namespace {

using testing::MenuSceneFixture;

struct StoreState {
    int current;
    bool buy, select, previous, next;
    const char* name;
    int owned;
};

void expectState(MenuSceneFixture& f, const StoreState& s, const char* step) {
    SCOPED_TRACE(step);
    SkinStoreManger* store = f.world.findFirst<SkinStoreManger>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->current, s.current);
    EXPECT_EQ(f.shown("WatchVideo"), s.buy);
    EXPECT_EQ(f.shown("SelectSkin"), s.select);
    EXPECT_EQ(f.shown("PreviousSkin"), s.previous);
    EXPECT_EQ(f.shown("NextSkin"), s.next);
    EXPECT_EQ(f.text("SkinName"), s.name);
    EXPECT_EQ(f.world.prefs().getInt("Owned"), s.owned);
}

// The store's way through its three skins from a fresh install, with the
// second and third unlocked by rewarded videos, every step through the
// panel's real buttons.
TEST(SkinStore, BrowseUnlockAndSelectFromAFreshInstall) {
    MenuSceneFixture f;
    f.open("MainMenu");
    f.settleDownloads();
    f.press("Store");
    ASSERT_TRUE(f.shown("StoreUI"));
    EXPECT_EQ(f.world.prefs().getString("Heli_01"), "Purchased");
    expectState(f, {0, false, true, false, true, "Hero Sky 199", 0}, "opened");

    f.press("NextSkin");
    expectState(f, {1, true, false, true, true, "Hero Sky 199", 0}, "next to an unowned skin");
    EXPECT_TRUE(f.shown("HeliPicture_2"));
    EXPECT_FALSE(f.shown("HeliPicture_1"));

    // Two presses before the reward still grant once.
    f.press("WatchVideo");
    f.press("WatchVideo");
    EXPECT_EQ(f.adverts->videosShown, 2);
    EXPECT_EQ(AdsManager::Instance(f.world)->rewardedVideoCallBackCount(), 1u);
    f.adverts->grant();
    EXPECT_EQ(f.world.prefs().getString("Heli_02"), "Purchased");
    expectState(f, {1, false, true, true, true, "Boeing Sea Knight 40", 2}, "heli_2 granted");
    EXPECT_EQ(AdsManager::Instance(f.world)->rewardedVideoCallBackCount(), 0u);

    f.press("NextSkin");
    expectState(f, {2, true, false, true, false, "Boeing Sea Knight 40", 2}, "last skin");
    f.press("WatchVideo");
    f.adverts->grant();
    expectState(f, {2, false, true, true, false, "Rescue Falcon 17", 3}, "heli_3 granted");
    f.world.prefs().setInt("Owned", 1);
    f.press("SelectSkin");
    EXPECT_EQ(f.world.prefs().getInt("Owned"), 3);
    EXPECT_EQ(f.text("SkinStatus"), "Selected");

    f.press("PreviousSkin");
    f.press("PreviousSkin");
    expectState(f, {0, false, true, false, true, "Hero Sky 199", 3}, "back to the first");
    EXPECT_TRUE(f.shown("HeliPicture_1"));
    EXPECT_EQ(f.text("SkinStatus"), "Selected");

    f.press("CloseStore");
    EXPECT_FALSE(f.shown("StoreUI"));
}

TEST(SkinStore, WithoutAdsTheVideoButtonDoesNothingAndAClosedVideoGrantsNothing) {
    MenuSceneFixture f;
    f.open("LevelSelection");
    f.press("Level1");
    ASSERT_TRUE(f.shown("HeliSelectionPanel"));
    f.press("NextSkin");
    f.press("WatchVideo");
    // The video was never granted: nothing unlocked, the handler waits.
    EXPECT_EQ(f.world.prefs().getString("Heli_02"), "");
    EXPECT_EQ(AdsManager::Instance(f.world)->rewardedVideoCallBackCount(), 1u);

    // Without an ads service the button does nothing at all.
    f.world.destroy(AdsManager::Instance(f.world)->object());
    f.driver.runFrames(1);
    ASSERT_EQ(AdsManager::Instance(f.world), nullptr);
    const int shown = f.adverts->videosShown;
    f.press("WatchVideo");
    EXPECT_EQ(f.adverts->videosShown, shown);
    EXPECT_TRUE(f.shown("WatchVideo"));
}

TEST(SkinStore, OnlyTheShownSkinsPreviewCameraDraws) {
    MenuSceneFixture f;
    f.open("MainMenu");
    auto camera = [&](int i) {
        return f.object("SkinPreviewCamera_" + std::to_string(i))->get<Camera>()->enabled();
    };
    f.driver.runFrames(1);
    EXPECT_FALSE(camera(1)) << "the store is closed";
    f.press("Store");
    EXPECT_TRUE(camera(1));
    EXPECT_FALSE(camera(2));
    f.press("NextSkin");
    EXPECT_FALSE(camera(1));
    EXPECT_TRUE(camera(2));
}

// Over the menu the house banner keeps the bottom strip of the screen; the
// store opened there sits above it, so each of its buttons answers a press
// anywhere on it, down to its bottom edge.
TEST(SkinStore, TheMenusStoreSitsClearOfTheBanner) {
    MenuSceneFixture f(false);  // the shipped house adverts
    f.openSettled("MainMenu");
    ASSERT_TRUE(f.driver.runUntil([&] { return f.shown("Banner"); }, 60 * 10));
    f.press("Store");
    ASSERT_TRUE(f.shown("StoreUI"));
    UiSystem* ui = f.world.findSubsystem<UiSystem>();
    ASSERT_TRUE(ui);
    const auto expectReachable = [&](const char* name) {
        Button* b = f.button(name);
        ASSERT_TRUE(b && f.shown(name)) << name;
        const Vec4 r = b->screenRect();
        for (const Vec2 at :
             {Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f), Vec2(r.x + r.z * 0.5f, r.y + r.w - 4.f)})
            EXPECT_EQ(ui->handlerAt(at), b) << name << " at " << at.x << "," << at.y;
    };
    for (const char* name : {"SelectSkin", "NextSkin", "CloseStore"}) expectReachable(name);
    f.press("NextSkin");
    for (const char* name : {"WatchVideo", "PreviousSkin"}) expectReachable(name);
}

}  // namespace
}  // namespace ember
