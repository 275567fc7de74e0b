/*
 * Looks up the flight buttons by object name and ancestor name, then gives them to a newly created
 * Autopilot, which presses them from its own updates. A world that already has an Autopilot gets
 * that one back, with its buttons and tuning untouched.
 */
#include "game/autopilot/attach_autopilot.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/autopilot/autopilot.h"

namespace ember {
namespace {

// The button named `name` whose parent chain holds `under`, active or not:
// the flight controls stay hidden until the level starts.
Button* findButton(World& world, std::string_view name, std::string_view under = {}) {
    for (const auto& o : world.objects()) {
        if (o->name() != name || o->destroyPending()) continue;
        bool inside = under.empty();
        for (SceneObject* p = o->parent(); p && !inside; p = p->parent())
            inside = p->name() == under;
        if (!inside) continue;
        // A match on name without a Button component is passed over, and the search goes on.
        if (Button* b = o->get<Button>()) return b;
    }
    return nullptr;
}

}  // namespace

Autopilot* attachAutopilot(World& world) {
    if (Autopilot* flying = world.findFirst<Autopilot>()) return flying;
    Button* up = findButton(world, "SpeedUp", "TouchControls");
    Button* fire = findButton(world, "Fire", "TouchControls");
    // Only these two are required. The others may come back null, since HeldButton ignores a hold
    // or tap without a button. Checking before the create call leaves no stray object behind on
    // failure.
    if (!up || !fire) {
        logWarning("autopilot: this scene has no flight controls to hold");
        return nullptr;
    }
    auto& ap = world.create("Autopilot").add<Autopilot>();
    ap.speedUp.button = Ref(up);
    ap.speedDown.button = Ref(findButton(world, "SpeedDown", "TouchControls"));
    ap.forward.button = Ref(findButton(world, "Forward", "TouchControls"));
    ap.backward.button = Ref(findButton(world, "Backward", "TouchControls"));
    ap.left.button = Ref(findButton(world, "Left", "TouchControls"));
    ap.right.button = Ref(findButton(world, "Right", "TouchControls"));
    ap.fire.button = Ref(fire);
    ap.tutorialOk.button = Ref(findButton(world, "Ok", "Tutorial2"));
    // nextLevel and tryAgain are not set here, so carryOnAfterTheResult has no button to tap.
    return &ap;
}

}  // namespace ember
