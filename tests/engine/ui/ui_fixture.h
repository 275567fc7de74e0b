#pragma once
// A headless world with one canvas at the reference resolution (one canvas
// unit is one screen pixel) and helpers to place widgets on it.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

namespace ember::test {

struct Presses {
    int downs = 0, ups = 0, clicks = 0;
};

class UiTest : public ::testing::Test {
  protected:
    World world;
    TestDriver driver{world};
    SceneObject& canvasObject = world.create("Canvas");
    Canvas& canvas = canvasObject.add<Canvas>();

    SceneObject& child(const char* name, SceneObject* parent = nullptr) {
        return world.create(name, parent ? parent : &canvasObject);
    }
    // A widget of type T at (x, y) with size (w, h); anchors and pivot top left.
    template <class T>
    T& place(SceneObject& object, float x, float y, float w, float h) {
        T& widget = object.add<T>();
        widget.anchorMin = widget.anchorMax = widget.pivot = Vec2(0.f);
        widget.anchoredPosition = Vec2(x, y);
        widget.size = Vec2(w, h);
        return widget;
    }
    // An image with a button on a new object under the canvas.
    Button& button(const char* name, float x, float y, float w = 100.f, float h = 100.f,
                   SceneObject* parent = nullptr) {
        SceneObject& o = child(name, parent);
        place<Image>(o, x, y, w, h);
        return o.add<Button>();
    }
    static void watch(Button& b, Presses& p) {
        b.addPointerDownListener([&p] { ++p.downs; });
        b.addPointerUpListener([&p] { ++p.ups; });
        b.addClickListener([&p] { ++p.clicks; });
    }
    // Press and release in consecutive frames, then one more frame.
    void tapAt(Vec2 point, int pointer = 0) {
        driver.tap(point, pointer);
        driver.runFrames(2);
    }
    const std::vector<GuiCommand>& drawn() { return world.gui().commands(); }
};

}  // namespace ember::test
