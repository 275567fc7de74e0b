/*
 * Keeps a centred row of item copies in step with the icons the catalogue holds. Activation starts
 * fill(), which sleeps until the number of arrived icons differs from the one it last acted on,
 * then has rebuild() destroy the row and lay it out afresh.
 */
#include "game/crosspromo/more_games_shelf.h"

#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/more_games_main_menu.h"

namespace ember {

void MoreGamesShelf::onActivate() {
    startRoutine(fill());
}

Routine MoreGamesShelf::fill() {
    Ref<MoreGameData> catalogue(MoreGameData::Instance(world()));
    if (!catalogue) co_return;
    // While the panel is open, icons that arrive join the row.
    size_t shown = size_t(-1);
    // A catalogue that has gone counts as 0 icons, so a filled row gets one more rebuild(), which
    // clears it.
    auto arrived = [catalogue] {
        size_t n = 0;
        if (catalogue)
            for (const auto& icon : catalogue->Icons) n += icon ? 1 : 0;
        return n;
    };
    // Named: see MoreGames_Loading::fill.
    WaitUntil changed{[&] { return arrived() != shown; }};
    // shown starts at the largest size_t, which no icon count reaches, so the first wait is met at
    // once, even with 0 icons.
    for (;;) {
        co_await changed;
        shown = arrived();
        rebuild();
    }
}

void MoreGamesShelf::rebuild() {
    for (auto& item : items)
        if (item) world().destroy(item->object());
    items.clear();
    MoreGameData* catalogue = MoreGameData::Instance(world());
    if (!catalogue || !itemPrefab) return;
    std::vector<size_t> slots;
    for (size_t s = 0; s < catalogue->Icons.size() && int(slots.size()) < maxItems; ++s)
        if (catalogue->Icons[s] && !catalogue->GameName[s].empty()) slots.push_back(s);
    // Three slots 150 apart start at -150 and go on to 0 and 150. With no slots the subtraction
    // wraps, but the loop then never runs and the value goes unread.
    const float first = -spacing * float(slots.size() - 1) * 0.5f;
    for (size_t k = 0; k < slots.size(); ++k) {
        const size_t s = slots[k];
        SceneObject& copy = world().instantiate(*itemPrefab, itemsParent.get());
        MoreGamesList* item = copy.get<MoreGamesList>();
        if (!item) {
            world().destroy(copy);
            continue;
        }
        MoreGames_MainMenu::Data d;
        d.name = catalogue->GameName[s];
        d.sprite = wholeTextureSprite(catalogue->Icons[s]);
        d.path = catalogue->PlayStoreLink[s];
        d.bundleId = catalogue->GameBundleIds[s];
        item->myData = std::move(d);
        item->SetDetail();
        copy.setName(catalogue->GameName[s]);
        if (auto* w = copy.get<Widget>()) w->anchoredPosition.x = first + spacing * float(k);
        copy.setActive(true);
        items.push_back(item);
    }
}

}  // namespace ember
