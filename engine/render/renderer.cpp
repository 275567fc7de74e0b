#include "engine/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/frustum.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/gui_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_pass.h"
#include "engine/render/render_surface.h"
#include "engine/render/render_texture.h"
#include "engine/render/scene_pass.h"
#include "engine/render/sky.h"
#include "engine/render/streak_pass.h"

namespace ember {

namespace {

GLuint makeSampler(GLint wrap, GLint minify) {
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minify);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return s;
}

}  // namespace

uint32_t Renderer::nextOwnerId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

Renderer::Renderer(World& world) : Subsystem(world), owner_(nextOwnerId()) {}

Renderer::~Renderer() {
    if (!started_) return;
    surface_->makeCurrent();
    gui_.reset();
    streaks_.reset();
    particles_.reset();
    cache_.reset();
    scene_.reset();
    glDeleteSamplers(1, &meshSampler_);
    glDeleteSamplers(1, &guiSampler_);
    glDeleteBuffers(1, &keptPixels_);
    if (lastFrameDone_) glDeleteSync(GLsync(lastFrameDone_));
}

bool Renderer::start(RenderSurface& surface, std::shared_ptr<const Font> font, std::string* error) {
    if (started_) return true;
    surface_ = &surface;
    surface.makeCurrent();
    scene_ = std::make_unique<ScenePass>();
    particles_ = std::make_unique<ParticlePass>();
    streaks_ = std::make_unique<StreakPass>();
    gui_ = std::make_unique<GuiRenderer>();
    if (!scene_->start(error) || !particles_->start(error) || !streaks_->start(error) ||
        !gui_->start(std::move(font), error)) {
        gui_.reset();
        streaks_.reset();
        particles_.reset();
        scene_.reset();
        return false;
    }
    cache_ = std::make_unique<GpuCache>(owner_, scene_->instanceBuffer());
    meshSampler_ = makeSampler(GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR);
    // The 2D queue draws its images at or near their own size: plain
    // bilinear filtering, without the level-of-detail sums per pixel that
    // mipmaps cost a software rasteriser.
    guiSampler_ = makeSampler(GL_CLAMP_TO_EDGE, GL_LINEAR);
    glGenBuffers(1, &keptPixels_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    // Components that joined the world before the renderer did.
    cameras_.clear();
    meshRenderers_.clear();
    lights_.clear();
    skies_.clear();
    for (const auto& o : world().objects()) {
        for (Camera* c : o->getAll<Camera>()) join(*c);
        for (MeshRenderer* m : o->getAll<MeshRenderer>()) join(*m);
        for (Light* l : o->getAll<Light>()) join(*l);
        for (Sky* s : o->getAll<Sky>()) join(*s);
    }
    started_ = true;
    return true;
}

size_t Renderer::gpuMeshCount() const {
    return cache_ ? cache_->meshCount() : 0;
}

void Renderer::render() {
    stats_ = FrameStats{};
    frameDrawn_ = false;
    if (!started_) return;
    surface_->makeCurrent();
    drawable_ = surface_->drawableSize();
    if (++frames_ % 60 == 0) cache_->sweep();
    cache_->skipSameInstances = skipSameInstanceBinds;
    // Minimised, or resized to nothing: keep running, draw nothing.
    drawableEmpty_ = drawable_.x < 1.f || drawable_.y < 1.f;
    if (drawableEmpty_) return;
    // Set before this frame's first command: done once the earlier frames are.
    if (lastFrameDone_) glDeleteSync(GLsync(lastFrameDone_));
    lastFrameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);

    gather();
    drawOrder_.clear();
    bool screenCovered = false;
    for (const Camera* c : cameras_) {
        if (!c->isActiveAndEnabled() || (c->targetTexture && !(passes & passTargets))) continue;
        drawOrder_.push_back(c);
        if (!c->targetTexture && c->viewport == Vec4(0.f, 0.f, 1.f, 1.f)) screenCovered = true;
    }
    // A camera over the whole window clears it itself; clearing twice costs a
    // software rasteriser a full-screen pass.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, GLsizei(drawable_.x), GLsizei(drawable_.y));
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (!screenCovered) {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Targets first, so a screen camera can show what they hold this frame.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const Camera* a, const Camera* b) {
        if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
        return a->depth < b->depth;
    });
    for (const Camera* c : drawOrder_) drawCamera(*c);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::gather() {
    frame_.sky = SkyLook{};
    for (const Sky* s : skies_) {
        if (!s->isActiveAndEnabled()) continue;
        frame_.sky = *s;
        break;
    }
    frame_.lightColour = Vec3(0.f);
    frame_.ambient = Vec3(0.35f, 0.38f, 0.45f);
    for (const Light* l : lights_) {
        if (!l->isActiveAndEnabled()) continue;
        // The sun shines along its forward axis.
        frame_.toLight = -glm::normalize(l->object().forward());
        frame_.lightColour = l->colour * l->intensity;
        frame_.ambient = l->ambient;
        break;
    }
    gatherMeshes();
    gatherParticles();
}

void Renderer::gatherMeshes() {
    frame_.meshes.clear();
    frame_.shadowCount = 0;
    for (const MeshRenderer* r : meshRenderers_) {
        if (!r->mesh || !r->isActiveAndEnabled()) continue;
        const GpuMesh* gpu = cache_->mesh(r->mesh);
        if (!gpu) continue;
        PreparedMesh p{r,
                       gpu,
                       cache_->texture(r->material.texture),
                       r->object().worldMatrix(),
                       Vec3(0.f),
                       Vec3(0.f),
                       Vec3(0.f)};
        transformBounds(p.model, gpu->boundsMin, gpu->boundsMax, p.boundsMin, p.boundsMax);
        p.centre = (p.boundsMin + p.boundsMax) * 0.5f;
        if (r->castsBlobShadow && frame_.shadowCount < shaders::kMaxBlobShadows) {
            const Vec3 at = r->object().position();
            frame_.shadows[size_t(frame_.shadowCount++)] =
                Vec4(at.x, p.boundsMin.y, at.z, std::max(r->blobShadowRadius, 0.01f));
        }
        frame_.meshes.push_back(p);
    }
}

void Renderer::gatherParticles() {
    frame_.particles.clear();
    frame_.glowingParticles.clear();
    frame_.streaks.clear();
    const auto* system = world().findSubsystem<ParticleSystem>();
    if (!system) return;
    for (const ParticleEmitter* e : system->emitters()) {
        if (!e->isActiveAndEnabled()) continue;
        if (e->settings.streak > 0.f && !e->settings.additive) {
            gatherStreaks(*e);
            continue;
        }
        auto& into = e->settings.additive ? frame_.glowingParticles : frame_.particles;
        for (const Particle& p : e->particles()) {
            const float size = e->sizeAt(p);
            const Vec4 colour = e->colourAt(p);
            if (size <= 0.f || colour.a <= 0.f) continue;
            into.push_back({Vec4(p.position, size), colour});
        }
    }
}

// A drop's streak runs back to the drop that left the nozzle after it, when
// that one is near and flying alike (within 15 % of its velocity): a stream
// of drops becomes one ribbon along the jet's arc. A drop with no such
// neighbour (the jet's newest, or one that splashed off a roof) trails back
// along its own velocity for `streak` seconds, but never behind where it
// left the nozzle: a fresh drop is a short bead at the hose's mouth, not a
// line back into the helicopter.
void Renderer::gatherStreaks(const ParticleEmitter& e) {
    const auto& all = e.particles();
    const float join = e.settings.streakJoin;
    auto joined = [&](size_t older) {
        if (join <= 0.f || older + 1 >= all.size()) return false;
        const Particle& a = all[older];
        const Particle& b = all[older + 1];
        // Drops of one jet fly alike; splashed ones scatter and stay apart.
        const Vec3 gap = a.position - b.position;
        const Vec3 apart = a.velocity - b.velocity;
        return glm::dot(gap, gap) <= join * join &&
               glm::dot(apart, apart) <= 0.0225f * glm::dot(a.velocity, a.velocity);
    };
    bool headJoined = false;  // the streak of the drop ahead ends at this one
    for (size_t i = 0; i < all.size(); ++i) {
        const Particle& p = all[i];
        const bool tailJoined = joined(i);
        const float size = e.sizeAt(p);
        const Vec4 colour = e.colourAt(p);
        const bool shown = size > 0.f && colour.a > 0.f;
        if (shown) {
            const Vec3 tail = tailJoined
                                  ? all[i + 1].position
                                  : p.position - p.velocity * std::min(e.settings.streak, p.age);
            const float joins = float((tailJoined ? 1 : 0) | (headJoined ? 2 : 0));
            frame_.streaks.push_back({Vec4(p.position, size), colour, Vec4(tail, joins)});
        }
        headJoined = tailJoined && shown;
    }
}

void Renderer::drawCamera(const Camera& camera) {
    GLuint framebuffer = 0;
    Vec2 size = drawable_;
    if (camera.targetTexture) {
        const GpuTarget t = cache_->target(camera.targetTexture);
        framebuffer = t.framebuffer;
        size = Vec2(float(t.width), float(t.height));
    }
    const Vec4& vp = camera.viewport;
    const int x = int(std::round(clamp01(vp.x) * size.x));
    const int y = int(std::round(clamp01(vp.y) * size.y));
    const int w = std::min(int(std::round(std::max(vp.z, 0.f) * size.x)), int(size.x) - x);
    const int h = std::min(int(std::round(std::max(vp.w, 0.f) * size.y)), int(size.y) - y);
    if (w < 1 || h < 1) return;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The sky paints every pixel of the view, so it stands in for the colour
    // clear: one full-screen pass instead of two.
    const bool sky = camera.clearToSky && (passes & passSky);
    const Vec3 horizon = frame_.sky.horizon;
    const Vec4 clear = camera.clearToSky ? Vec4(horizon, 1.f) : camera.clearColour;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    ViewSetup view;
    const SceneObject& o = camera.object();
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.eye = o.position();
    view.right = o.right();
    view.up = o.up();
    view.forward = o.forward();

    if (sky) scene_->drawSky(frame_, view);
    handOver();
    scene_->drawOpaque(frame_, view, *cache_, meshSampler_, stats_,
                       {(passes & passGround) != 0, (passes & passProps) != 0, fitShadows});
    handOver();
    if (passes & passBlended) scene_->drawBlended(frame_, view, *cache_, meshSampler_, stats_);
    if (passes & passParticles) {
        particles_->draw(frame_, view, particleRimCut, !squareParticles, stats_);
        streaks_->draw(frame_, view, stats_);
    }
    ++stats_.cameras;
}

// A software rasteriser starts on what it was given only at a flush. When
// its threads are idle (the last frame is done: a capped frame rate, or a
// frame waited out), handing over the sky and then the opaque meshes lets
// them shade those while this thread works out the rest of the frame. While
// the last frame is still being drawn they are busy anyway, and splitting
// this one would only make this thread wait for the driver's next free
// batch. The picture is the same either way.
void Renderer::handOver() {
    if (!flushBetweenPasses) return;
    if (lastFrameDone_) {
        const GLenum state = glClientWaitSync(GLsync(lastFrameDone_), 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) return;
    }
    glFlush();
}

void Renderer::renderGui(const GuiPass& gui) {
    if (!started_ || drawableEmpty_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (passes & passGui) gui_->draw(gui, drawable_, *cache_, guiSampler_, stats_);
    if (keepFrames) keepFrame();
}

// The window's back buffer is gone after the swap; a copy on the GPU keeps
// the last frame for screenshots taken between frames. Read into a pixel
// buffer rather than blitted to a renderbuffer: a software rasteriser copies
// it at half the cost, and nothing but a screenshot ever looks at it.
void Renderer::keepFrame() {
    const int w = int(drawable_.x), h = int(drawable_.y);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, keptPixels_);
    if (w != keptWidth_ || h != keptHeight_) {
        glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size_t(w) * size_t(h) * 4), nullptr,
                     GL_STREAM_READ);
        keptWidth_ = w;
        keptHeight_ = h;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    frameDrawn_ = true;
}

bool Renderer::readLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!started_ || keptWidth_ < 1 || keptHeight_ < 1) return false;
    surface_->makeCurrent();
    width = keptWidth_;
    height = keptHeight_;
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, keptPixels_);
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bottomUp.size()), bottomUp.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    rgba.resize(bottomUp.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + ptrdiff_t(size_t(height - 1 - y) * row), row,
                    rgba.begin() + ptrdiff_t(size_t(y) * row));
    // The window may keep alpha below one where blended UI was drawn; a
    // screenshot shows what the screen showed, so it is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::saveScreenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readLastFrame(rgba, w, h)) {
        logError("screenshot: no frame has been drawn yet");
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        logError("screenshot: cannot write '", path, "'");
        return false;
    }
    logInfo("screenshot: ", w, "x", h, " written to ", path);
    return true;
}

}  // namespace ember
