// One data-file loader over any bytes (the target's name picks it): loading
// never crashes or hangs, and what it hands the game is finite.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/world.h"
#include "fuzz_support.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/scenes/effect_presets.h"
#include "game/scenes/ground_look.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/hud_layout.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/props.h"
#include "game/scenes/world_settings.h"
#include "game/services/ads_settings.h"

using namespace ember;

namespace {

// The vector overloads end in this one, so a NaN or an infinity in a single component fails the
// whole value.
bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec2 v) {
    return finite(v.x) && finite(v.y);
}
bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}

// Each reader, keyed by the file it reads under assets/.
const std::map<std::string, std::function<void(const std::string&)>>& readers() {
    // Built on first use and kept for the whole run. The keys must match EMBER_FUZZ_READER
    // exactly, folder included, and a reader takes the path of the scratch copy, not the key.
    static const std::map<std::string, std::function<void(const std::string&)>> table{
        {"world/world.json",
         [](const std::string& path) {
             const WorldSettings s = loadWorldSettings(path);
             EMBER_FUZZ_CHECK(finite(s.cellSize) && finite(s.hillHeight) && finite(s.hillScale));
             // Besides being finite, the grid needs at least two columns and two rows; trees and
             // houses may be zero.
             EMBER_FUZZ_CHECK(s.columns >= 2 && s.rows >= 2 && s.trees >= 0 && s.houses >= 0);
         }},
        {"levels/levels.json",
         [](const std::string& path) {
             for (const LevelLayout& l : loadLevelLayouts(path)) {
                 EMBER_FUZZ_CHECK(finite(l.timeMinutes) && l.timeMinutes > 0.f);
                 EMBER_FUZZ_CHECK(finite(l.target) && finite(l.introPosition));
             }
         }},
        {"skins/skins.json", [](const std::string& path) { (void)loadSkins(path); }},
        {"effects/effects.json", [](const std::string& path) { (void)loadEffectPresets(path); }},
        {"hud/hud.json", [](const std::string& path) { (void)HudLayout::load(path); }},
        {"world/props.json",
         [](const std::string& path) {
             const props::Looks looks = props::loadLooks(path);
             for (const auto& [kind, site] : looks.sites) EMBER_FUZZ_CHECK(finite(site.size));
         }},
        {"world/ground.json", [](const std::string& path) { (void)loadGroundLook(path); }},
        {"settings/crosspromo.json",
         [](const std::string& path) {
             // This loader reads through a World, made once from the first path's folder. Reusing
             // it is right because the path stays the same for the whole process; a path that
             // changed folder would still be looked up in the first one.
             static World world([&] {
                 WorldConfig config;
                 config.assetsDir = std::filesystem::path(path).parent_path().string();
                 return config;
             }());
             // The world's assets folder already is the file's folder, so the bare file name is
             // passed.
             const CrossPromoSettings s =
                 loadCrossPromoSettings(world, std::filesystem::path(path).filename().string());
             EMBER_FUZZ_CHECK(s.imageMaxWidth >= 1 && s.imageMaxWidth <= 2048);
         }},
        {"settings/ads.json",
         [](const std::string& path) {
             // A separate static from the one above, again fixed to the folder of the first path
             // it sees.
             static World world([&] {
                 WorldConfig config;
                 config.assetsDir = std::filesystem::path(path).parent_path().string();
                 return config;
             }());
             const AdsSettings s =
                 loadAdsSettings(world, std::filesystem::path(path).filename().string());
             // The fill is a fraction, both ends allowed; a NaN fails the comparisons as well.
             EMBER_FUZZ_CHECK(s.house.interstitialFill >= 0.f && s.house.interstitialFill <= 1.f);
         }},
    };
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The lookup runs once. A name that is not in the table makes at() throw on the first input
    // instead of quietly testing nothing.
    static const auto& reader = readers().at(EMBER_FUZZ_READER);
    // Dropping the folder part means "world/world.json" is written as world.json directly in the
    // scratch folder, with no subfolder to create.
    const auto path = fuzz::scratch() / std::filesystem::path(EMBER_FUZZ_READER).filename();
    // The file is replaced and closed before the reader opens it, so a short input keeps no tail
    // of a longer one before it.
    fuzz::writeFile(path, data, size);
    reader(path.string());
    return 0;
}
