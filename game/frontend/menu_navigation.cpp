/*
 * Moves a highlight between buttons with the direction keys and turns a confirm key into a queued
 * pointer press at the highlighted button's centre. Moves and presses both ask the UI system
 * afresh which buttons can be hit, so between frames only two button references are kept: the
 * highlight and the last offered start. Panels offer their own first button when activated and
 * offer the earlier one back when deactivated.
 */
#include "game/frontend/menu_navigation.h"

#include <cmath>
#include <limits>

#include "engine/core/gui_pass.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace ember {
namespace {

// The rect holds left, top, width and height, so {100, 50, 200, 40} gives (200, 70).
Vec2 centreOf(const Button& b) {
    const Vec4 r = b.screenRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

}  // namespace

std::vector<Button*> MenuKeyNavigation::reachable() const {
    std::vector<Button*> out;
    UiSystem* ui = world().findSubsystem<UiSystem>();
    if (!ui) return out;
    for (Button* b : world().findAll<Button>()) {
        if (!b->isActiveAndEnabled() || !b->interactable()) continue;
        // The hit test must return this very button, which drops one whose centre lies under
        // another handler.
        if (ui->handlerAt(centreOf(*b)) == b) out.push_back(b);
    }
    return out;
}

void MenuKeyNavigation::move(Vec2 direction) {
    const std::vector<Button*> buttons = reachable();
    if (buttons.empty()) return;
    Button* from = focus_.get();
    bool fromReachable = false;
    for (Button* b : buttons) fromReachable |= b == from;
    // Without a usable highlight there is nothing to step from, so the direction is ignored and
    // the highlight lands on the offered button if it is reachable, else on the first.
    if (!fromReachable) {
        Button* start = buttons.front();
        for (Button* b : buttons)
            if (b == offered_.get()) start = b;
        focus_ = Ref<Button>(start);
        return;
    }
    const Vec2 at = centreOf(*from);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : buttons) {
        if (b == from) continue;
        const Vec2 d = centreOf(*b) - at;
        const float along = glm::dot(d, direction);
        // Buttons behind, level with or at most one pixel ahead of the current one do not count as
        // lying in this direction.
        if (along <= 1.f) continue;
        // Straight ahead is preferred to a nearer button off to the side.
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Moving right, a button at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 *
        // 30 = 120, so the first wins. On a tie the earlier button stays.
        const float score = along + 2.f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) focus_ = Ref<Button>(best);
}

void MenuKeyNavigation::offerFocus(Button& button) {
    offered_ = Ref<Button>(&button);
    if (focus_) focus_ = offered_;
}

void MenuKeyNavigation::onUpdate() {
    Input& in = input();
    if (in.keyDown("up")) move({0.f, -1.f});
    if (in.keyDown("down")) move({0.f, 1.f});
    if (in.keyDown("left")) move({-1.f, 0.f});
    if (in.keyDown("right")) move({1.f, 0.f});
    if (in.keyDown("return") || in.keyDown("gamepad_a")) {
        Button* b = focus_.get();
        bool pressable = false;
        // A null highlight matches no entry, so the code below dereferences only a button that was
        // just found reachable.
        for (Button* r : reachable()) pressable |= r == b;
        if (!pressable) {
            move({0.f, 1.f});  // the first press only shows where the highlight is
            return;
        }
        const Vec2 c = centreOf(*b);
        in.queuePointer({finger, c, PointerEvent::Phase::down});
        in.queuePointer({finger, c, PointerEvent::Phase::up});
    }
}

void MenuKeyNavigation::onGui(GuiPass& gui) {
    Button* b = focus_.get();
    if (!b || !b->isActiveAndEnabled()) return;
    const Vec4 r = b->screenRect();
    const float w = ringWidth;
    gui.drawRect({r.x - w, r.y - w, r.z + 2.f * w, w}, ringColour);
    gui.drawRect({r.x - w, r.y + r.w, r.z + 2.f * w, w}, ringColour);
    gui.drawRect({r.x - w, r.y, w, r.w}, ringColour);
    gui.drawRect({r.x + r.z, r.y, w, r.w}, ringColour);
}

}  // namespace ember

namespace ember {
namespace {

MenuKeyNavigation* navigationOf(World& world) {
    for (MenuKeyNavigation* n : world.findAll<MenuKeyNavigation>())
        if (n->isActiveAndEnabled()) return n;
    return nullptr;
}

bool inside(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

void MenuFocusOnShow::onActivate() {
    MenuKeyNavigation* nav = navigationOf(world());
    if (!nav || !first) return;
    // The old highlight has to be saved before the offer, which may replace it.
    before_ = Ref<Button>(nav->focused());
    nav->offerFocus(*first);
}

void MenuFocusOnShow::onDeactivate() {
    MenuKeyNavigation* nav = navigationOf(world());
    if (!nav) return;
    Button* now = nav->focused();
    // A highlight that has already left the panel stays where it is. With none shown, the offer
    // only sets where the next key starts.
    if (now && !inside(&now->object(), object())) return;
    if (Button* b = before_.get()) nav->offerFocus(*b);
}

}  // namespace ember
