#pragma once
// A subsystem is an engine service the world steps at fixed points of its
// frame (physics, particles, UI, audio, rendering). Each one is created on
// first use through World::subsystem<T>(), usually by a component joining it.
namespace ember {

class GuiPass;
class World;

// The order of the subsystems within each hook of the frame, all in one
// place; lower runs first. Downloads finish before anything steps on them,
// bodies move before particles fly through them, the UI takes pointers
// before behaviours update, audio follows where everything ended up, and
// drawing comes last.
enum class SubsystemOrder : int {
    network = -100,
    physics = 100,
    particles = 200,
    ui = 200,
    audio = 300,
    rendering = 1000,
};

class Subsystem {
  public:
    explicit Subsystem(World& world) : world_(world) {}
    virtual ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    // Where in SubsystemOrder this one runs; lower runs first.
    virtual int order() const { return 0; }

    // After the behaviours' onFixedUpdate, once per fixed step.
    virtual void fixedStep(float /*stepLength*/) {}
    // After input is read and before the behaviours' onUpdate
    // (pointer dispatch to widgets, tweens).
    virtual void beforeUpdate(float /*frameTime*/) {}
    // After the behaviours' onLateUpdate (audio listener and sources).
    virtual void afterLateUpdate(float /*frameTime*/) {}
    // The drawing pass: the scene, the canvases, then the immediate-mode
    // commands the behaviours queued in onGui.
    virtual void render() {}
    virtual void renderGui(const GuiPass& /*gui*/) {}
    // The current scene's objects have just been destroyed.
    virtual void sceneUnloaded() {}

  protected:
    World& world() const { return world_; }

  private:
    World& world_;
};

}  // namespace ember
