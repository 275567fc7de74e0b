/*
 * Reads the front end's addresses from a data file into a LinkSettings and opens single links on
 * request. Each field is read with its present value as the fallback, so the defaults of the
 * struct survive wherever the file has no entry.
 */
#include "game/frontend/link_settings.h"

#include "engine/core/app_services.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"

namespace ember {

LinkSettings loadLinkSettings(const std::string& path) {
    LinkSettings s;
    const DataFile file = DataFile::load(path);
    const DataNode root = file.root();
    s.storePage = root.text("storePage", s.storePage);
    s.developerPage = root.text("developerPage", s.developerPage);
    s.rateUsPage = root.text("rateUsPage", s.rateUsPage);
    const std::vector<DataNode> games = root.list("promotedGames");
    // Bounded by both sizes: extra games in the file are ignored, and slots without an entry keep
    // their default name.
    for (size_t i = 0; i < s.promotedGames.size() && i < games.size(); ++i) {
        s.promotedGames[i] = games[i].text("url", s.promotedGames[i]);
        s.promotedGameNames[i] = games[i].text("name", s.promotedGameNames[i]);
    }
    // The count is checked only for a file that loaded.
    if (file.ok() && games.size() != s.promotedGames.size())
        root.warn("promotedGames", "wants three games; the others' links stay closed");
    const std::vector<DataNode> accounts = root.list("accounts");
    for (size_t i = 0; i < s.privacyPolicies.size() && i < accounts.size(); ++i)
        s.privacyPolicies[i] = accounts[i].text("privacyPolicy", s.privacyPolicies[i]);
    s.account = root.integer("account", s.account, 0, 9);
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
