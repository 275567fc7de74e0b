/*
 * Turns pointer and key holds into down, up and click calls, and picks the tint for the current
 * state. Both kinds of hold go through pointerDown and pointerUp, which keep the ids in holders_:
 * the first id in fires the down listeners, the last one out fires up and perhaps click. step
 * drops stale holds before it reads the held key, which takes part under the id kKeyPointer. The
 * button is registered with the UiSystem from onAttach to onDetach.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace ember {

Button::Button() = default;

// A copy keeps the settings and listeners but is not held by anybody.
Button::Button(const Button& other)
    : ComponentOf<Button, Widget>(other),
      heldKey(other.heldKey),
      keyNeedsReach(other.keyNeedsReach),
      normalTint(other.normalTint),
      pressedTint(other.pressedTint),
      disabledTint(other.disabledTint),
      interactable_(other.interactable_),
      clickListeners_(other.clickListeners_),
      downListeners_(other.downListeners_),
      upListeners_(other.upListeners_) {}

void Button::removeAllPointerListeners() {
    downListeners_.clear();
    upListeners_.clear();
}

Vec4 Button::currentTint() const {
    if (!interactable_) return disabledTint;
    return held() ? pressedTint : normalTint;
}

// Asked for several times per frame by the layout walks: the graphic is
// looked for again only when the object's components change.
const Widget& Button::rectSource() const {
    const auto& components = object().components();
    // The count starts at the largest size_t, so the first call searches. A graphic that was found
    // but is now gone also forces a search, even if the count is unchanged.
    if (graphicSeenWith_ != components.size() || (graphicFound_ && !graphic_)) {
        graphicSeenWith_ = components.size();
        graphic_ = nullptr;
        for (auto& c : components) {
            Widget* w = asWidget(c.get());
            if (w && w != this && !w->isButton()) {
                graphic_ = Ref<Widget>(w);
                break;
            }
        }
        graphicFound_ = bool(graphic_);
    }
    const Widget* graphic = graphic_.get();
    return graphic ? *graphic : *this;
}

bool Button::holds(int pointer) const {
    return std::find(holders_.begin(), holders_.end(), pointer) != holders_.end();
}

void Button::fire(const std::vector<Listener>& listeners) {
    // A copy: a listener may add or remove listeners of this button.
    const std::vector<Listener> calls = listeners;
    for (const Listener& l : calls)
        if (l) l();
}

void Button::pointerDown(int pointer) {
    if (!interactable_ || !isActiveAndEnabled() || holds(pointer)) return;
    holders_.push_back(pointer);
    if (holders_.size() == 1) fire(downListeners_);
}

void Button::pointerUp(int pointer, bool inside) {
    auto it = std::find(holders_.begin(), holders_.end(), pointer);
    if (it == holders_.end()) return;
    // Removed before any listener runs, so held() is already false inside the up listeners.
    holders_.erase(it);
    if (!holders_.empty()) return;
    fire(upListeners_);
    // Checked after the up listeners, because one of them may have disabled the button; that
    // cancels the click.
    if (inside && interactable_ && isActiveAndEnabled()) fire(clickListeners_);
}

void Button::letGo() {
    if (holders_.empty()) return;
    // Cleared first, so listeners see the button as released and a nested call returns at once.
    holders_.clear();
    fire(upListeners_);
}

void Button::step(const Input& input) {
    if (!interactable_ || !isActiveAndEnabled()) {
        letGo();
        return;
    }
    // A pointer that vanished without its up event (focus lost) lets go.
    for (size_t i = holders_.size(); i-- > 0;) {
        // pointerUp erases this entry; counting down keeps the indices still to visit valid.
        const int p = holders_[i];
        if (p != kKeyPointer && !input.pointerHeld(p)) pointerUp(p, false);
    }
    if (heldKey.empty()) {
        if (holds(kKeyPointer)) pointerUp(kKeyPointer, false);
        return;
    }
    if (input.keyDown(heldKey) && (!keyNeedsReach || reachable())) pointerDown(kKeyPointer);
    // Only a real key-up can click. A key that is no longer down without that event releases the
    // button silently, with up but no click.
    if (input.keyUp(heldKey))
        pointerUp(kKeyPointer, true);
    else if (holds(kKeyPointer) && !input.key(heldKey))
        pointerUp(kKeyPointer, false);
}

bool Button::reachable() {
    UiSystem* ui = world().findSubsystem<UiSystem>();
    if (!ui) return true;
    // The rectangle is x, y, width, height: x 100 and width 60 test the point at x 130.
    const Vec4 r = screenRect();
    return ui->handlerAt({r.x + r.z * 0.5f, r.y + r.w * 0.5f}) == this;
}

void Button::onAttach() {
    world().subsystem<UiSystem>().addHandler(*this);
}

void Button::onDetach() {
    if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeHandler(*this);
}

}  // namespace ember
