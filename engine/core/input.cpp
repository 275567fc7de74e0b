/*
 * Keeps the state of keys and pointers and derives what changed in the current frame. beginFrame()
 * must run before the frame's setKey() and addPointer() calls, as it clears the previous frame's
 * changes and then replays the queued events through those same two methods. The readers only look
 * up the stored state.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace ember {

Input::KeyState* Input::findKey(std::string_view name) {
    for (auto& k : keys_)
        if (k.name == name) return &k;
    return nullptr;
}

const Input::KeyState* Input::findKey(std::string_view name) const {
    for (auto& k : keys_)
        if (k.name == name) return &k;
    return nullptr;
}

bool Input::key(std::string_view name) const {
    const KeyState* k = findKey(name);
    return k && k->held;
}

bool Input::keyDown(std::string_view name) const {
    const KeyState* k = findKey(name);
    return k && k->down;
}

bool Input::keyUp(std::string_view name) const {
    const KeyState* k = findKey(name);
    return k && k->up;
}

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.down; });
}

bool Input::pointerHeld(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return p.held;
    return false;
}

Vec2 Input::pointerPosition(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return p.position;
    // Also the answer for a pointer released in an earlier frame, since beginFrame() has dropped
    // it by then.
    return Vec2(-1.f);
}

void Input::beginFrame() {
    for (auto& k : keys_) k.down = k.up = false;
    focusLostThisFrame = false;
    events_.clear();
    // Released pointers go only now, so their last position stays readable throughout the frame of
    // the release.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const PointerState& p) { return !p.held; }),
                    pointers_.end());
    // Queued events come first in the frame, before the backend's.
    auto queued = std::move(queued_);
    queued_.clear();
    for (const PointerEvent& e : queued) addPointer(e);
    auto keys = std::move(queuedKeys_);
    queuedKeys_.clear();
    for (const auto& [name, down] : keys) setKey(name, down);
}

void Input::setKey(std::string_view name, bool down) {
    KeyState* k = findKey(name);
    if (!k) {
        keys_.push_back({std::string(name)});
        // Taken after push_back, which may move the elements.
        k = &keys_.back();
    }
    // Compares with the held state, so a repeated down does not count as a new press. A down and
    // an up within one frame set both flags and leave held false, so a quick tap is still seen.
    if (down && !k->held) k->down = true;
    if (!down && k->held) k->up = true;
    k->held = down;
}

void Input::addPointer(const PointerEvent& e) {
    events_.push_back(e);
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const PointerState& p) { return p.id == e.id; });
    const bool held = e.phase != PointerEvent::Phase::up;
    if (it == pointers_.end()) {
        pointers_.push_back({e.id, e.position, held});
    } else {
        it->position = e.position;
        it->held = held;
    }
}

}  // namespace ember
