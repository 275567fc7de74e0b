#include "game/crosspromo/more_games_controls.h"

#include "engine/core/world.h"
#include "game/crosspromo/more_game_data.h"
#include "game/frontend/menu_click.h"
#include "game/services/ads_manager.h"

namespace ember {

bool catalogueHasGame(World& world) {
    MoreGameData* catalogue = MoreGameData::Instance(world);
    if (!catalogue) return false;
    for (size_t i = 0; i < catalogue->Icons.size(); ++i)
        if (catalogue->Icons[i] && !catalogue->GameName[i].empty()) return true;
    return false;
}

MoreGamesFeaturedButton::MoreGamesFeaturedButton() {
    expose("Show", &MoreGamesFeaturedButton::Show);
}

void MoreGamesFeaturedButton::Show() {
    playMenuClick(world());
    MoreGameData* catalogue = MoreGameData::Instance(world());
    if (!catalogue || catalogue->IsIntertitial) return;
    catalogue->ShowMoreGamesInterstitial();
    shown_ = true;
}

void MoreGamesFeaturedButton::onDestroy() {
    MoreGameData* catalogue = MoreGameData::Instance(world());
    if (shown_ && catalogue && catalogue->IsIntertitial) catalogue->HideMoreGamesInterstitial();
}

void MoreGamesFeaturedButton::onUpdate() {
    SceneObject* b = button.get();
    if (!b) return;
    const bool ready = catalogueHasGame(world());
    if (b->activeSelf() != ready) b->setActive(ready);
}

void MoreGamesBannerSpot::onStart() {
    startRoutine(request());
}

Routine MoreGamesBannerSpot::request() {
    // The screen hands its canvas to the ads service as it starts, in an
    // order of its own; until then the banner would go to the last screen's.
    World* w = &world();
    Ref<SceneObject> own = canvas;
    WaitUntil ready{[w, own] {
        AdsManager* ads = AdsManager::Instance(*w);
        return own && ads && ads->GetCanvas() == own.get() && catalogueHasGame(*w);
    }};
    co_await ready;
    MoreGameData* catalogue = MoreGameData::Instance(world());
    if (!catalogue || catalogue->IsBanner) co_return;
    catalogue->ShowMoreGamesBanner();
    requested_ = true;
}

void MoreGamesBannerSpot::onUpdate() {
    MoreGameData* catalogue = MoreGameData::Instance(world());
    SceneObject* banner = catalogue ? catalogue->tempBanner.get() : nullptr;
    if (!banner || banner->destroyPending()) return;
    bool covered = false;
    for (const Ref<SceneObject>& o : coveredBy) covered |= o && o->activeInHierarchy();
    if (banner->activeSelf() == covered) banner->setActive(!covered);
}

void MoreGamesBannerSpot::onDestroy() {
    if (!requested_) return;
    requested_ = false;
    if (MoreGameData* catalogue = MoreGameData::Instance(world())) catalogue->HideMoreGamesBanner();
}

}  // namespace ember
