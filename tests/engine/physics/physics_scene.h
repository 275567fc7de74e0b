/*
 * Runs a world without a window and steps it at a fixed frame time, so physics tests give
 * repeatable results. A test creates objects through the helpers, adds a Recorder to those whose
 * contacts matter, advances time with steps(), then compares the recorded strings. Names link the
 * two halves: each event carries the other object's name, so objects a test must tell apart need
 * different names.
 */
#pragma once
// A headless world stepping once per frame, with helpers that build the
// small scenes the physics and particle tests share.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/test_driver.h"

namespace ember::testing {

// Writes every notification it gets as "<kind> <other object's name>".
class Recorder : public BehaviourOf<Recorder> {
  public:
    std::vector<std::string> events;
    int count(const std::string& event) const {
        int n = 0;
        // The comparison yields 0 or 1, and the whole string must match: "begin Ground" counts
        // neither "end Ground" nor "begin Ground2".
        for (const auto& e : events) n += e == event;
        return n;
    }
    void onContactBegin(const Contact& c) override { events.push_back("begin " + c.other->name()); }
    void onContactEnd(const Contact& c) override { events.push_back("end " + c.other->name()); }
    void onTriggerEnter(SceneObject& o) override { events.push_back("enter " + o.name()); }
    void onTriggerExit(SceneObject& o) override { events.push_back("exit " + o.name()); }
    void onParticleContact(SceneObject& o) override { events.push_back("particle " + o.name()); }
};

class PhysicsScene {
  public:
    // The driver takes the world by constructor argument, so world must stay declared before it.
    // At 0.02 s a frame, steps(50) is one second.
    PhysicsScene() : driver(world) { driver.setFrameTime(0.02); }

    World world;
    TestDriver driver;

    PhysicsWorld& physics() { return world.subsystem<PhysicsWorld>(); }
    void steps(int n) { driver.runFrames(n); }

    // A static box, top face at y = 0 unless placed elsewhere.
    SceneObject& ground(const std::string& name = "Ground", Vec3 at = {0.f, -0.5f, 0.f},
                        Vec3 size = {40.f, 1.f, 40.f}) {
        // No RigidBody is added, which is what makes it static. The default top face is -0.5 + 1/2
        // = 0.
        SceneObject& o = world.create(name);
        o.setPosition(at);
        o.add<BoxCollider>(BoxColliderDef{.size = size});
        return o;
    }

    SceneObject& ball(const std::string& name, Vec3 at, float radius = 0.5f, float mass = 1.f) {
        SceneObject& o = world.create(name);
        o.setPosition(at);
        o.add<SphereCollider>(SphereColliderDef{.radius = radius});
        o.add<RigidBody>(RigidBodyDef{.mass = mass});
        return o;
    }

    SceneObject& box(const std::string& name, Vec3 at, Vec3 size, float mass = 1.f) {
        SceneObject& o = world.create(name);
        o.setPosition(at);
        o.add<BoxCollider>(BoxColliderDef{.size = size});
        o.add<RigidBody>(RigidBodyDef{.mass = mass});
        return o;
    }
};

}  // namespace ember::testing
