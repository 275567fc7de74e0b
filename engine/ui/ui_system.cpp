/*
 * Runs the UI in two parts: beforeUpdate delivers pointer events, steps the handlers and then
 * advances the tweens, while render queues the widgets canvas by canvas. Components add themselves
 * to the lists, and removal only nulls their entry, so loops by index survive listeners that add
 * or remove widgets. hits_ caches the hit rectangles until hitsStale_ is set.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout.h"
#include "engine/ui/scale_tween.h"

namespace ember {
namespace {

// Starts at the parent, so a canvas does not count as being above itself.
bool hasCanvasAbove(const SceneObject& object) {
    for (const SceneObject* o = object.parent(); o; o = o->parent())
        if (canvasOn(*o)) return true;
    return false;
}

template <class T>
void dropNulls(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

}  // namespace

// Erasing shifts the entries, so this must not run while a list is being walked; beforeUpdate and
// render call it first.
void UiSystem::compact() {
    dropNulls(canvases_);
    dropNulls(handlers_);
    dropNulls(tweens_);
}

// Equal orders keep their registration order: 2, 1, 1 becomes 1, 1, 2 with the two ones unswapped.
void UiSystem::sortCanvases() {
    // Nested canvases draw as part of the canvas they sit in.
    drawOrder_.clear();
    for (Canvas* c : canvases_)
        if (c && c->isActiveAndEnabled() && !hasCanvasAbove(c->object())) drawOrder_.push_back(c);
    // Insertion sort: stable, and no scratch buffer in a steady frame.
    for (size_t i = 1; i < drawOrder_.size(); ++i)
        for (size_t j = i; j > 0 && drawOrder_[j - 1]->sortOrder > drawOrder_[j]->sortOrder; --j)
            std::swap(drawOrder_[j - 1], drawOrder_[j]);
}

// Fills hits_ in draw order, which lets hitTest search from the back for the topmost widget.
void UiSystem::collectHits() {
    hits_.clear();
    sortCanvases();
    const Vec2 screen = world().input().screenSize();
    for (Canvas* canvas : drawOrder_) {
        walkCanvas(*canvas, screen, [&](Widget& w, const Placement& at) {
            // A button with a graphic is reached through that graphic.
            if (w.raycastTarget && &w.rectSource() == &w) hits_.push_back({&w, at.rect});
        });
    }
    hitsStale_ = false;
}

Widget* UiSystem::hitTest(Vec2 screenPoint) {
    if (hitsStale_) collectHits();
    for (size_t i = hits_.size(); i-- > 0;)
        if (rectContains(hits_[i].rect, screenPoint)) return hits_[i].widget;
    return nullptr;
}

Widget* UiSystem::handlerAt(Vec2 screenPoint) {
    Widget* hit = hitTest(screenPoint);
    if (!hit) return nullptr;
    // Climbs from the hit widget to the first active handler. If that one refuses presses the
    // search ends with null instead of going on to a handler further up.
    for (const SceneObject* o = &hit->object(); o; o = o->parent()) {
        for (auto& c : o->components()) {
            Widget* w = asWidget(c.get());
            if (w && w->handlesPointer() && w->isActiveAndEnabled())
                return w->acceptsPointer() ? w : nullptr;
        }
        // Tested after the object's own components, so a handler on the canvas object itself can
        // still be reached.
        if (canvasOn(*o)) break;
    }
    return nullptr;
}

void UiSystem::dispatch(const PointerEvent& event) {
    switch (event.phase) {
        case PointerEvent::Phase::down:
            if (Widget* target = handlerAt(event.position)) {
                target->press(event.id, event.position);
                hitsStale_ = true;  // listeners may have changed the hierarchy
            }
            break;
        case PointerEvent::Phase::up: {
            // Looked up before any release runs, since a listener may change what lies under the
            // pointer. It is only compared, not called.
            Widget* under = handlerAt(event.position);
            // The size is read anew on each pass because release may add handlers.
            for (size_t i = 0; i < handlers_.size(); ++i) {
                Widget* h = handlers_[i];
                if (!h || !h->holds(event.id)) continue;
                h->release(event.id, h == under);
                hitsStale_ = true;
            }
            break;
        }
        case PointerEvent::Phase::move:
            break;  // held widgets follow their pointer in their step
    }
}

void UiSystem::startJoysticks() {
    // An entry nulled by removal casts to null and is skipped.
    for (size_t i = 0; i < handlers_.size(); ++i)
        if (auto* j = dynamic_cast<Joystick*>(handlers_[i])) j->startIfActive();
}

void UiSystem::beforeUpdate(float frameTime) {
    compact();
    hitsStale_ = true;  // behaviours may have changed the hierarchy since
    Input& input = world().input();
    const auto& events = input.pointerEvents();
    for (size_t i = 0; i < events.size(); ++i) dispatch(events[i]);
    // Indexed: a listener may add widgets; they join from the next frame.
    const size_t handlerCount = handlers_.size();
    // Entries can turn null during the loop when a step removes another handler.
    for (size_t i = 0; i < handlerCount; ++i)
        if (handlers_[i]) handlers_[i]->step(input);
    // Tweens run after events and steps, so one switched on by a press shows its start in the same
    // frame.
    const float unscaled = world().time().unscaledFrameTime();
    const size_t tweenCount = tweens_.size();
    for (size_t i = 0; i < tweenCount; ++i)
        if (tweens_[i]) tweens_[i]->advance(frameTime, unscaled);
}

void UiSystem::render() {
    // Components may have come or gone since beforeUpdate, so the lists are cleaned and the order
    // rebuilt.
    compact();
    sortCanvases();
    GuiPass& out = world().gui();
    const Vec2 screen = world().input().screenSize();
    for (Canvas* canvas : drawOrder_)
        walkCanvas(*canvas, screen, [&](Widget& w, const Placement& at) { w.drawAt(out, at); });
}

}  // namespace ember
