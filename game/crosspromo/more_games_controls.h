#pragma once
// Scene-data controls that bring up the catalogue's overlays on a screen:
// a button that opens the more-games interstitial, and a spot that places
// the more-games banner while the screen is bare. Nothing else in the game
// shows either overlay.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

// Keeps `button` hidden until the catalogue has a game to show, so the
// player never opens an empty card; Show() opens the interstitial.
class MoreGamesFeaturedButton : public BehaviourOf<MoreGamesFeaturedButton> {
  public:
    MoreGamesFeaturedButton();
    std::string_view typeName() const override { return "MoreGamesFeaturedButton"; }

    Ref<SceneObject> button;  // editor-set

    void Show();
    void onUpdate() override;
    // A card still open when the screen goes leaves with it, and its
    // request with it, so the next screen's button opens one again.
    void onDestroy() override;

  private:
    bool shown_ = false;
};

// Asks for the banner once the catalogue has a game and the ads service
// hosts its overlays on `canvas`; hides it while one of `coveredBy` is open
// (a dialog drawn under it) and withdraws the request when the screen goes,
// so the next visit asks again. The banner's own close button ends it for
// the visit.
class MoreGamesBannerSpot : public BehaviourOf<MoreGamesBannerSpot> {
  public:
    std::string_view typeName() const override { return "MoreGamesBannerSpot"; }

    Ref<SceneObject> canvas;                  // editor-set
    std::vector<Ref<SceneObject>> coveredBy;  // editor-set

    bool requested() const { return requested_; }

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

  private:
    Routine request();
    bool covered() const;
    bool requested_ = false;
};

// True once any kept game's icon has arrived.
bool catalogueHasGame(World& world);

}  // namespace ember
