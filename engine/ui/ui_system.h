#pragma once
// The UI subsystem: dispatches pointer events to the topmost interactable
// widget under each pointer (several pointers at once), advances tweens, and
// adds every active canvas's widgets to the frame's 2D queue.
//
// Canvases draw in sort order (ties in creation order), each in hierarchy
// order; hit testing walks the same order backwards, so what is drawn on top
// is hit first.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"

namespace ember {

class Canvas;
class ScaleTween;
class Widget;
struct PointerEvent;

class UiSystem : public Subsystem {
  public:
    explicit UiSystem(World& world) : Subsystem(world) {}
    int order() const override { return int(SubsystemOrder::ui); }
    void beforeUpdate(float frameTime) override;
    void render() override;

    // The topmost hit-testable widget under a screen point, or null.
    Widget* hitTest(Vec2 screenPoint);
    // The handler a press at this point reaches: null when nothing is there
    // or when a non-interactable handler blocks it.
    Widget* handlerAt(Vec2 screenPoint);
    // Lets every joystick that became active claim the shared place.
    void startJoysticks();

    // Membership, kept by the components themselves.
    void addCanvas(Canvas& canvas) { canvases_.push_back(&canvas); }
    void removeCanvas(Canvas& canvas) { forget(canvases_, &canvas); }
    void addHandler(Widget& handler) { handlers_.push_back(&handler); }
    void removeHandler(Widget& handler) { forget(handlers_, &handler); }
    void addTween(ScaleTween& tween) { tweens_.push_back(&tween); }
    void removeTween(ScaleTween& tween) { forget(tweens_, &tween); }

  private:
    struct Hit {
        Widget* widget;
        Vec4 rect;
    };
    template <class T>
    void forget(std::vector<T*>& list, T* item) {
        for (auto& p : list)
            if (p == item) p = nullptr;
        hitsStale_ = true;
    }
    void compact();
    void sortCanvases();
    void collectHits();
    void dispatch(const PointerEvent& event);

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> drawOrder_;
    std::vector<Widget*> handlers_;
    std::vector<ScaleTween*> tweens_;
    std::vector<Hit> hits_;
    bool hitsStale_ = true;
};

}  // namespace ember
