#pragma once
// Scene data of the cross-promotion: the catalogue object with its four
// overlay templates, the main-menu promotion slot and the more-games
// panel's content. Layouts are in canvas units (1280x720, y down).
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/ui_kit.h"

namespace ember {

class Button;
class MoreGamesBannerSpot;
class MoreGameData;
class MoreGames_Loading;
class MoreGames_MainMenu;
class MoreGamesShelf;
class SceneObject;
class World;

// The catalogue on an object of its own that survives scene loads. A later
// scene that adds it again gets a copy that removes itself; its templates
// are made only once per world.
MoreGameData& addMoreGameData(World& world);

// The promotion under `slot` (a widget, e.g. a card in the menu): one random
// game's icon and name, and a button to its store page.
MoreGames_MainMenu& addMoreGamesPromotion(World& world, SceneObject& slot);

// The more-games panel's content under `panel`: a featured game (the
// interstitial view without its exit button) and a row of every game.
struct MoreGamesPanelViews {
    MoreGames_Loading* featured = nullptr;
    MoreGamesShelf* shelf = nullptr;
    Button* back = nullptr;  // "X" (and the escape key); the menu binds it to closing the panel
};
MoreGamesPanelViews addMoreGamesPanelContent(World& world, SceneObject& panel);

// Everything a main menu carries for cross-promotion, in one call from its
// builder: the catalogue, the panel's content and the promotion. Either
// object may be null to leave that view out; a slot without a widget of its
// own gets a card in the top right corner. The menu hands its canvas to the
// ads service as it starts, which is where the overlays go.
MoreGamesPanelViews addCrossPromotionToMenu(World& world, SceneObject* moreGamesPanel,
                                            SceneObject* promotionSlot);

// "Featured game": opens the more-games interstitial over the screen. It
// shows once the catalogue has a game, so it never opens an empty card.
Button& addFeaturedGameButton(World& world, SceneObject& parent, const ui_kit::Rect& rect,
                              Vec4 face);

// Places the more-games banner on `canvas` while the screen is bare: it
// hides while one of `coveredBy` is open and goes with the screen.
MoreGamesBannerSpot& addMoreGamesBannerSpot(World& world, SceneObject& canvas,
                                            const std::vector<SceneObject*>& coveredBy);

}  // namespace ember
