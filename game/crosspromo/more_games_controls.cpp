/*
 * Connects a screen's more-games button and banner spot to the shared catalogue, which owns the
 * overlays. Both wait until the catalogue has a game worth showing, and each remembers whether it
 * asked for its overlay, so that a closing screen takes down only what it requested itself.
 */
#include "game/crosspromo/more_games_controls.h"

#include "engine/core/world.h"
#include "game/crosspromo/more_game_data.h"
#include "game/frontend/menu_click.h"
#include "game/services/ads_manager.h"

namespace ember {

bool catalogueHasGame(World& world) {
    MoreGameData* catalogue = MoreGameData::Instance(world);
    if (!catalogue) return false;
    // Both arrays are sized together in parseCatalogue, so one index fits both.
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
    // With an interstitial already requested elsewhere, shown_ stays false and onDestroy leaves
    // that one alone.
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
    // Polled each frame because icons arrive one by one; the state is touched only when it
    // changes.
    if (b->activeSelf() != ready) b->setActive(ready);
}

void MoreGamesBannerSpot::onStart() {
    startRoutine(request());
}

Routine MoreGamesBannerSpot::request() {
    // The screen hands its canvas to the ads service as it starts, in an
    // order of its own; until then the banner would go to the last screen's.
    // Never while a dialog is open: it would land on top of it, under the
    // player's finger.
    World* w = &world();
    // The condition outlives this call, so it holds references that can be tested for objects that
    // have gone.
    Ref<SceneObject> own = canvas;
    Ref<MoreGamesBannerSpot> self(this);
    WaitUntil ready{[w, own, self] {
        AdsManager* ads = AdsManager::Instance(*w);
        return self && !self->covered() && own && ads && ads->GetCanvas() == own.get() &&
               catalogueHasGame(*w);
    }};
    co_await ready;
    MoreGameData* catalogue = MoreGameData::Instance(world());
    // Looked at again after the wait: another spot may have requested the banner meanwhile, and it
    // then belongs to that spot.
    if (!catalogue || catalogue->IsBanner) co_return;
    catalogue->ShowMoreGamesBanner();
    requested_ = true;
}

bool MoreGamesBannerSpot::covered() const {
    for (const Ref<SceneObject>& o : coveredBy)
        if (o && o->activeInHierarchy()) return true;
    return false;
}

void MoreGamesBannerSpot::onUpdate() {
    MoreGameData* catalogue = MoreGameData::Instance(world());
    SceneObject* banner = catalogue ? catalogue->tempBanner.get() : nullptr;
    if (!requested_ || !banner || banner->destroyPending()) return;
    const bool hide = covered();
    // Equal means wrong here: visible while it should hide, or hidden while it should show. The
    // banner is only switched off under a dialog, so it returns without a new request.
    if (banner->activeSelf() == hide) banner->setActive(!hide);
}

void MoreGamesBannerSpot::onDestroy() {
    if (!requested_) return;
    requested_ = false;
    if (MoreGameData* catalogue = MoreGameData::Instance(world())) catalogue->HideMoreGamesBanner();
}

}  // namespace ember
