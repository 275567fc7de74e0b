#include "engine/render/scene_pass.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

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
        if (v & 2) defines += "#define BLOB_SHADOWS 1\n";
        if (v & 1) defines += "#define TEXTURED 1\n";
        vertex.insert(vertex.find(version) + version.size(), defines);
        fragment.insert(fragment.find(version) + version.size(), defines);
        if (!meshPrograms_[v].build("mesh", vertex.c_str(), fragment.c_str(), error)) return false;
        const GlProgram& p = meshPrograms_[v];
        mesh_[v] = {p.uniform("uViewProj"),  p.uniform("uFlipV"),       p.uniform("uTexture"),
                    p.uniform("uLit"),       p.uniform("uToLight"),     p.uniform("uLightColour"),
                    p.uniform("uAmbient"),   p.uniform("uEye"),         p.uniform("uFogColour"),
                    p.uniform("uFog"),       p.uniform("uShadowCount"), p.uniform("uShadows"),
                    p.uniform("uShadowLook")};
    }
    if (!skyProgram_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    const GlProgram& s = skyProgram_;
    sky_ = {s.uniform("uInverseViewProj"), s.uniform("uEye"),    s.uniform("uTop"),
            s.uniform("uHorizon"),         s.uniform("uBottom"), s.uniform("uGrid")};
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
            if (x.gpu != y.gpu) return x.gpu < y.gpu;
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

void ScenePass::useMeshProgram(bool shadowed, const PreparedMesh& m) {
    const int v = variant(shadowed, m.renderer->material.texture != nullptr);
    if (v != currentProgram_) {
        meshPrograms_[v].use();
        currentProgram_ = v;
    }
    glUniform1i(mesh_[v].lit, m.renderer->material.lit ? 1 : 0);
    glUniform1f(mesh_[v].flipV, m.texture.rowsBottomUp ? 1.f : 0.f);
}

void ScenePass::drawItems(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                          GLuint sampler, FrameStats& stats) {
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
    for (size_t i = 0; i < items_.size();) {
        const PreparedMesh& first = *items_[i].mesh;
        size_t end = i + 1;
        if (first.gpu->chunks.empty())
            while (end < items_.size() && sameBatch(*items_[end].mesh, first)) ++end;
        const Material& mat = first.renderer->material;
        applyBlend(mat.blend);
        glBindTexture(GL_TEXTURE_2D, first.texture.name);
        glBindVertexArray(first.gpu->vao);
        cache.bindInstances(i);
        if (first.gpu->chunks.empty()) {
            bool shadowed = false;
            for (size_t k = i; k < end && !shadowed && mat.lit; ++k)
                shadowed =
                    underAShadow(frame, items_[k].mesh->boundsMin, items_[k].mesh->boundsMax);
            useMeshProgram(shadowed, first);
            glDrawElementsInstanced(GL_TRIANGLES, first.gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(end - i));
            ++stats.drawCalls;
        } else {
            drawChunks(frame, first, view, stats);
        }
        stats.meshesDrawn += int(end - i);
        i = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The chunks in view, in two multi-draws: those under a shadow with the
// shadowed program, the rest (nearly all) with the plain one.
void ScenePass::drawChunks(const RenderFrame& frame, const PreparedMesh& m, const ViewSetup& view,
                           FrameStats& stats) {
    const Frustum frustum(view.viewProjection);
    for (int under : {0, 1}) {
        chunkCounts_[under].clear();
        chunkOffsets_[under].clear();
    }
    for (const MeshChunk& c : m.gpu->chunks) {
        Vec3 lo, hi;
        transformBounds(m.model, c.boundsMin, c.boundsMax, lo, hi);
        if (!frustum.intersects(lo, hi)) continue;
        const int under = m.renderer->material.lit && underAShadow(frame, lo, hi) ? 1 : 0;
        chunkCounts_[under].push_back(c.count);
        chunkOffsets_[under].push_back(reinterpret_cast<const void*>(c.byteOffset));
    }
    for (int under : {0, 1}) {
        if (chunkCounts_[under].empty()) continue;
        useMeshProgram(under == 1, m);
        glMultiDrawElements(GL_TRIANGLES, chunkCounts_[under].data(), GL_UNSIGNED_INT,
                            chunkOffsets_[under].data(), GLsizei(chunkCounts_[under].size()));
        stats.chunksDrawn += int(chunkCounts_[under].size());
        ++stats.drawCalls;
    }
}

void ScenePass::drawOpaque(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                           GLuint sampler, FrameStats& stats, OpaqueParts parts) {
    collect(frame, view, false, parts, stats);
    drawItems(frame, view, cache, sampler, stats);
}

void ScenePass::drawBlended(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                            GLuint sampler, FrameStats& stats) {
    collect(frame, view, true, {}, stats);
    drawItems(frame, view, cache, sampler, stats);
}

void ScenePass::drawSky(const RenderFrame& frame, const ViewSetup& view) {
    const SkyLook& env = frame.sky;
    skyProgram_.use();
    const Mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(sky_.top, 1, glm::value_ptr(env.top));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(env.horizon));
    glUniform3fv(sky_.bottom, 1, glm::value_ptr(env.bottom));
    glUniform2i(sky_.grid, shaders::kSkyColumns, shaders::kSkyRows);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, shaders::kSkyColumns * shaders::kSkyRows * 6);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace ember
