#pragma once
// UI widgets live on scene objects under a Canvas. Each widget has a
// rectangle: anchors (normalised, in the parent's rectangle), a pivot, an
// anchored position and a size, in canvas units (the canvas's reference
// resolution, scaled to the screen). Draw order follows the hierarchy:
// later siblings and children draw on top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gui_pass.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ember {

class Canvas : public ComponentOf<Canvas> {
public:
    Vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
    int sortOrder = 0;
    float scale() const;              // screen pixels per canvas unit
};

class Widget : public Component {
public:
    Vec2 anchorMin{0.5f}, anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.f};
    Vec2 size{100.f, 100.f};
    bool raycastTarget = true;  // takes part in hit testing

    // Screen-space rectangle (x, y, width, height), origin top left.
    Vec4 screenRect() const;
    bool contains(Vec2 screenPoint) const;
    virtual void draw(GuiPass& out) const = 0;
};

enum class FillMethod { horizontal, radial360 };

class Image : public ComponentOf<Image, Widget> {
public:
    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<const Sprite> overrideSprite;  // shown instead of sprite when set
    Vec4 colour{1.f};
    bool filled = false;
    FillMethod fillMethod = FillMethod::horizontal;
    float fillAmount = 1.f;  // [0, 1]
    void draw(GuiPass& out) const override;
};

class Text : public ComponentOf<Text, Widget> {
public:
    std::string text;
    float fontSize = 28.f;
    Vec4 colour{1.f};
    TextAlign align = TextAlign::centre;
    void draw(GuiPass& out) const override;
};

class Button : public ComponentOf<Button, Widget> {
public:
    Button();
    Button(const Button& other) = default;
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    using Listener = std::function<void()>;
    void addClickListener(Listener l) { clickListeners_.push_back(std::move(l)); }
    void removeAllClickListeners() { clickListeners_.clear(); }
    void addPointerDownListener(Listener l) { downListeners_.push_back(std::move(l)); }
    void addPointerUpListener(Listener l) { upListeners_.push_back(std::move(l)); }
    bool held() const { return heldBy_ >= 0; }

    // Visual state: the image on the same object is tinted by these.
    Vec4 normalTint{1.f}, pressedTint{0.78f, 0.78f, 0.78f, 1.f}, disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    void draw(GuiPass& out) const override;

    // UI subsystem side.
    void pointerDown(int pointer);
    void pointerUp(int pointer, bool inside);

private:
    bool interactable_ = true;
    int heldBy_ = -1;
    std::vector<Listener> clickListeners_, downListeners_, upListeners_;
};

}  // namespace ember
