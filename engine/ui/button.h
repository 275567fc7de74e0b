#pragma once
// A button. It draws nothing itself: the image on its object shows it and is
// tinted by the button's state, and its rectangle is that of the first other
// widget on the object (its own only when it has none). A press on it, or on
// anything above it that passes presses down the hierarchy, holds it; the
// release fires the pointer-up listeners, then the click listeners if the
// pointer is still over the button. Several pointers (and a key) may hold it
// at once: pointer-down fires on the first hold, pointer-up and click on the
// last release. A held button that is switched off, hidden or made
// non-interactable lets go (pointer-up, no click) at the next UI step.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widget_base.h"

namespace ember {

class Button : public ComponentOf<Button, Widget> {
  public:
    Button();
    Button(const Button& other);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    using Listener = std::function<void()>;
    void addClickListener(Listener l) { clickListeners_.push_back(std::move(l)); }
    void removeAllClickListeners() { clickListeners_.clear(); }
    void addPointerDownListener(Listener l) { downListeners_.push_back(std::move(l)); }
    void addPointerUpListener(Listener l) { upListeners_.push_back(std::move(l)); }
    void removeAllPointerListeners();
    bool held() const { return !holders_.empty(); }

    // A key (a name from the Input list) that holds the button like a finger
    // while it is down, so a desktop plays the touch layout from the keyboard.
    std::string heldKey;
    // The key presses only while a finger at the button's centre would
    // reach it, so a panel open over the button shields it from its key too.
    bool keyNeedsReach = false;

    // Visual state: the image on the same object is tinted by these.
    Vec4 normalTint{1.f}, pressedTint{0.78f, 0.78f, 0.78f, 1.f},
        disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    Vec4 currentTint() const;
    void drawAt(GuiPass&, const Placement&) const override {}
    const Widget& rectSource() const override;
    bool isButton() const override { return true; }

    // UI subsystem side.
    void pointerDown(int pointer);
    void pointerUp(int pointer, bool inside);
    // Pointer id used for the held key.
    static constexpr int kKeyPointer = -1000;

    bool handlesPointer() const override { return true; }
    bool acceptsPointer() const override { return interactable_; }
    void press(int pointer, Vec2) override { pointerDown(pointer); }
    void release(int pointer, bool inside) override { pointerUp(pointer, inside); }
    bool holds(int pointer) const override;
    void step(const Input& input) override;

  protected:
    void onAttach() override;
    void onDetach() override;

  private:
    void letGo();
    bool reachable();
    static void fire(const std::vector<Listener>& listeners);
    bool interactable_ = true;
    std::vector<int> holders_;
    std::vector<Listener> clickListeners_, downListeners_, upListeners_;
    // The graphic found for rectSource, and the component count it was
    // found with; a copy looks again on its own object.
    mutable Ref<Widget> graphic_;
    mutable size_t graphicSeenWith_ = ~size_t(0);
    mutable bool graphicFound_ = false;
};

}  // namespace ember
