#pragma once
// The UI font: a TrueType file baked on the CPU into one coverage atlas at two
// sizes (small text keeps its detail, large text its smoothness). Layout and
// measurement use the same advances, so measured text is exactly what draws.
// Works without a GPU, so headless runs can measure text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/gui_pass.h"
#include "engine/core/math.h"

namespace ember {

// One glyph placed on the screen: where it goes and where it sits in the atlas.
struct GlyphQuad {
    Vec4 rect;  // x, y, width, height in pixels, origin top left
    Vec4 uv;    // u0, v0, u1, v1 in the atlas, v down
};

// Layout reuses scratch buffers: use a Font from one thread at a time.
class Font {
  public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Null, with the reason in *error, when the file is missing or not a font.
    static std::shared_ptr<const Font> load(const std::string& path, std::string* error = nullptr);
    // The default UI font, loaded once per process.
    static std::shared_ptr<const Font> defaultFont(std::string* error = nullptr);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width of the widest line and height of all lines. With maxWidth > 0,
    // lines wrap at spaces to fit it (a single longer word overflows).
    Vec2 measure(std::string_view text, float size, float maxWidth = 0.f) const;
    float lineHeight(float size) const;

    // Places glyphs inside rect: wrapped to its width, aligned across it,
    // the block centred down it. Appends one quad per visible glyph.
    void layout(std::string_view text, float size, const Vec4& rect, TextAlign align,
                std::vector<GlyphQuad>& out) const;

    // The atlas holds coverage, one byte a texel, rows top to bottom.
    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // A fully covered texel, so plain rectangles can share the atlas.
    Vec2 solidUv() const { return solidUv_; }

  private:
    struct Glyph {
        float advance;  // at the reference size
        Vec4 box[2];    // x0, y0, x1, y1 offsets from the pen, per bake
        Vec4 uv[2];     // per bake
    };
    struct Line {
        size_t begin, end;  // codepoint range
        float width;
    };
    Font() = default;
    bool bake(std::string* error);
    const Glyph& glyph(uint32_t codepoint) const;
    float kerning(uint32_t a, uint32_t b) const;
    float advance(uint32_t a, uint32_t next) const;  // at the reference size
    // Decodes into scratch and splits into lines; returns the lines.
    const std::vector<Line>& breakLines(std::string_view text, float scale, float maxWidth) const;
    int bakeFor(float size) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    Vec2 solidUv_{0.f};
    float ascent_ = 0.f, lineGap_ = 0.f, lineHeight_ = 0.f;  // at the reference size
    std::vector<Glyph> glyphs_;
    std::vector<uint32_t> codepoints_;   // sorted, parallel to glyphs_
    std::vector<int16_t> asciiKerning_;  // 95 x 95 printable pairs, in font units
    float unitsToReference_ = 0.f;
    size_t fallbackGlyph_ = 0;
    mutable std::vector<uint32_t> scratch_;
    mutable std::vector<Line> lines_;
};

// Size of text in the default font; usable headless. A missing font file is
// logged once and an estimate returned, so layout code keeps going.
Vec2 measureText(const std::string& text, float size);
Vec2 measureText(const std::string& text, float size, float maxWidth);

}  // namespace ember
