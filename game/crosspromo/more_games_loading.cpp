#include "game/crosspromo/more_games_loading.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/store_link.h"

namespace ember {
namespace {

constexpr int kEmptyPickRedraws = 64;

bool pickedSlotEmpty(const MoreGameData& c) {
    const size_t i = size_t(c.gameIndex);
    return c.gameIndex < 0 || i >= c.GameName.size() || c.GameName[i].empty();
}

}  // namespace

MoreGames_Loading::MoreGames_Loading() {
    expose("OnDownloadButtonClick", &MoreGames_Loading::OnDownloadButtonClick);
    expose("OnExitButton", &MoreGames_Loading::OnExitButton);
}

void MoreGames_Loading::onActivate() {
    startRoutine(fill());
}

Routine MoreGames_Loading::fill() {
    logInfo("Start More Games");
    Ref<MoreGames_Loading> self(this);
    if (Button* b = download.get()) {
        b->removeAllClickListeners();
        b->addClickListener([self] {
            if (self) self->OnDownloadButtonClick();
        });
    }
    if (Button* b = ExitButton.get()) {
        b->addClickListener([self] {
            if (self) self->OnExitButton();
        });
    }
    Ref<MoreGameData> catalogue(MoreGameData::Instance(world()));
    if (!catalogue) {
        co_await NextFrame{};
        co_return;
    }
    // A catalogue that goes away leaves the view waiting, as one that never
    // becomes ready does.
    // Named, not a temporary of the co_await: GCC 12 destroys such a
    // temporary twice when the routine is dropped while it waits.
    WaitUntil ready{[catalogue] { return catalogue && catalogue->IsReady(); }};
    co_await ready;
    catalogue->SetGameIndex();
    // A catalogue that lists this game keeps an empty slot at its end, and a
    // pick there would leave the card blank for good; the catalogue is ready,
    // so a named slot exists and drawing again soon finds one.
    for (int redraw = 0; redraw < kEmptyPickRedraws && pickedSlotEmpty(*catalogue); ++redraw)
        catalogue->SetGameIndex();
    co_await ready;
    myData = catalogue->LoadingData();
    if (Text* t = account.get()) t->text = myData->account;
    if (Text* t = title.get()) t->text = myData->title;
    if (Image* i = icon.get()) i->overrideSprite = myData->icon;
    if (Image* i = splash.get()) i->overrideSprite = myData->splash;
    if (Image* i = stars.get()) i->fillAmount = myData->rateValue;
    co_await NextFrame{};
}

void MoreGames_Loading::OnDownloadButtonClick() {
    openPromotedLink(world(), myData ? myData->downnloadLink : fallbackUrl);
}

void MoreGames_Loading::OnExitButton() {
    if (MoreGameData* catalogue = MoreGameData::Instance(world()))
        catalogue->HideMoreGamesInterstitial();
}

}  // namespace ember
