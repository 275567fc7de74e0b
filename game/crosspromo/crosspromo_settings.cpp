/*
 * Reads the cross-promotion settings from a data file and turns the two settings that may be
 * relative, the catalogue address and the CA file, into forms the HTTP client can take. The loader
 * keeps both as written; they are resolved against the assets folder only when the two helpers are
 * called.
 */
#include "game/crosspromo/crosspromo_settings.h"

#include <filesystem>

#include "engine/core/data_file.h"
#include "engine/core/world.h"
#include "engine/net/url.h"

namespace ember {

CrossPromoSettings loadCrossPromoSettings(const World& world, const std::string& relativePath) {
    CrossPromoSettings s;
    const DataNode root = DataFile::load(world.assetPath(relativePath)).root();
    // Each field passes its current value as the fallback, so the defaults are kept in one place,
    // the struct's declaration.
    s.catalogueUrl = root.text("catalogueUrl", s.catalogueUrl);
    s.catalogueCaFile = root.text("catalogueCaFile", s.catalogueCaFile);
    s.fallbackStoreUrl = root.text("fallbackStoreUrl", s.fallbackStoreUrl);
    s.developerPageUrl = root.text("developerPageUrl", s.developerPageUrl);
    s.appDetailsUrlPrefix = root.text("appDetailsUrlPrefix", s.appDetailsUrlPrefix);
    // The caps guard the decoder and memory; a setting cannot lift them
    // past what the engine's own limits were measured at.
    s.catalogueMaxBytes =
        size_t(root.integer("catalogueMaxBytes", int(s.catalogueMaxBytes), 1024, 16 << 20));
    s.imageMaxBytes = size_t(root.integer("imageMaxBytes", int(s.imageMaxBytes), 1024, 16 << 20));
    s.imageMaxWidth = root.integer("imageMaxWidth", s.imageMaxWidth, 1, 2048);
    s.imageMaxHeight = root.integer("imageMaxHeight", s.imageMaxHeight, 1, 2048);
    return s;
}

std::string catalogueAddress(const World& world, const std::string& setting) {
    // Empty must stay empty; resolved, it would become the address of the assets folder itself.
    if (setting.empty() || !urlScheme(setting).empty()) return setting;
    return fileUrl(std::filesystem::absolute(world.assetPath(setting)).lexically_normal().string());
}

std::string catalogueCaPath(const World& world, const std::string& setting) {
    if (setting.empty() || std::filesystem::path(setting).is_absolute()) return setting;
    // Made absolute so the result no longer depends on the working directory.
    return std::filesystem::absolute(world.assetPath(setting)).lexically_normal().string();
}

}  // namespace ember
