/*
 * Builds hidden promotion items from the catalogue, turns one of them on at random, and sends
 * presses to the store. onStart launches build(), which waits until the catalogue is ready, hands
 * its slots to Create and ends with ShowItems. The number drawn there stays in currentRandomGame,
 * where DownloadGameButton finds it later. An item carries its own copy of the game's record, so a
 * press on it needs nothing more from the catalogue.
 */
#include "game/crosspromo/more_games_main_menu.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/store_link.h"

namespace ember {
namespace {

// A bundle id from a downloaded document becomes one query value, never
// more of the address.
std::string queryValue(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps isalnum within its allowed range and both hex indexes within 0 to
    // 15: '&' is 0x26, so "a&b" comes out as "a%26b".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

MoreGames_MainMenu::MoreGames_MainMenu() {
    expose("DownloadGameButton", &MoreGames_MainMenu::DownloadGameButton);
    expose("ShowItems", &MoreGames_MainMenu::ShowItems);
}

void MoreGames_MainMenu::onStart() {
    if (built_) return;
    built_ = true;
    startRoutine(build());
}

Routine MoreGames_MainMenu::build() {
    Ref<MoreGameData> catalogue(MoreGameData::Instance(world()));
    if (!catalogue) {
        co_await NextFrame{};
        co_return;
    }
    // Named: see MoreGames_Loading::fill.
    WaitUntil ready{[catalogue] { return catalogue && catalogue->IsReady(); }};
    co_await ready;
    gamesList.clear();
    // The slot number indexes four parallel lists, so ElementLength must not exceed the length of
    // any of them.
    for (int i = 0; i < catalogue->ElementLength; ++i) {
        const size_t s = size_t(i);
        if (catalogue->Icons[s])
            Create(catalogue->GameName[s], catalogue->Icons[s], catalogue->PlayStoreLink[s],
                   catalogue->GameBundleIds[s]);
    }
    ShowItems();
}

void MoreGames_MainMenu::Create(const std::string& Name, const std::shared_ptr<Texture>& Icon,
                                const std::string& Link, const std::string& BundleId) {
    if (Name.empty()) return;
    if (!itemPrefab || !Icon) return;
    SceneObject& copy = world().instantiate(*itemPrefab, itemsParent.get());
    copy.setLocalScale(Vec3(1.f));
    MoreGamesList* item = copy.get<MoreGamesList>();
    if (!item) {
        logWarning("more games: the item template has no MoreGamesList");
        world().destroy(copy);
        return;
    }
    currentGame = item;
    Data d;
    d.name = Name;
    logInfo("more games icon ", Icon->width(), "x", Icon->height(), " for ", Name);
    d.sprite = wholeTextureSprite(Icon);
    d.path = Link;
    d.bundleId = BundleId;
    // SetDetail returns at once while myData is empty, so the record goes in before the call.
    item->myData = std::move(d);
    item->SetDetail();
    copy.setName(Name);
    // Items wait switched off, so that ShowItems reveals just the one it draws.
    copy.setActive(false);
    gamesList.push_back(currentGame);
}

void MoreGames_MainMenu::ShowItems() {
    const int n = int(gamesList.size());
    const int r = app().randomInt(0, n);
    randomGames[0] = r;
    currentRandomGame = r;
    if (n == 0) {
        logInfo("Games Not Available");
        return;
    }
    if (MoreGamesList* item = gamesList[size_t(r)].get()) item->object().setActive(true);
}

void MoreGames_MainMenu::DownloadGameButton() {
    // Until build() has added items gamesList is empty, so index 0 fails the bounds check and the
    // press opens the developer page; a negative number would wrap to a huge size_t and fail it
    // too.
    const size_t at = size_t(currentRandomGame);
    MoreGamesList* shown = at < gamesList.size() ? gamesList[at].get() : nullptr;
    if (!shown || !shown->myData) {
        openPromotedLink(world(), developerPageUrl);
        return;
    }
    openPromotedLink(world(), appDetailsUrlPrefix + queryValue(shown->myData->bundleId));
}

MoreGamesList::MoreGamesList() {
    expose("SetDetail", &MoreGamesList::SetDetail);
    expose("OnButtonClick", &MoreGamesList::OnButtonClick);
}

void MoreGamesList::SetDetail() {
    if (!myData) return;
    if (Image* i = icon.get()) i->sprite = myData->sprite;
    if (Text* t = title.get()) t->text = myData->name;
}

void MoreGamesList::OnButtonClick() {
    if (myData) openPromotedLink(world(), myData->path);
}

}  // namespace ember
