#include "engine/render/scene_pass.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "engine/render/frustum.h"
#include "engine/render/shaders.h"

namespace ember {

namespace {

bool sameBatch(const PreparedMesh& a, const PreparedMesh& b) {
    const Material& ma = a.renderer->material;
    const Material& mb = b.renderer->material;
    return a.gpu == b.gpu && a.texture.name == b.texture.name && ma.lit == mb.lit &&
           ma.blend == mb.blend;
}

Mat4 normalMatrix(const Mat4& model) {
    const glm::mat3 m(model);
    const float det = glm::determinant(m);
    // A zero scale has no inverse; its normals do not matter as it has no area.
    if (std::abs(det) < 1e-12f) return Mat4(m);
    return Mat4(glm::transpose(glm::inverse(m)));
}

void fillInstance(const PreparedMesh& m, MeshInstance& out) {
    std::memcpy(out.model, glm::value_ptr(m.model), sizeof(out.model));
    const Mat4 n = normalMatrix(m.model);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out.normal[c * 3 + r] = n[c][r];
    const Material& mat = m.renderer->material;
    std::memcpy(out.colour, glm::value_ptr(mat.colour), sizeof(out.colour));
    std::memcpy(out.emissive, glm::value_ptr(mat.emissive), sizeof(out.emissive));
}

void countRuns(const std::vector<GLsizei>& counts, FrameStats& stats) {
    ++stats.drawCalls;
    stats.chunkRuns += int(counts.size());
    for (GLsizei c : counts) stats.meshTriangles += c / 3;
}

void applyBlend(BlendMode blend) {
    if (blend == BlendMode::opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (blend == BlendMode::additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

ScenePass::~ScenePass() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool ScenePass::start(std::string* error) {
    for (int v = 0; v < kVariants; ++v) {
        std::string vertex = shaders::kMeshVertex, fragment = shaders::kMeshFragment;
        const std::string version = "#version 330 core\n";
        std::string defines;
        if (v >= 4) defines += "#define MORPH 1\n";
        if (v == 2 || v == 3 || v == 5)
            defines += "#define BLOB_SHADOWS 1\n";
        else if (v == 1)
            defines += "#define TEXTURED 1\n";
        vertex.insert(vertex.find(version) + version.size(), defines);
        fragment.insert(fragment.find(version) + version.size(), defines);
        if (!meshPrograms_[v].build("mesh", vertex.c_str(), fragment.c_str(), error)) return false;
        const GlProgram& p = meshPrograms_[v];
        mesh_[v] = {p.uniform("uViewProj"),   p.uniform("uFlipV"),       p.uniform("uTexture"),
                    p.uniform("uLit"),        p.uniform("uToLight"),     p.uniform("uLightColour"),
                    p.uniform("uAmbient"),    p.uniform("uEye"),         p.uniform("uFogColour"),
                    p.uniform("uFog"),        p.uniform("uShadowCount"), p.uniform("uShadows"),
                    p.uniform("uShadowLook"), p.uniform("uMorph")};
    }
    if (!skyProgram_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    const GlProgram& s = skyProgram_;
    sky_ = {s.uniform("uInverseViewProj"), s.uniform("uEye"),    s.uniform("uTop"),
            s.uniform("uHorizon"),         s.uniform("uBottom"), s.uniform("uRows")};
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &skyVao_);
    return true;
}

void ScenePass::collect(const RenderFrame& frame, const ViewSetup& view, bool blended,
                        OpaqueParts parts, FrameStats& stats) {
    const Frustum frustum(view.viewProjection);
    items_.clear();
    for (const PreparedMesh& m : frame.meshes) {
        if ((m.renderer->material.blend != BlendMode::opaque) != blended) continue;
        if (!blended && !(m.gpu->chunks.empty() ? parts.others : parts.ground)) continue;
        if (!frustum.intersects(m.boundsMin, m.boundsMax)) {
            ++stats.meshesCulled;
            continue;
        }
        const Vec3 d = m.centre - view.eye;
        items_.push_back({&m, glm::dot(d, d)});
    }
    if (blended) {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return a.distance > b.distance; });
    } else {
        // Batches of the same mesh stay together, near to far inside each,
        // and the big chunked ground goes last: what it hides is then
        // already in the depth buffer and costs no shading.
        std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            const PreparedMesh &x = *a.mesh, &y = *b.mesh;
            const bool xGround = !x.gpu->chunks.empty(), yGround = !y.gpu->chunks.empty();
            if (xGround != yGround) return yGround;
            if (x.renderer->material.lit != y.renderer->material.lit)
                return x.renderer->material.lit;
            if (x.texture.name != y.texture.name) return x.texture.name < y.texture.name;
            // By GL name, not address: the order, and so which of two surfaces
            // at exactly the same depth shows, is the same in every run.
            if (x.gpu->vao != y.gpu->vao) return x.gpu->vao < y.gpu->vao;
            return a.distance < b.distance;
        });
    }
}

void ScenePass::setFrameUniforms(const RenderFrame& frame, const ViewSetup& view) {
    const SkyLook& env = frame.sky;
    const float span = std::max(env.fogEnd - env.fogStart, 1e-3f);
    for (int v = 0; v < kVariants; ++v) {
        const MeshUniforms& u = mesh_[v];
        meshPrograms_[v].use();
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        glUniform1i(u.texture, 0);
        glUniform3fv(u.toLight, 1, glm::value_ptr(frame.toLight));
        glUniform3fv(u.lightColour, 1, glm::value_ptr(frame.lightColour));
        glUniform3fv(u.ambient, 1, glm::value_ptr(frame.ambient));
        glUniform3fv(u.eye, 1, glm::value_ptr(view.eye));
        glUniform3fv(u.fogColour, 1, glm::value_ptr(env.fogColour));
        glUniform3f(u.fog, env.fogStart, 1.f / span, env.fog ? 1.f : 0.f);
        glUniform1i(u.shadowCount, frame.shadowCount);
        glUniform4fv(u.shadows, shaders::kMaxBlobShadows, glm::value_ptr(frame.shadows[0]));
        glUniform2f(u.shadowLook, env.blobShadowStrength,
                    1.f / std::max(env.blobShadowFadeHeight, 1e-3f));
    }
    currentProgram_ = -1;
}

namespace {

// Whether a world box can catch one of the frame's blob shadows: below a
// caster, within its fade height and inside its radius across the ground.
bool underAShadow(const RenderFrame& frame, const Vec3& lo, const Vec3& hi) {
    const float fade = frame.sky.blobShadowFadeHeight;
    for (int i = 0; i < frame.shadowCount; ++i) {
        const Vec4& s = frame.shadows[size_t(i)];
        if (lo.y >= s.y || hi.y <= s.y - fade) continue;
        const float dx = std::max({lo.x - s.x, 0.f, s.x - hi.x});
        const float dz = std::max({lo.z - s.z, 0.f, s.z - hi.z});
        if (dx * dx + dz * dz < s.w * s.w) return true;
    }
    return false;
}

}  // namespace

bool ScenePass::morphs(const PreparedMesh& m) {
    return m.gpu->detailLevels > 1 && !m.renderer->detailDistances.empty() &&
           !m.renderer->material.texture;
}

ScenePass::DetailPlan ScenePass::detailPlan(const PreparedMesh& m, bool morph) {
    DetailPlan plan;
    const std::vector<float>& distances = m.renderer->detailDistances;
    if (morph) plan.levels = std::min(m.gpu->detailLevels, int(distances.size()) + 1);
    // A chunk switches a metre past the distance where it is fully eased,
    // so its border with a finer neighbour is fully eased on both sides; and
    // its own easing starts only past the reach of any finer neighbour.
    constexpr float kMargin = 1.f;
    const float diagonal = m.gpu->chunkDiagonal;
    // Distances out of order or closer than a chunk's reach would let a
    // chunk meet a neighbour two levels coarser, or one still easing: each
    // is kept at least a diagonal and a short band past the one before.
    std::array<float, kDetailLevels> at{};
    for (int level = 0; level + 1 < plan.levels; ++level) {
        const float want = std::max(distances[size_t(level)], 1.f);
        at[size_t(level)] =
            level == 0 ? want : std::max(want, at[size_t(level - 1)] + 1.25f * diagonal + kMargin);
    }
    for (int level = 0; level < kDetailLevels; ++level) {
        plan.ease[size_t(level)] = Vec2(1e30f, 0.f);
        plan.from[size_t(level)] = 1e30f;
        if (level >= plan.levels) continue;
        plan.from[size_t(level)] = level == 0 ? 0.f : at[size_t(level - 1)] + kMargin;
        if (level + 1 >= plan.levels) continue;
        const float end = at[size_t(level)];
        const std::vector<float>& easeFrom = m.renderer->detailEaseFrom;
        float start = size_t(level) < easeFrom.size() ? easeFrom[size_t(level)] : 0.6f * end;
        if (level > 0) start = std::max(start, plan.from[size_t(level)] + diagonal);
        start = std::min(start, end - 1.f);
        plan.ease[size_t(level)] = Vec2(start, 1.f / std::max(end - start, 1e-3f));
    }
    return plan;
}

void ScenePass::useMeshProgram(bool shadowPass, const PreparedMesh& m, bool morph) {
    const int v = variant(shadowPass, m.renderer->material.texture != nullptr, morph);
    if (v != currentProgram_) {
        meshPrograms_[v].use();
        currentProgram_ = v;
    }
    glUniform1i(mesh_[v].lit, m.renderer->material.lit ? 1 : 0);
    glUniform1f(mesh_[v].flipV, m.texture.rowsBottomUp ? 1.f : 0.f);
}

void ScenePass::drawItems(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                          GLuint sampler, FrameStats& stats, bool fitShadows) {
    if (items_.empty()) return;
    instances_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) fillInstance(*items_[i].mesh, instances_[i]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances_.size() * sizeof(MeshInstance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes * 2, size_t(64 * 1024));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());

    setFrameUniforms(frame, view);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);
    receivers_.clear();
    for (size_t i = 0; i < items_.size();) {
        const PreparedMesh& first = *items_[i].mesh;
        size_t end = i + 1;
        if (first.gpu->chunks.empty())
            while (end < items_.size() && sameBatch(*items_[end].mesh, first)) ++end;
        const Material& mat = first.renderer->material;
        applyBlend(mat.blend);
        glBindTexture(GL_TEXTURE_2D, first.texture.name);
        glBindVertexArray(first.gpu->vao);
        cache.bindInstances(*first.gpu, i);
        Receiver receiver{&first, i, end, {}, {}};
        if (first.gpu->chunks.empty()) {
            useMeshProgram(false, first);
            glDrawElementsInstanced(GL_TRIANGLES, first.gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(end - i));
            ++stats.drawCalls;
            stats.meshTriangles += first.gpu->indexCount / 3 * int(end - i);
            for (size_t k = i; k < end && mat.lit; ++k) {
                const PreparedMesh& item = *items_[k].mesh;
                if (!underAShadow(frame, item.boundsMin, item.boundsMax)) continue;
                receiver.lo = glm::min(receiver.lo, item.boundsMin);
                receiver.hi = glm::max(receiver.hi, item.boundsMax);
            }
            const bool shadowed = receiver.lo.x <= receiver.hi.x;
            if (shadowed && mat.blend == BlendMode::opaque) receivers_.push_back(receiver);
        } else {
            drawChunks(frame, first, view, stats, receiver);
            const bool any = std::any_of(receiver.counts.begin(), receiver.counts.end(),
                                         [](const auto& c) { return !c.empty(); });
            if (any && mat.blend == BlendMode::opaque) receivers_.push_back(std::move(receiver));
        }
        stats.meshesDrawn += int(end - i);
        i = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    drawShadows(frame, view, cache, stats, fitShadows);
}

namespace {

// Where on the screen (window pixels, x0 y0 x1 y1) the frame's blob shadows
// can fall on what lies inside a world box: the boxes under each caster,
// cut to that box, projected. Empty when none is in view.
Vec4 shadowRect(const RenderFrame& frame, const ViewSetup& view, const GLint viewport[4],
                const Vec3& within0, const Vec3& within1) {
    Vec2 lo(1e9f), hi(-1e9f);
    const float fade = frame.sky.blobShadowFadeHeight;
    for (int i = 0; i < frame.shadowCount; ++i) {
        const Vec4& s = frame.shadows[size_t(i)];
        // A mesh far below a caster (the ground under a hovering helicopter)
        // takes only a thin slab of its reach, a flat lake a flat square.
        const Vec3 reach0 = glm::max(Vec3(s.x - s.w, s.y - fade, s.z - s.w), within0);
        const Vec3 reach1 = glm::min(Vec3(s.x + s.w, s.y, s.z + s.w), within1);
        if (reach0.x > reach1.x || reach0.y > reach1.y || reach0.z > reach1.z) continue;
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner((k & 1) ? reach1.x : reach0.x, (k & 2) ? reach1.y : reach0.y,
                              (k & 4) ? reach1.z : reach0.z);
            const Vec4 clip = view.viewProjection * Vec4(corner, 1.f);
            // A corner behind the eye: the box may cover any part of the view.
            if (clip.w <= 1e-3f)
                return Vec4(float(viewport[0]), float(viewport[1]),
                            float(viewport[0] + viewport[2]), float(viewport[1] + viewport[3]));
            const Vec2 ndc = Vec2(clip) / clip.w;
            lo = glm::min(lo, ndc);
            hi = glm::max(hi, ndc);
        }
    }
    lo = glm::clamp(lo, Vec2(-1.f), Vec2(1.f));
    hi = glm::clamp(hi, Vec2(-1.f), Vec2(1.f));
    if (hi.x <= lo.x || hi.y <= lo.y) return Vec4(0.f);
    const Vec2 origin = Vec2(float(viewport[0]), float(viewport[1]));
    const Vec2 size = Vec2(float(viewport[2]), float(viewport[3]));
    const Vec2 a = origin + (lo * 0.5f + 0.5f) * size, b = origin + (hi * 0.5f + 0.5f) * size;
    return Vec4(std::floor(a.x) - 1.f, std::floor(a.y) - 1.f, std::ceil(b.x) + 1.f,
                std::ceil(b.y) + 1.f);
}

}  // namespace

// Blob shadows darken what is already drawn: the meshes under a caster are
// drawn once more, only inside the shadows' rectangle on the screen, with a
// program that works out the shade and multiplies it onto the picture. The
// whole view then shades with the plain program, and only the few pixels
// near a shadow pay for the shadow's sums.
void ScenePass::drawShadows(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                            FrameStats& stats, bool fit) {
    if (receivers_.empty()) return;
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Vec3 everywhere0(-1e30f), everywhere1(1e30f);
    const Vec4 all = shadowRect(frame, view, viewport, everywhere0, everywhere1);
    if (all.z <= all.x || all.w <= all.y) return;
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -1.f);
    for (const Receiver& r : receivers_) {
        // Pixels of the mesh outside its own rectangle take no shade.
        const Vec4 rect = fit ? shadowRect(frame, view, viewport, r.lo, r.hi) : all;
        if (rect.z <= rect.x || rect.w <= rect.y) continue;
        glScissor(GLint(rect.x), GLint(rect.y), GLsizei(rect.z - rect.x), GLsizei(rect.w - rect.y));
        glBindVertexArray(r.mesh->gpu->vao);
        cache.bindInstances(*r.mesh->gpu, r.first);
        if (!r.chunked()) {
            useMeshProgram(true, *r.mesh);
            glDrawElementsInstanced(GL_TRIANGLES, r.mesh->gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(r.end - r.first));
            ++stats.drawCalls;
            stats.meshTriangles += r.mesh->gpu->indexCount / 3 * int(r.end - r.first);
            continue;
        }
        // The same levels and easing as the chunks were drawn with, so the
        // shade lands on the same depths.
        const bool morph = morphs(*r.mesh);
        const DetailPlan plan = detailPlan(*r.mesh, morph);
        useMeshProgram(true, *r.mesh, morph);
        for (int level = 0; level < kDetailLevels; ++level) {
            const auto& counts = r.counts[size_t(level)];
            if (counts.empty()) continue;
            if (morph) glUniform2fv(mesh_[currentProgram_].morph, 1, &plan.ease[size_t(level)].x);
            glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT,
                                r.offsets[size_t(level)].data(), GLsizei(counts.size()));
            countRuns(counts, stats);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

namespace {

// How far a world box is from a point (0 inside it).
float distanceToBox(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), Vec3(0.f)));
}

}  // namespace

// The chunks in view in one multi-draw per level of detail; those under a
// shadow are noted for the shadow pass.
void ScenePass::drawChunks(const RenderFrame& frame, const PreparedMesh& m, const ViewSetup& view,
                           FrameStats& stats, Receiver& shadowed) {
    const Frustum frustum(view.viewProjection);
    const bool morph = morphs(m);
    const DetailPlan plan = detailPlan(m, morph);
    for (auto& c : levelCounts_) c.clear();
    for (auto& o : levelOffsets_) o.clear();
    const std::vector<MeshChunk>& chunks = m.gpu->chunks;
    // What the mesh hides under something opaque shows to an eye below it.
    const bool underHiding = (glm::inverse(m.model) * Vec4(view.eye, 1.f)).y < m.gpu->hiddenFrom;
    // Each chunk's level, -1 out of view: a seam with a neighbour out of
    // view lies out of view too.
    chunkLevels_.assign(chunks.size(), -1);
    chunkBoxes_.resize(chunks.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
        Vec3& lo = chunkBoxes_[i].first;
        Vec3& hi = chunkBoxes_[i].second;
        transformBounds(m.model, chunks[i].boundsMin, chunks[i].boundsMax, lo, hi);
        if (!frustum.intersects(lo, hi)) continue;
        int level = 0;
        if (plan.levels > 1) {
            const float distance = distanceToBox(view.eye, lo, hi);
            while (level + 1 < plan.levels && distance >= plan.from[size_t(level + 1)]) ++level;
        }
        chunkLevels_[i] = level;
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
        const int level = chunkLevels_[i];
        if (level < 0) continue;
        const MeshChunk& c = chunks[i];
        const bool shadow = m.renderer->material.lit &&
                            underAShadow(frame, chunkBoxes_[i].first, chunkBoxes_[i].second);
        if (shadow) {
            shadowed.lo = glm::min(shadowed.lo, chunkBoxes_[i].first);
            shadowed.hi = glm::max(shadowed.hi, chunkBoxes_[i].second);
        }
        auto add = [&](const ChunkRun& run) {
            if (run.count == 0) return;
            const void* offset = reinterpret_cast<const void*>(run.byteOffset);
            levelCounts_[size_t(level)].push_back(run.count);
            levelOffsets_[size_t(level)].push_back(offset);
            if (shadow) {
                shadowed.counts[size_t(level)].push_back(run.count);
                shadowed.offsets[size_t(level)].push_back(offset);
            }
        };
        add(c.levels[size_t(level)]);
        if (underHiding) add(c.hidden[size_t(level)]);
        ++stats.chunksDrawn;
        for (size_t side = 0; side < 4; ++side) {
            const int n = c.neighbours[side];
            if (n >= 0 && chunkLevels_[size_t(n)] > level) add(c.seams[size_t(level)][side]);
        }
    }
    useMeshProgram(false, m, morph);
    for (int level = 0; level < kDetailLevels; ++level) {
        const auto& counts = levelCounts_[size_t(level)];
        if (counts.empty()) continue;
        if (morph) glUniform2fv(mesh_[currentProgram_].morph, 1, &plan.ease[size_t(level)].x);
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT,
                            levelOffsets_[size_t(level)].data(), GLsizei(counts.size()));
        countRuns(counts, stats);
    }
}

void ScenePass::drawOpaque(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                           GLuint sampler, FrameStats& stats, OpaqueParts parts) {
    collect(frame, view, false, parts, stats);
    drawItems(frame, view, cache, sampler, stats, parts.fitShadows);
}

void ScenePass::drawBlended(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                            GLuint sampler, FrameStats& stats) {
    collect(frame, view, true, {}, stats);
    drawItems(frame, view, cache, sampler, stats);
}

namespace {

// The sky's elevation (sine of the angle above the horizon) seen through a
// point of the screen.
float elevationAt(const Mat4& inverse, const Vec3& eye, float x, float y) {
    const Vec4 far = inverse * Vec4(x, y, 1.f, 1.f);
    const Vec3 ray = Vec3(far) / far.w - eye;
    return ray.y / std::max(glm::length(ray), 1e-6f);
}

// The lowest screen row (normalised y) at or above which the view looks
// above the horizon, across the whole width; 1 when none does. The horizon
// is a straight line on the screen, so its two ends bound it.
float horizonRow(const Mat4& inverse, const Vec3& eye) {
    float lowest = 1.f;
    for (float x : {-1.f, 1.f}) {
        if (elevationAt(inverse, eye, x, -1.f) >= 0.f) return -1.f;
        if (elevationAt(inverse, eye, x, 1.f) < 0.f) continue;
        float below = -1.f, above = 1.f;
        for (int i = 0; i < 20; ++i) {
            const float mid = 0.5f * (below + above);
            (elevationAt(inverse, eye, x, mid) >= 0.f ? above : below) = mid;
        }
        lowest = std::min(lowest, below);
    }
    return lowest;
}

}  // namespace

void ScenePass::drawSky(const RenderFrame& frame, const ViewSetup& view) {
    const SkyLook& env = frame.sky;
    const Mat4 inverse = glm::inverse(view.viewProjection);
    float bottom = -1.f;
    // Upright views only: rolled past level, the screen's rows no longer
    // climb with the sky.
    if (env.groundToHorizon && view.up.y > 0.2f) {
        bottom = horizonRow(inverse, view.eye);
        if (bottom >= 1.f) return;  // looking down: ground fills the view
        bottom = std::max(bottom - 0.02f, -1.f);
    }
    skyProgram_.use();
    glUniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(sky_.top, 1, glm::value_ptr(env.top));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(env.horizon));
    glUniform3fv(sky_.bottom, 1, glm::value_ptr(env.bottom));
    glUniform2f(sky_.rows, bottom, 1.f);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace ember
