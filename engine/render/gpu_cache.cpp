/*
 * Keeps GL copies of meshes, textures and render targets in step with their sources. Meshes and
 * textures carry a note of their slot: a matching note and revision return the stored copy, a
 * newer revision uploads into the same slot, and an unknown source takes a free one. Render
 * targets are searched by key instead, and large meshes are cut into chunks on upload. Slots hold
 * weak references, so copies of dead sources stay until sweep or the destructor runs. Both need
 * the GL context current, as do the lookups.
 */
#include "engine/render/gpu_cache.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/render/grid_chunks.h"

namespace ember {

namespace {

GLuint makeTexel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GLuint name = 0;
    const uint8_t texel[4] = {r, g, b, a};
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return name;
}

// Rounds to the nearest step instead of down: 0.5 gives 127.5 + 0.5, stored as 128.
uint8_t toByte(float v) {
    return uint8_t(clamp01(v) * 255.f + 0.5f);
}

// What one vertex is on the GPU: the mesh's vertex and its colour as bytes.
std::vector<GpuVertex> gpuVertices(const Mesh& mesh) {
    std::vector<GpuVertex> out(mesh.vertices.size());
    // Colours count when there is exactly one per vertex; with any other number the whole mesh is
    // white.
    const bool coloured = mesh.colours.size() == mesh.vertices.size();
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].vertex = mesh.vertices[i];
        const Vec4 c = coloured ? mesh.colours[i] : Vec4(1.f);
        out[i].rgba[0] = toByte(c.r);
        out[i].rgba[1] = toByte(c.g);
        out[i].rgba[2] = toByte(c.b);
        out[i].rgba[3] = toByte(c.a);
    }
    return out;
}

// Triangles sorted into a grid over the mesh's ground plane. Each chunk gets
// its own run of vertices (shared edges are copied): a software rasteriser
// shades every vertex between a draw's lowest and highest index, so a chunk
// that indexed into the whole mesh would pay for far more than it shows.
std::vector<MeshChunk> buildChunks(const Mesh& mesh, const std::vector<GpuVertex>& all,
                                   std::vector<GpuVertex>& vertices,
                                   std::vector<uint32_t>& indices) {
    const int grid = 8;
    // The floor keeps the divisions below away from zero when a mesh has no extent along an axis.
    const Vec3 lo = mesh.boundsMin, size = glm::max(mesh.boundsMax - mesh.boundsMin, Vec3(1e-6f));
    std::vector<std::vector<uint32_t>> cells(size_t(grid * grid));
    // Whole triangles; one or two leftover indices are dropped. The indices are used unchecked
    // from here on, so upload tests their range first.
    const size_t triangles = mesh.indices.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* tri = &mesh.indices[t * 3];
        const Vec3 centre = (mesh.vertices[tri[0]].position + mesh.vertices[tri[1]].position +
                             mesh.vertices[tri[2]].position) /
                            3.f;
        // A triangle goes to the cell of its centre, so each lands in one chunk. With lo.x 0 and
        // size.x 100, a centre at 55 gives 4.4, cell 4; one at 100 gives 8, clamped to 7.
        const int cx = std::clamp(int((centre.x - lo.x) / size.x * grid), 0, grid - 1);
        const int cz = std::clamp(int((centre.z - lo.z) / size.z * grid), 0, grid - 1);
        cells[size_t(cz * grid + cx)].insert(cells[size_t(cz * grid + cx)].end(), tri, tri + 3);
    }
    std::vector<MeshChunk> chunks;
    // Where each source vertex was last copied to. It is shared by all cells without a reset,
    // because entries below a chunk's first vertex are known to be stale.
    std::vector<uint32_t> remap(mesh.vertices.size(), UINT32_MAX);
    vertices.clear();
    indices.clear();
    indices.reserve(mesh.indices.size());
    for (const auto& cell : cells) {
        if (cell.empty()) continue;
        const uint32_t first = uint32_t(vertices.size());
        // The byte offset is taken before this cell's indices are appended. The bounds start at
        // one of its own vertices, so they grow to fit the chunk and nothing else.
        MeshChunk c{GLsizei(cell.size()), indices.size() * sizeof(uint32_t),
                    mesh.vertices[cell[0]].position, mesh.vertices[cell[0]].position};
        for (uint32_t i : cell) {
            // With first at 500, an entry of 120 belongs to an earlier chunk and the vertex is
            // copied again; an entry of 510 is this chunk's own copy and is reused.
            if (remap[i] == UINT32_MAX || remap[i] < first) {
                remap[i] = uint32_t(vertices.size());
                vertices.push_back(all[i]);
            }
            indices.push_back(remap[i]);
            c.boundsMin = glm::min(c.boundsMin, mesh.vertices[i].position);
            c.boundsMax = glm::max(c.boundsMax, mesh.vertices[i].position);
        }
        // These chunks have a single level of detail; the coarser levels keep a count of 0.
        c.levels[0] = {c.count, c.byteOffset};
        chunks.push_back(c);
    }
    return chunks;
}

}  // namespace

// The owner number is stamped on sources next to their handle, so a note left by a cache with a
// different number is not mistaken for this one's. The instance buffer is borrowed: the destructor
// leaves it alone.
GpuCache::GpuCache(uint32_t owner, GLuint instanceBuffer)
    : owner_(owner), instanceBuffer_(instanceBuffer) {
    white_ = makeTexel(255, 255, 255, 255);
    clear_ = makeTexel(0, 0, 0, 0);
}

GpuCache::~GpuCache() {
    for (auto& m : meshes_) freeMesh(*m);
    for (auto& t : textures_)
        if (t.name) glDeleteTextures(1, &t.name);
    for (auto& t : targets_) freeStorage(t);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &clear_);
}

// Slots are allocated one by one, so a returned pointer stays put while the list grows. Its
// contents are reset by sweep once the source is gone.
const GpuMesh* GpuCache::mesh(const std::shared_ptr<const Mesh>& source) {
    if (!source || source->indices.empty() || source->vertices.empty()) return nullptr;
    const Mesh* m = source.get();
    GpuMesh* slot = nullptr;
    // A handle is the slot's index plus one, leaving 0 for none. The key is compared too, so a
    // note pointing at another mesh's slot is rejected and the mesh gets a slot of its own.
    if (m->gpuOwner == owner_ && m->gpuHandle > 0 && m->gpuHandle <= meshes_.size() &&
        meshes_[m->gpuHandle - 1]->key == m) {
        slot = meshes_[m->gpuHandle - 1].get();
        if (m->gpuRevision == m->revision) return slot;
    } else {
        auto it = std::find_if(meshes_.begin(), meshes_.end(),
                               [](const std::unique_ptr<GpuMesh>& s) { return s->key == nullptr; });
        if (it == meshes_.end()) {
            meshes_.push_back(std::make_unique<GpuMesh>());
            it = meshes_.end() - 1;
        }
        slot = it->get();
        slot->key = m;
        slot->source = source;
        m->gpuOwner = owner_;
        m->gpuHandle = uint32_t(it - meshes_.begin()) + 1;
    }
    // Reached by new and by changed meshes. A changed one keeps its slot, handle and GL names, and
    // just the contents are replaced.
    upload(*slot, *m);
    m->gpuRevision = m->revision;
    return slot;
}

// Fills the slot from the mesh and records its whole attribute layout in the vertex array. The GL
// names are made once; later uploads reuse them, so every piece of state that depends on the mesh
// has to be set again here.
void GpuCache::upload(GpuMesh& slot, const Mesh& mesh) {
    if (!slot.vao) {
        glGenVertexArrays(1, &slot.vao);
        glGenBuffers(1, &slot.vertexBuffer);
        glGenBuffers(1, &slot.indexBuffer);
    }
    // Indices out of range would read past the vertex buffer.
    const uint32_t limit = uint32_t(mesh.vertices.size());
    const bool valid = std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                   [&](uint32_t i) { return i < limit; });
    std::vector<GpuVertex> vertices = gpuVertices(mesh), chunkVertices;
    std::vector<GpuGridVertex> gridVertices;
    std::vector<uint32_t> indices;
    slot.chunks.clear();
    slot.detailLevels = 1;
    slot.chunkDiagonal = 0.f;
    slot.hiddenFrom = mesh.gridHiddenFrom;
    bool grid = false;
    // An invalid mesh carries on with an empty index list, so its index count ends as 0. The
    // caller still records the revision, which keeps the error from being logged again until the
    // mesh changes.
    if (!valid) {
        logError("mesh: an index points past its ", limit, " vertices; not drawn");
    } else if (mesh.indices.size() / 3 > size_t(kChunkTriangles)) {
        // More than 8192 triangles are needed: a mesh of exactly 8192 stays whole. Height grids
        // are tried first, as they gain levels of detail.
        grid = buildGridChunks(mesh, vertices, gridVertices, indices, slot.chunks,
                               slot.detailLevels, slot.chunkDiagonal);
        if (!grid) {
            indices.clear();
            slot.chunks.clear();
            slot.detailLevels = 1;
            slot.chunks = buildChunks(mesh, vertices, chunkVertices, indices);
            // The new indices count in the chunks' own vertex order, so those vertices must be the
            // ones uploaded.
            vertices.swap(chunkVertices);
        }
    } else {
        // Cuts an incomplete last triangle: 8 indices become 6.
        indices.assign(mesh.indices.begin(),
                       mesh.indices.end() - ptrdiff_t(mesh.indices.size() % 3));
    }

    glBindVertexArray(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vertexBuffer);
    if (grid)
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gridVertices.size() * sizeof(GpuGridVertex)),
                     gridVertices.data(), GL_STATIC_DRAW);
    else
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex)),
                     vertices.data(), GL_STATIC_DRAW);
    // The stride is all that differs for the shared attributes: GpuGridVertex starts with a
    // GpuVertex, so the same offsets hold in both layouts.
    const GLsizei stride = grid ? sizeof(GpuGridVertex) : sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)(offsetof(GpuVertex, vertex) + offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)(offsetof(GpuVertex, vertex) + offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          (void*)(offsetof(GpuVertex, vertex) + offsetof(Vertex, uv)));
    glEnableVertexAttribArray(12);
    glVertexAttribPointer(12, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(GpuVertex, rgba));
    if (grid) {
        glEnableVertexAttribArray(13);
        glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(GpuGridVertex, morph));
        glEnableVertexAttribArray(14);
        glVertexAttribPointer(14, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              (void*)offsetof(GpuGridVertex, morphRgba));
    } else {
        // The vertex array may have held a grid before; left enabled, these two would go on
        // reading with the old layout.
        glDisableVertexAttribArray(13);
        glDisableVertexAttribArray(14);
    }

    // The vertex array remembers this binding, so it has to happen while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    slot.indexCount = GLsizei(indices.size());
    slot.boundsMin = mesh.boundsMin;
    slot.boundsMax = mesh.boundsMax;

    // Attribute pointers take the buffer bound at the time they are set, so the instance buffer
    // must replace the vertex buffer first. A divisor of 1 advances these attributes once per
    // instance.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint loc = 3; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    bindInstances(0);
    slot.boundFirst = 0;
    glBindVertexArray(0);
}

// The note of the first instance is kept per mesh because the pointers are vertex array state. It
// is true only if the mesh's own array is bound during this call.
void GpuCache::bindInstances(const GpuMesh& mesh, size_t first) const {
    if (skipSameInstances && mesh.boundFirst == first) return;
    mesh.boundFirst = first;
    bindInstances(first);
}

// The starting instance is folded into the pointers. An instance is 32 floats, 128 bytes, so for
// first = 2 the base is 256 and the model matrix's third column, location 5, reads from 288.
// Matrices take one location per column.
void GpuCache::bindInstances(size_t first) const {
    const size_t base = first * sizeof(MeshInstance);
    const GLsizei stride = sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(MeshInstance, model) + c * 16));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(MeshInstance, normal) + c * 12));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(MeshInstance, colour)));
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(MeshInstance, emissive)));
}

// Resets the slot in place instead of erasing it, since handles are positions in the list. The
// null key marks it free for the next new mesh.
void GpuCache::freeMesh(GpuMesh& slot) {
    if (slot.vao) glDeleteVertexArrays(1, &slot.vao);
    if (slot.vertexBuffer) glDeleteBuffers(1, &slot.vertexBuffer);
    if (slot.indexBuffer) glDeleteBuffers(1, &slot.indexBuffer);
    slot = GpuMesh{};
}

GpuTexture GpuCache::texture(const std::shared_ptr<const Texture>& source) {
    if (!source) return {white_, false, false};
    const Texture* t = source.get();
    // A texture backed by a render target has no slot here; it borrows the target's colour
    // texture, and the last flag tells the caller its rows run bottom up.
    if (t->renderTarget) {
        TargetSlot* target = findTarget(t->renderTarget);
        if (!target || !target->colour) return {clear_, false, false};
        return {target->colour, false, true};
    }
    TextureSlot* slot = nullptr;
    if (t->gpuOwner == owner_ && t->gpuHandle > 0 && t->gpuHandle <= textures_.size() &&
        textures_[t->gpuHandle - 1].key == t) {
        slot = &textures_[t->gpuHandle - 1];
        if (t->gpuVersion == t->version()) return {slot->name, true, false};
    } else {
        auto it = std::find_if(textures_.begin(), textures_.end(),
                               [](const TextureSlot& s) { return s.key == nullptr; });
        // Inserting may move the slots, so the pointer is taken afterwards and is not kept beyond
        // this call.
        if (it == textures_.end()) it = textures_.insert(textures_.end(), TextureSlot{});
        slot = &*it;
        slot->key = t;
        slot->source = source;
        glGenTextures(1, &slot->name);
        t->gpuOwner = owner_;
        t->gpuHandle = uint32_t(it - textures_.begin()) + 1;
    }
    uploadPixels(slot->name, *t);
    t->gpuVersion = t->version();
    return {slot->name, true, false};
}

void GpuCache::uploadPixels(GLuint name, const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A texture without area still gets valid storage, one clear texel, so its name can be bound
    // like any other.
    const bool empty = texture.width() <= 0 || texture.height() <= 0;
    const uint8_t blank[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, empty ? 1 : texture.width(),
                 empty ? 1 : texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 empty ? blank : texture.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
}

// Expired slots are passed over because a new render texture may be allocated at a dead one's
// address.
GpuCache::TargetSlot* GpuCache::findTarget(const void* key) {
    for (auto& t : targets_)
        if (t.key == key && !t.source.expired()) return &t;
    return nullptr;
}

GpuTarget GpuCache::target(const std::shared_ptr<RenderTexture>& target) {
    TargetSlot* slot = findTarget(target.get());
    if (!slot) {
        targets_.push_back(TargetSlot{});
        slot = &targets_.back();
        slot->key = target.get();
        slot->source = target;
    }
    // Storage is missing for a new slot or after a release, and outdated when the revision moved
    // on. The old storage goes first, while its names are still in the slot.
    if (!slot->framebuffer || slot->revision != target->revision()) {
        freeStorage(*slot);
        makeStorage(*slot, *target);
    }
    return {slot->framebuffer, slot->width, slot->height};
}

// Leaves the new framebuffer bound, so the caller has to bind the one it means to draw to. An
// incomplete framebuffer is logged and its names are kept.
void GpuCache::makeStorage(TargetSlot& slot, const RenderTexture& target) {
    slot.width = target.width();
    slot.height = target.height();
    slot.revision = target.revision();
    glGenTextures(1, &slot.colour);
    glBindTexture(GL_TEXTURE_2D, slot.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, slot.width, slot.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // Just one level exists, so sampling with a mipmapping filter, GL's default, would find the
    // texture incomplete without this limit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenRenderbuffers(1, &slot.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, slot.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, slot.width, slot.height);
    glGenFramebuffers(1, &slot.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, slot.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, slot.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logError("render texture ", slot.width, "x", slot.height, ": framebuffer incomplete");
    // The names are mirrored on the render texture itself; freeStorage zeroes them there again, so
    // it does not go on naming deleted objects.
    target.gpuOwner = owner_;
    target.framebuffer = slot.framebuffer;
    target.colour = slot.colour;
    target.depth = slot.depth;
    target.gpuRevision = slot.revision;
}

void GpuCache::freeStorage(TargetSlot& slot) {
    if (slot.framebuffer) glDeleteFramebuffers(1, &slot.framebuffer);
    if (slot.colour) glDeleteTextures(1, &slot.colour);
    if (slot.depth) glDeleteRenderbuffers(1, &slot.depth);
    slot.framebuffer = slot.colour = slot.depth = 0;
    if (auto rt = slot.source.lock()) rt->framebuffer = rt->colour = rt->depth = 0;
}

// Meshes and textures are emptied in place to keep the other handles valid. The key test skips
// free slots, whose empty weak references also count as expired.
void GpuCache::sweep() {
    for (auto& m : meshes_)
        if (m->key && m->source.expired()) freeMesh(*m);
    for (auto& t : textures_) {
        if (t.key && t.source.expired()) {
            glDeleteTextures(1, &t.name);
            t = TextureSlot{};
        }
    }
    for (auto& t : targets_) {
        auto rt = t.source.lock();
        // A live target whose revision changed loses its storage here and gets new storage at its
        // next use.
        if (!rt || rt->revision() != t.revision) freeStorage(t);
    }
    // Targets are found by search, not by position, so their slots can be erased. This must follow
    // the loop above: the slot holds the names needed to delete the storage.
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const TargetSlot& t) { return t.source.expired(); }),
                   targets_.end());
}

// Free slots stay in the list, so its size would count too many.
size_t GpuCache::meshCount() const {
    return size_t(
        std::count_if(meshes_.begin(), meshes_.end(),
                      [](const std::unique_ptr<GpuMesh>& m) { return m->key != nullptr; }));
}

size_t GpuCache::textureCount() const {
    return size_t(std::count_if(textures_.begin(), textures_.end(),
                                [](const TextureSlot& t) { return t.key != nullptr; }));
}

}  // namespace ember
