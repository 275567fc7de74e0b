#pragma once
// The on-screen joystick. A press on its rectangle grabs the thumb, which
// then follows that pointer (other pointers do not move it) within the
// radius around the centre until the pointer lifts. Axes run x right and y
// up the screen. At rest both axes read exactly 0.
//
// The first joystick to start (its first UI step while active) in a world
// while no live shared joystick exists becomes the shared one, which the
// flight controls read through Joystick::shared.
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/widget_base.h"

namespace ember {

class World;

class Joystick : public ComponentOf<Joystick, Widget> {
  public:
    Joystick();
    Joystick(const Joystick& other);

    float radius = 70.f;   // canvas units the thumb may travel from the centre
    float deadZone = 0.f;  // share of the radius per axis that still reads 0
    Vec2 thumbSize{80.f};  // canvas units
    std::shared_ptr<const Sprite> background, thumb;
    Vec4 backgroundColour{1.f, 1.f, 1.f, 0.5f}, thumbColour{1.f};
    // Keys (names from the Input list) that push the thumb towards the rim
    // while no pointer holds it, so a desktop can steer without a mouse. The
    // thumb travels the radius in keyTravelSeconds of real time, like a drag.
    std::string keyUp, keyDown, keyLeft, keyRight;
    float keyTravelSeconds = 0.3f;

    // Thumb offset from the centre in canvas units, length at most radius.
    Vec2 thumbOffset() const { return offset_; }
    // The offset over the radius: each axis in [-1, 1].
    Vec2 axis() const;
    bool held() const { return pointer_ != kNoPointer; }

    // The shared joystick of this world, or null.
    static Joystick* shared(World& world);
    bool isShared() const;

    void drawAt(GuiPass& out, const Placement& at) const override;
    bool handlesPointer() const override { return true; }
    void press(int pointer, Vec2 screenPoint) override;
    void release(int pointer, bool inside) override;
    bool holds(int pointer) const override { return held() && pointer_ == pointer; }
    void step(const Input& input) override;
    // Claims the shared place on the first step while active.
    void startIfActive();

  protected:
    void onAttach() override;
    void onDetach() override;

  private:
    static constexpr int kNoPointer = -1'000'000;
    void follow(Vec2 screenPoint);
    void steerByKeys(const Input& input);
    void letGo();
    int pointer_ = kNoPointer;
    Vec2 offset_{0.f};
    bool started_ = false;
};

}  // namespace ember
