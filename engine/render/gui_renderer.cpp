/*
 * Turns the queued 2D commands into one list of vertices and a list of batches, then uploads and
 * draws them in a single pass. draw() sends commands through addQuad, addImage or addTriangles,
 * which fill slots of four vertices and extend the last batch or open a new one. As the slots
 * share one shape, a single index buffer serves all batches. start() has to succeed before draw(),
 * with the GL context current for both.
 */
#include "engine/render/gui_renderer.h"

#include <algorithm>

#include "engine/render/shaders.h"

namespace ember {

namespace {

uint8_t toByte(float v) {
    return uint8_t(clamp01(v) * 255.f + 0.5f);
}

}  // namespace

GuiRenderer::~GuiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
}

bool GuiRenderer::start(std::shared_ptr<const Font> font, std::string* error) {
    font_ = std::move(font);
    if (!font_) {
        if (error) *error = "no UI font";
        return false;
    }
    if (!program_.build("gui", shaders::kGuiVertex, shaders::kGuiFragment, error)) return false;
    screen_ = program_.uniform("uScreen");
    texture_ = program_.uniform("uTexture");
    if (!flatProgram_.build("gui flat", shaders::kGuiVertex, shaders::kGuiFlatFragment, error))
        return false;
    flatScreen_ = flatProgram_.uniform("uScreen");
    // While bound, a sampler object overrides the texture's own filter and wrap settings, so one
    // texture can be drawn both ways without changing it.
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Coverage in one channel, read as white with that coverage as alpha.
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are one byte a texel with no padding; under the default alignment of 4, a 510
    // wide atlas would be read as if its rows were 512 apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->atlasWidth(), font_->atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_->atlas().data());
    // There is just this one level. Without the limit, a sampler that uses mipmaps would find the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex),
                          (void*)offsetof(GuiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex),
                          (void*)offsetof(GuiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GuiVertex),
                          (void*)offsetof(GuiVertex, rgba));
    // This binding is recorded in the vertex array, so it has to happen while vao_ is bound;
    // ensureIndices relies on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
    ensureIndices(1024);
    return true;
}

// Grows at least twofold, so slow growth does not mean a rebuild each frame: from 1024, asking for
// 1500 gives 2048 and asking for 5000 gives 5000. The contents depend on the slot number alone
// (slot 2 is 8, 9, 10, 8, 10, 11), so they stay good until the next growth.
void GuiRenderer::ensureIndices(size_t quads) {
    if (quads <= indexQuads_) return;
    indexQuads_ = std::max(quads, indexQuads_ * 2);
    std::vector<uint32_t> indices(indexQuads_ * 6);
    for (uint32_t q = 0; q < indexQuads_; ++q) {
        const uint32_t v = q * 4;
        const uint32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy(quad, quad + 6, indices.begin() + ptrdiff_t(q * 6));
    }
    glBindVertexArray(vao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// r is a corner and a size, uv two opposite corners: r (10, 20, 30, 40) covers (10, 20) to (40,
// 60). Corners go round the quad in the order the index pattern expects.
void GuiRenderer::addQuad(const Vec4& r, const Vec4& uv, const Vec4& colour, GLuint texture,
                          bool nearest) {
    // Just the last batch may be extended; joining an earlier one with the same texture would
    // break the queue order where things overlap. The new batch's first slot is read before its
    // vertices are added.
    if (batches_.empty() || batches_.back().texture != texture ||
        batches_.back().nearest != nearest)
        batches_.push_back({texture, nearest, vertices_.size() / 4, 0});
    ++batches_.back().quads;
    const uint8_t c[4] = {toByte(colour.r), toByte(colour.g), toByte(colour.b), toByte(colour.a)};
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.z, y1 = r.y + r.w;
    vertices_.push_back({x0, y0, uv.x, uv.y, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x1, y0, uv.z, uv.y, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x1, y1, uv.z, uv.w, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x0, y1, uv.x, uv.w, {c[0], c[1], c[2], c[3]}});
}

void GuiRenderer::addTriangle(const Vec2* p, const Vec2* uv, const Vec4& colour, GLuint texture) {
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().nearest)
        batches_.push_back({texture, false, vertices_.size() / 4, 0});
    ++batches_.back().quads;
    const uint8_t c[4] = {toByte(colour.r), toByte(colour.g), toByte(colour.b), toByte(colour.a)};
    for (int k = 0; k < 4; ++k) {
        const int i = std::min(k, 2);
        vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, {c[0], c[1], c[2], c[3]}});
    }
}

void GuiRenderer::addTriangles(const GuiCommand& cmd, GpuCache& cache) {
    GLuint texture = 0;  // plain triangles: the flat program
    bool flip = false;
    const bool textured = cmd.texture && cmd.texCoords.size() == cmd.vertices.size();
    if (cmd.texture) {
        const GpuTexture t = cache.texture(cmd.texture);
        texture = t.name;
        flip = t.rowsBottomUp;
    }
    const Vec2 solid = font_->solidUv();
    // One or two vertices left over are dropped: 7 make two triangles. Adding to i, rather than
    // subtracting from size(), keeps an empty list from wrapping round.
    for (size_t i = 0; i + 2 < cmd.vertices.size(); i += 3) {
        Vec2 uv[3] = {solid, solid, solid};
        if (textured) {
            for (int k = 0; k < 3; ++k) {
                uv[k] = cmd.texCoords[i + size_t(k)];
                if (flip) uv[k].y = 1.f - uv[k].y;
            }
        } else if (cmd.texture) {
            uv[0] = uv[1] = uv[2] = Vec2(0.5f);  // no coordinates: the texture's middle
        }
        addTriangle(&cmd.vertices[i], uv, cmd.colour, texture);
    }
}

// The returned reference lasts until a later call clears the map or refreshes that entry.
const ImageTexels& GuiRenderer::texelsOf(const std::shared_ptr<const Texture>& texture,
                                         const Vec4& uv) {
    auto [first, last] = texels_.equal_range(texture.get());
    for (auto it = first; it != last; ++it) {
        Texels& t = it->second;
        if (t.uv != uv) continue;
        // The key is a bare address, which a new texture can reuse after the old one dies; the
        // weak pointer tells them apart, and the version catches changed pixels.
        if (t.source.lock() != texture || t.version != texture->version()) {
            t.source = texture;
            t.version = texture->version();
            t.texels = imageTexels(*texture, uv);
        }
        return t.texels;
    }
    // A filling bar crops its range anew each frame: past a few hundred
    // ranges, start over rather than grow.
    if (texels_.size() >= 512) texels_.clear();
    // Inserted after any clearing, so that the entry returned is not wiped.
    auto it = texels_.emplace(texture.get(),
                              Texels{texture, texture->version(), uv, imageTexels(*texture, uv)});
    return it->second.texels;
}

void GuiRenderer::addImage(const GuiCommand& cmd, GpuCache& cache, Vec2 pixelsPerUnit) {
    const ImageTexels varied;
    const ImageTexels& texels = spareFetches ? texelsOf(cmd.texture, cmd.uv) : varied;
    if (texels.kind == ImageTexels::Kind::transparent) return;
    if (texels.kind == ImageTexels::Kind::uniform) {
        const Vec4 value(texels.rgba[0], texels.rgba[1], texels.rgba[2], texels.rgba[3]);
        addQuad(cmd.rect, Vec4(0.f), cmd.colour * value / 255.f, 0);
        return;
    }
    const GpuTexture t = cache.texture(cmd.texture);
    Vec4 uv = cmd.uv;
    // Both edges are mirrored, so 0.25 to 0.5 becomes 0.75 to 0.5 and the quad's top still shows
    // the same row.
    if (t.rowsBottomUp) uv = Vec4(uv.x, 1.f - uv.y, uv.z, 1.f - uv.w);
    const bool nearest =
        spareFetches && texelsOnPixels(*cmd.texture, cmd.rect, cmd.uv, pixelsPerUnit);
    addQuad(cmd.rect, uv, cmd.colour, t.name, nearest);
}

void GuiRenderer::draw(const GuiPass& gui, Vec2 drawable, GpuCache& cache, GLuint sampler,
                       FrameStats& stats) {
    const auto& commands = gui.commands();
    stats.guiCommands = int(commands.size());
    if (commands.empty()) return;
    vertices_.clear();
    batches_.clear();
    const Vec2 screen = glm::max(gui.screenSize(), Vec2(1.f));
    const Vec2 pixelsPerUnit = drawable / screen;
    for (const GuiCommand& cmd : commands) {
        switch (cmd.kind) {
            case GuiCommand::Kind::rect:
                addQuad(cmd.rect, Vec4(0.f), cmd.colour, 0);
                break;
            case GuiCommand::Kind::texture:
                if (cmd.texture)
                    addImage(cmd, cache, pixelsPerUnit);
                else  // no texture reads as white
                    addQuad(cmd.rect, Vec4(0.f), cmd.colour, 0);
                break;
            case GuiCommand::Kind::text:
                glyphs_.clear();
                font_->layout(cmd.text, cmd.textSize, cmd.rect, cmd.align, glyphs_);
                for (const GlyphQuad& g : glyphs_) addQuad(g.rect, g.uv, cmd.colour, atlas_);
                break;
            case GuiCommand::Kind::triangles:
                addTriangles(cmd, cache);
                break;
        }
    }
    if (vertices_.empty()) return;
    // Has to come before vao_ is bound for drawing, since growing the indices ends with no vertex
    // array bound.
    ensureIndices(vertices_.size() / 4);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const size_t bytes = vertices_.size() * sizeof(GuiVertex);
    // Room for twice the need, 64 KiB at least: 20000 bytes reserve 65536, 40000 reserve 80000.
    if (bytes > vertexCapacity_) vertexCapacity_ = std::max(bytes * 2, size_t(64 * 1024));
    // Fresh storage each frame lets the driver avoid waiting for a draw that still reads the old
    // contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());

    glViewport(0, 0, GLsizei(drawable.x), GLsizei(drawable.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 leaves 0.75, where the
    // colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms go to the program in use. program_ comes second so that it is current when the loop
    // starts with flat false.
    flatProgram_.use();
    glUniform2f(flatScreen_, screen.x, screen.y);
    program_.use();
    glUniform2f(screen_, screen.x, screen.y);
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);
    glBindVertexArray(vao_);
    // What GL has bound at the moment, kept in step to skip needless switches. Flat batches leave
    // the sampler alone, so nearest stays true to it.
    bool flat = false, nearest = false;
    for (const Batch& b : batches_) {
        if ((b.texture == 0) != flat) {
            flat = b.texture == 0;
            (flat ? flatProgram_ : program_).use();
        }
        if (!flat) {
            if (b.nearest != nearest) {
                nearest = b.nearest;
                glBindSampler(0, nearest ? nearestSampler_ : sampler);
            }
            glBindTexture(GL_TEXTURE_2D, b.texture);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(b.quads * 6), GL_UNSIGNED_INT,
                       (void*)(b.firstQuad * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

}  // namespace ember
