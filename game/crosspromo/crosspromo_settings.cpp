#include "game/crosspromo/crosspromo_settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/url.h"

namespace ember {
namespace {

template <class T>
void readField(const nlohmann::json& from, const char* name, T& into, const std::string& path) {
    auto it = from.find(name);
    if (it == from.end()) return;
    try {
        into = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        logWarning("cross-promotion settings '", path, "': '", name,
                   "' has the wrong type; keeping the default");
    }
}

}  // namespace

CrossPromoSettings loadCrossPromoSettings(const World& world, const std::string& relativePath) {
    CrossPromoSettings s;
    const std::string path = world.assetPath(relativePath);
    std::ifstream file(path);
    if (!file) {
        logWarning("cross-promotion settings '", path, "' not found; using the defaults");
        return s;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception& e) {
        logWarning("cross-promotion settings '", path, "' is not valid JSON (", e.what(),
                   "); using the defaults");
        return s;
    }
    if (!root.is_object()) return s;
    readField(root, "catalogueUrl", s.catalogueUrl, path);
    readField(root, "fallbackStoreUrl", s.fallbackStoreUrl, path);
    readField(root, "developerPageUrl", s.developerPageUrl, path);
    readField(root, "appDetailsUrlPrefix", s.appDetailsUrlPrefix, path);
    readField(root, "catalogueMaxBytes", s.catalogueMaxBytes, path);
    readField(root, "imageMaxBytes", s.imageMaxBytes, path);
    readField(root, "imageMaxWidth", s.imageMaxWidth, path);
    readField(root, "imageMaxHeight", s.imageMaxHeight, path);
    return s;
}

std::string catalogueAddress(const World& world, const std::string& setting) {
    if (setting.empty() || !urlScheme(setting).empty()) return setting;
    return fileUrl(std::filesystem::absolute(world.assetPath(setting)).lexically_normal().string());
}

}  // namespace ember
