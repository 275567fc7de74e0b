#pragma once
// Every address the front end opens (this game's store page, the quit
// dialog's links, the promoted games, the publisher accounts' privacy
// policies), read from one settings file, and the one way to open them.
#include <array>
#include <string>
#include <string_view>

namespace ember {

class AppServices;

struct LinkSettings {
    std::string storePage;
    std::string developerPage;
    std::string rateUsPage;
    std::array<std::string, 3> promotedGames;
    std::array<std::string, 3> promotedGameNames{"Game 1", "Game 2", "Game 3"};
    // Privacy policy per publisher account 1..9 (element 0 = account 1).
    std::array<std::string, 9> privacyPolicies;
    int account = 0;  // the account this build is made for; 0 = none
};

// A missing file or field leaves the address empty, and an empty address is
// never opened (opening it logs a warning).
LinkSettings loadLinkSettings(const std::string& path);

// Opens an https address through the app services; anything else (missing,
// empty, another scheme) is not opened and logs a warning naming `what`.
bool openLink(AppServices& app, const std::string& url, std::string_view what);

}  // namespace ember
