/*
 * Turns a held pointer or four keys into a thumb offset and draws the pad from it. press and step
 * write offset_ in canvas units with y up, axis() divides it by the radius, and drawAt converts it
 * back to screen pixels. Attaching registers the component with the UiSystem, which calls step
 * once a frame after the pointer events. The shared slot is one per world and is claimed in
 * startIfActive.
 */
#include "engine/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace ember {
namespace {

// Per world: the joystick the flight controls read.
struct SharedJoystick {
    Ref<Joystick> instance;
};

// Values outside the zone are not rescaled: with a zone of 0.2, 0.19 reads 0 and 0.3 still reads
// 0.3.
float deadZoned(float value, float deadZone) {
    return std::abs(value) < deadZone ? 0.f : value;
}

}  // namespace

Joystick::Joystick() {
    size = Vec2(200.f);
}

// A copy is at rest and has not started.
Joystick::Joystick(const Joystick& other)
    : ComponentOf<Joystick, Widget>(other),
      radius(other.radius),
      deadZone(other.deadZone),
      thumbSize(other.thumbSize),
      background(other.background),
      thumb(other.thumb),
      backgroundColour(other.backgroundColour),
      thumbColour(other.thumbColour),
      keyUp(other.keyUp),
      keyDown(other.keyDown),
      keyLeft(other.keyLeft),
      keyRight(other.keyRight),
      keyTravelSeconds(other.keyTravelSeconds) {}

Vec2 Joystick::axis() const {
    // Also avoids dividing by zero below.
    if (radius <= 0.f) return Vec2(0.f);
    // The offset may predate a smaller radius, so the range is enforced here as well as in follow.
    const Vec2 a = glm::clamp(offset_ / radius, Vec2(-1.f), Vec2(1.f));
    return Vec2(deadZoned(a.x, deadZone), deadZoned(a.y, deadZone));
}

Joystick* Joystick::shared(World& world) {
    // Start any joystick that became active since the last UI step, so a
    // reader early in the frame sees the same instance as one late in it.
    if (auto* ui = world.findSubsystem<UiSystem>()) ui->startJoysticks();
    return world.statics<SharedJoystick>().instance.get();
}

bool Joystick::isShared() const {
    return world().statics<SharedJoystick>().instance.get() == this;
}

void Joystick::startIfActive() {
    // started_ is set even if the slot is taken, so a joystick tries for the shared place once and
    // does not inherit it later.
    if (started_ || !isActiveAndEnabled()) return;
    started_ = true;
    auto& slot = world().statics<SharedJoystick>();
    if (!slot.instance) slot.instance = Ref<Joystick>(this);
}

void Joystick::press(int pointer, Vec2 screenPoint) {
    // The first pointer keeps the thumb; later ones are ignored until it lets go.
    if (held()) return;
    pointer_ = pointer;
    // Moves the thumb at once, so axis() is right before the next step.
    follow(screenPoint);
}

void Joystick::release(int pointer, bool) {
    if (holds(pointer)) letGo();
}

void Joystick::letGo() {
    pointer_ = kNoPointer;
    offset_ = Vec2(0.f);
}

// With radius 70 and a unit of 2, a pointer 200 pixels right of the centre gives 100 canvas units,
// cut to 70.
void Joystick::follow(Vec2 screenPoint) {
    const Placement at = placement();
    const Vec2 centre(at.rect.x + at.rect.z * 0.5f, at.rect.y + at.rect.w * 0.5f);
    // A widget scaled to zero has a zero unit; the floor keeps the division finite.
    const Vec2 unit = glm::max(at.unit, Vec2(1e-6f));
    // Screen y runs down; the joystick's y runs up.
    Vec2 offset = (screenPoint - centre) / unit;
    offset.y = -offset.y;
    const float length = glm::length(offset);
    const float limit = std::max(radius, 0.f);
    // Shortening the whole vector keeps its direction, so the reach is a circle.
    if (length > limit) offset = length > 0.f ? offset * (limit / length) : Vec2(0.f);
    offset_ = offset;
}

void Joystick::step(const Input& input) {
    startIfActive();
    if (!isActiveAndEnabled()) {
        // Drops the pointer too, so a joystick switched on again starts at rest.
        letGo();
        return;
    }
    if (!held()) {
        steerByKeys(input);
        return;
    }
    // Catches a pointer that ended without a release call, which would otherwise hold the thumb
    // for good.
    if (!input.pointerHeld(pointer_)) {
        letGo();
        return;
    }
    follow(input.pointerPosition(pointer_));
}

void Joystick::steerByKeys(const Input& input) {
    auto down = [&](const std::string& key) { return !key.empty() && input.key(key); };
    // Opposite keys cancel out.
    const Vec2 direction(float(down(keyRight)) - float(down(keyLeft)),
                         float(down(keyUp)) - float(down(keyDown)));
    if (direction == Vec2(0.f)) {
        offset_ = Vec2(0.f);
        return;
    }
    const float limit = std::max(radius, 0.f);
    // The zero direction has returned above, so normalize is defined. A diagonal ends on the rim,
    // about 0.71 on each axis.
    const Vec2 target = glm::normalize(direction) * limit;
    // Radius 70 over 0.3 seconds moves 7 units in a 0.03 second frame. Without a travel time the
    // step is the full diameter, enough to reach any rim point at once.
    const float travel = keyTravelSeconds > 0.f
                             ? limit * world().time().unscaledFrameTime() / keyTravelSeconds
                             : limit * 2.f;
    const Vec2 toTarget = target - offset_;
    const float distance = glm::length(toTarget);
    // Landing on the target avoids overshoot, and a distance of 0 takes this branch before the
    // division.
    offset_ = distance <= travel ? target : offset_ + toTarget * (travel / distance);
}

void Joystick::drawAt(GuiPass& out, const Placement& at) const {
    auto queue = [&](const std::shared_ptr<const Sprite>& sprite, const Vec4& rect,
                     const Vec4& colour) {
        if (sprite && sprite->texture)
            out.drawTexture(rect, sprite->texture, colour, spriteUv(*sprite));
        else
            out.drawRect(rect, colour);
    };
    // Queued before the thumb so that the thumb lies on top.
    queue(background, at.rect, backgroundColour);
    const Vec2 centre(at.rect.x + at.rect.z * 0.5f, at.rect.y + at.rect.w * 0.5f);
    const Vec2 thumbCentre = centre + Vec2(offset_.x, -offset_.y) * at.unit;
    const Vec2 thumbPixels = thumbSize * at.unit;
    const Vec2 corner = thumbCentre - thumbPixels * 0.5f;
    queue(thumb, Vec4(corner.x, corner.y, thumbPixels.x, thumbPixels.y), thumbColour);
}

void Joystick::onAttach() {
    world().subsystem<UiSystem>().addHandler(*this);
}

void Joystick::onDetach() {
    if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeHandler(*this);
}

}  // namespace ember
