/*
 * Steps a world on the headless backend and scripts its input as callbacks on Input. Immediate
 * events go straight to the backend's queue, while the second half of a press or tap waits in
 * later_ until a frame has run. Only runFrames moves later_ on, so frames must be stepped through
 * the driver for those releases to arrive.
 */
#include "engine/platform/test_driver.h"

#include <cmath>
#include <stdexcept>

namespace ember {
namespace {

// Throws from the TestDriver constructor, before any frame runs, if the world has another backend.
HeadlessBackend& headless(World& world) {
    auto* b = dynamic_cast<HeadlessBackend*>(&world.backend());
    if (!b) throw std::logic_error("TestDriver needs a world on the headless backend");
    return *b;
}

}  // namespace

TestDriver::TestDriver(World& world) : world_(world), backend_(headless(world)) {}

void TestDriver::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_.frame();
        // Queued after the frame, so a release lands one frame later than its press and the game
        // sees the key held in between.
        for (auto& e : later_) backend_.queue(std::move(e));
        later_.clear();
    }
}

void TestDriver::runSeconds(double seconds) {
    // Rounds to the nearest frame: 0.5 s at 1/60 s is 30 frames even if the division comes out a
    // hair under 30.
    runFrames(int(std::llround(seconds / backend_.frameSeconds())));
}

// The condition is first tested after one frame, so a maxFrames of 0 returns false without calling
// it.
bool TestDriver::runUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        runFrames(1);
        if (condition()) return true;
    }
    return false;
}

void TestDriver::afterNextFrame(std::function<void(Input&)> event) {
    later_.push_back(std::move(event));
}

void TestDriver::loseFocus() {
    backend_.queue([](Input& in) { in.focusLostThisFrame = true; });
}

void TestDriver::pressKey(const std::string& name) {
    holdKey(name);
    // name is captured by value because the callback runs after this call has returned.
    afterNextFrame([name](Input& in) { in.setKey(name, false); });
}

void TestDriver::holdKey(const std::string& name) {
    backend_.queue([name](Input& in) { in.setKey(name, true); });
}

void TestDriver::releaseKey(const std::string& name) {
    backend_.queue([name](Input& in) { in.setKey(name, false); });
}

void TestDriver::pointerDown(Vec2 position, int id) {
    backend_.queue([=](Input& in) { in.addPointer({id, position, PointerEvent::Phase::down}); });
}

void TestDriver::pointerMove(Vec2 position, int id) {
    backend_.queue([=](Input& in) { in.addPointer({id, position, PointerEvent::Phase::move}); });
}

void TestDriver::pointerUp(Vec2 position, int id) {
    backend_.queue([=](Input& in) { in.addPointer({id, position, PointerEvent::Phase::up}); });
}

void TestDriver::tap(Vec2 position, int id) {
    pointerDown(position, id);
    afterNextFrame([=](Input& in) { in.addPointer({id, position, PointerEvent::Phase::up}); });
}

void TestDriver::setAcceleration(const Vec3& a) {
    backend_.queue([=](Input& in) { in.setAcceleration(a); });
}

}  // namespace ember
