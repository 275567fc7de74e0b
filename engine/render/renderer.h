#pragma once
// The renderer: draws every enabled camera (cameras with a target texture
// first, then by ascending depth) with the scene's meshes, light, sky, fog,
// blob shadows and particles, then the frame's 2D queue on top. The window
// backend installs it; headless worlds have none.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/render/render_frame.h"

namespace ember {

class Camera;
class Font;
class GpuCache;
class GuiRenderer;
class Light;
class MeshRenderer;
class ParticleEmitter;
class ParticlePass;
class RenderSurface;
class ScenePass;
class Sky;
class StreakPass;

class Renderer : public Subsystem {
  public:
    explicit Renderer(World& world);
    ~Renderer() override;

    // Makes the GL objects on the surface's context; false with a reason.
    // Until it succeeds the renderer draws nothing.
    bool start(RenderSurface& surface, std::shared_ptr<const Font> font, std::string* error);
    bool started() const { return started_; }

    int order() const override { return int(SubsystemOrder::rendering); }
    void render() override;
    void renderGui(const GuiPass& gui) override;

    // Copy every finished frame aside for readLastFrame and saveScreenshot.
    // A run that takes no screenshots turns it off and saves a read-back of
    // the whole screen per frame.
    bool keepFrames = true;

    // Parts of the frame a measurement can leave out, to see what each one
    // costs; the game always draws them all.
    enum Pass : uint32_t {
        passSky = 1u << 0,
        passGround = 1u << 1,   // chunked terrain meshes
        passProps = 1u << 2,    // every other opaque mesh
        passBlended = 1u << 3,  // see-through meshes (water)
        passParticles = 1u << 4,
        passGui = 1u << 5,      // the 2D queue: HUD, panels, fades
        passTargets = 1u << 6,  // cameras that draw into textures
        passAll = ~0u,
    };
    uint32_t passes = passAll;
    GuiRenderer* guiRenderer() { return gui_.get(); }  // null until started
    // How much cover a big particle's soft rim may lose where it is left
    // undrawn (a share of full cover; 0 draws every disc whole). A faint puff
    // is cut nearer its middle than a dense one, so no pixel changes by more
    // than this share of its contrast. The game keeps the default, which is
    // small enough that the straight edge of a square round a pale puff on a
    // dark sky does not show.
    float particleRimCut = 0.01f;
    // Big particles as squares round the visible part of their disc; off,
    // as sixteen-sided polygons round it (the same picture but for rims
    // fainter than the cut). The game keeps it on: fewer triangles cost a
    // software rasteriser less than the corners' extra pixels.
    bool squareParticles = true;
    // Blob shadows shaded per mesh only where they can reach it; off, over
    // the whole reach of every shadow (the same picture). The game keeps it on.
    bool fitShadows = true;
    // The sky and the opaque meshes flushed to the driver as soon as they
    // are drawn when the last frame is done, so a software rasteriser's
    // threads shade them while the rest of the frame is worked out; off, the
    // whole frame goes at its end (the same picture, for measuring). The
    // game keeps it on.
    bool flushBetweenPasses = true;
    // A batch's instance pointers set only when they change; off, for every
    // batch (the same picture, for measuring). The game keeps it on.
    bool skipSameInstanceBinds = true;

    // The last drawn frame as RGBA rows from the top; false before the first frame.
    bool readLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Writes the last drawn frame as a PNG; false (and a log line) on failure.
    bool saveScreenshot(const std::string& path) const;

    const FrameStats& stats() const { return stats_; }
    size_t gpuMeshCount() const;

    // Components join while they live in a world that has a renderer.
    void join(Camera& c) { cameras_.push_back(&c); }
    void join(MeshRenderer& m) { meshRenderers_.push_back(&m); }
    void join(Light& l) { lights_.push_back(&l); }
    void join(Sky& s) { skies_.push_back(&s); }
    void leave(Camera& c) { erase(cameras_, &c); }
    void leave(MeshRenderer& m) { erase(meshRenderers_, &m); }
    void leave(Light& l) { erase(lights_, &l); }
    void leave(Sky& s) { erase(skies_, &s); }

  private:
    template <class T>
    static void erase(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }
    void gather();
    void gatherMeshes();
    void gatherParticles();
    void gatherStreaks(const ParticleEmitter& e);
    void drawCamera(const Camera& camera);
    void keepFrame();
    // Flushes what is drawn so far when the last frame is done (see
    // flushBetweenPasses).
    void handOver();

    static uint32_t nextOwnerId();

    bool started_ = false;
    bool frameDrawn_ = false;
    bool drawableEmpty_ = false;
    uint32_t owner_ = 0;
    uint64_t frames_ = 0;
    RenderSurface* surface_ = nullptr;
    Vec2 drawable_{0.f};
    std::unique_ptr<GpuCache> cache_;
    std::unique_ptr<ScenePass> scene_;
    std::unique_ptr<ParticlePass> particles_;
    std::unique_ptr<StreakPass> streaks_;
    std::unique_ptr<GuiRenderer> gui_;
    uint32_t meshSampler_ = 0, guiSampler_ = 0;
    uint32_t keptPixels_ = 0;        // pixel buffer with the last frame, rows bottom up
    void* lastFrameDone_ = nullptr;  // fence before this frame's commands (a GLsync)
    int keptWidth_ = 0, keptHeight_ = 0;

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<Sky*> skies_;
    std::vector<const Camera*> drawOrder_;
    RenderFrame frame_;
    FrameStats stats_;
};

}  // namespace ember
