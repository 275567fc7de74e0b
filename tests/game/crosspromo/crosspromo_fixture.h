#pragma once
// A world with the shipped settings, a catalogue built by the real scene
// data, and a local HTTP server over a folder the test fills with a
// catalogue document and icons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/test_driver.h"
#include "engine/render/image_codec.h"
#include "engine/render/image_decoder.h"
#include "engine/ui/widget.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/more_games_ui.h"
#include "game/services/ads_manager.h"
#include "support/local_http_server.h"

namespace ember::testing {

namespace fs = std::filesystem;

// Frames are cheap here, so a bound in frames is generous in time and a
// download that ends at all ends well inside it.
constexpr int kMaxFrames = 20'000'000;

struct GameEntry {
    std::string bundle, icon, link, name, screenshot, rating;
    bool hasName = true;
};

inline std::vector<uint8_t> pngBytes(int w, int h, uint8_t shade = 200) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, shade);
    return encodePng(w, h, px);
}

inline std::string catalogueXml(const std::vector<GameEntry>& games) {
    std::string xml = "<?xml version=\"1.0\"?>\n<MoreGames>\n";
    for (const auto& g : games) {
        xml += "  <Game>\n    <bundleid>" + g.bundle + "</bundleid>\n";
        xml += "    <GameIcon>" + g.icon + "</GameIcon>\n";
        xml += "    <PlayStoreLink>" + g.link + "</PlayStoreLink>\n";
        if (g.hasName) xml += "    <GameName>" + g.name + "</GameName>\n";
        if (!g.screenshot.empty())
            xml += "    <GameScreenshot>" + g.screenshot + "</GameScreenshot>\n";
        if (!g.rating.empty()) xml += "    <Rating>" + g.rating + "</Rating>\n";
        xml += "  </Game>\n";
    }
    return xml + "</MoreGames>\n";
}

inline GameEntry game(const std::string& bundle, const std::string& name,
                      const std::string& icon = "icon.png") {
    return {bundle, icon, "https://play.google.com/store/apps/details?id=" + bundle, name, "", ""};
}

struct ServedFolder {
    fs::path root;
    std::unique_ptr<LocalHttpServer> server;
    ServedFolder() {
        root = fs::temp_directory_path() / ("ember_crosspromo_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::ofstream(root / "icon.png", std::ios::binary) << bytes(pngBytes(8, 8));
        std::ofstream(root / "shot.png", std::ios::binary) << bytes(pngBytes(32, 18, 90));
        server = std::make_unique<LocalHttpServer>(root.string());
    }
    ~ServedFolder() {
        server.reset();
        fs::remove_all(root);
    }
    static std::string bytes(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }
    // Writes a document under a fresh name and returns its address.
    std::string serve(const std::string& text) {
        const std::string name = "catalogue" + std::to_string(next++) + ".xml";
        std::ofstream(root / name, std::ios::binary) << text;
        return server->url("/" + name);
    }
    int next = 0;
};

inline ServedFolder& served() {
    static ServedFolder folder;
    return folder;
}

struct CrossPromoFixture : ::testing::Test {
    fs::path data = [] {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        fs::path p = fs::temp_directory_path() /
                     ("ember_crosspromo_data_" + std::to_string(::getpid())) / name;
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    World world{WorldConfig{data.string(), std::string(EMBER_SOURCE_DIR) + "/assets", nullptr}};
    TestDriver driver{world};
    MoreGameData* catalogue = nullptr;

    ~CrossPromoFixture() override { fs::remove_all(data); }

    // The catalogue as the scene data makes it, pointed at `url`.
    MoreGameData& start(const std::string& url) {
        catalogue = &addMoreGameData(world);
        catalogue->URL = url;
        return *catalogue;
    }
    MoreGameData& startWith(const std::vector<GameEntry>& games) {
        return start(served().serve(catalogueXml(games)));
    }
    HttpClient& http() { return world.subsystem<HttpClient>(); }
    // Every download of the catalogue has ended, one way or another.
    bool settled() const {
        auto* client = world.findSubsystem<HttpClient>();
        auto* decoder = world.findSubsystem<ImageDecoder>();
        return catalogue && catalogue->downloadFinished() && client && client->inFlight() == 0 &&
               (!decoder || decoder->pending() == 0);
    }
    void settle() {
        ASSERT_TRUE(driver.runUntil([&] { return settled(); }, kMaxFrames));
    }

    // An ads service whose canvas receives the overlays.
    SceneObject& adsWithCanvas() {
        world.create("AdsManager").add<AdsManager>();
        SceneObject& canvas = world.create("Canvas");
        canvas.add<Canvas>();
        driver.runFrames(1);
        AdsManager::Instance(world)->SetCanvas(&canvas);
        return canvas;
    }
    void press(Button& button) {
        const Vec4 r = button.rectSource().screenRect();
        driver.tap(Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f));
        driver.runFrames(2);
    }
    const std::vector<std::string>& opened() { return world.app().openedUrls(); }
};

}  // namespace ember::testing
