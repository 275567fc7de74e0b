#include "game/frontend/link_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/app_services.h"
#include "engine/core/log.h"

namespace ember {
namespace {

using nlohmann::json;

std::string readUrl(const json& j, const std::string& file, const char* key) {
    if (j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
    logWarning("links: '", file, "' has no address '", key, "'; that link stays closed");
    return {};
}

}  // namespace

LinkSettings loadLinkSettings(const std::string& path) {
    LinkSettings s;
    std::ifstream in(path);
    if (!in) {
        logWarning("links: cannot open '", path, "'; every link stays closed");
        return s;
    }
    try {
        const json j = json::parse(in);
        s.storePage = readUrl(j, path, "storePage");
        s.developerPage = readUrl(j, path, "developerPage");
        s.rateUsPage = readUrl(j, path, "rateUsPage");
        const json& games = j.contains("promotedGames") ? j["promotedGames"] : json::array();
        for (size_t i = 0; i < s.promotedGames.size(); ++i) {
            if (games.is_array() && i < games.size() && games[i].is_string())
                s.promotedGames[i] = games[i].get<std::string>();
            else
                logWarning("links: '", path, "' has no promoted game ", i + 1);
        }
        if (j.contains("promotedGameNames") && j["promotedGameNames"].is_array()) {
            const json& names = j["promotedGameNames"];
            for (size_t i = 0; i < s.promotedGameNames.size() && i < names.size(); ++i)
                if (names[i].is_string()) s.promotedGameNames[i] = names[i].get<std::string>();
        }
        const json& policies = j.contains("privacyPolicies") ? j["privacyPolicies"] : json::array();
        for (size_t i = 0; i < s.privacyPolicies.size(); ++i) {
            if (policies.is_array() && i < policies.size() && policies[i].is_string())
                s.privacyPolicies[i] = policies[i].get<std::string>();
            else
                logWarning("links: '", path, "' has no privacy policy for account ", i + 1);
        }
        if (j.contains("account") && j["account"].is_number_integer()) {
            const int a = j["account"].get<int>();
            if (a >= 0 && a <= 9)
                s.account = a;
            else
                logWarning("links: '", path, "' names account ", a, ", not 0-9; using none");
        }
    } catch (const std::exception& e) {
        logWarning("links: '", path, "' is not valid JSON (", e.what(),
                   "); every link stays closed");
        return LinkSettings{};
    }
    return s;
}

bool openLink(AppServices& app, const std::string& url, std::string_view what) {
    constexpr std::string_view https = "https://";
    if (url.size() <= https.size() || url.compare(0, https.size(), https) != 0) {
        logWarning("link: the ", what, " address '", url, "' is not an https address; not opened");
        return false;
    }
    return app.openUrl(url);
}

}  // namespace ember
