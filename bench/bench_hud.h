#pragma once
// Pieces of the play HUD that more than one benchmark builds.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/widget.h"

namespace ember::bench {

// A widget of type T placed by its top-left corner in canvas units.
template <class T>
T& placed(World& world, SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    T& w = world.create(name, &parent).add<T>();
    w.anchorMin = w.anchorMax = w.pivot = Vec2(0.f);
    w.anchoredPosition = at;
    w.size = size;
    return w;
}

// The extinguished meter (a horizontal fill) and a radial dial beside it.
inline void meterAndDial(World& world, SceneObject& root,
                         const std::shared_ptr<const Sprite>& sprite, float top) {
    Image& meter = placed<Image>(world, root, "Meter", {20.f, top}, {300.f, 24.f});
    meter.sprite = sprite;
    meter.filled = true;
    meter.fillAmount = 0.56f;
    Image& dial = placed<Image>(world, root, "Dial", {340.f, top}, {64.f, 64.f});
    dial.sprite = sprite;
    dial.filled = true;
    dial.fillMethod = FillMethod::radial360;
    dial.fillAmount = 0.7f;
}

}  // namespace ember::bench
