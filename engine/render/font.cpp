/*
 * Bakes a TrueType font into one coverage atlas at two pixel heights, then measures and lays out
 * UTF-8 text from tables alone. load() reads the file, bake() fills the atlas, metrics and
 * kerning, and the file is dropped. Metrics are stored per unit of text size, so drawing
 * multiplies them by the size asked for. measure() and layout() share breakLines(), which leaves
 * decoded codepoints in scratch_ and index ranges into them in lines_.
 */
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/log.h"

namespace ember {

namespace {

struct BakeSpec {
    float pixelHeight;
    unsigned oversample;
};
// Small text reads best from an oversampled small bake, big text from a big one.
constexpr BakeSpec kBakes[2] = {{22.f, 2}, {58.f, 1}};
constexpr float kSmallBakeLimit = 34.f;

// Covers first to first + count - 1, so {32, 95} is 32 to 126. kRanges must stay ascending without
// overlaps, since glyph() searches it in halves, and must begin with the ASCII range, which
// glyph() indexes directly.
struct CodepointRange {
    int first, count;
};
// ASCII, Latin-1 and Latin Extended-A, dashes/quotes/ellipsis, euro, trade mark.
constexpr CodepointRange kRanges[] = {{32, 95}, {160, 224}, {0x2010, 24}, {0x20AC, 1}, {0x2122, 1}};
// Rows of full coverage below the packed glyphs, for solidUv_ to point into.
constexpr int kSolidRows = 4;

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so the font parser gets at least one byte.
    return !out.empty();
}

// Appends the codepoints of UTF-8 text; a malformed byte becomes U+FFFD.
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    // Old contents go but the capacity stays, so a reused buffer seldom allocates.
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte's high bits give the number of bytes that follow; -1 marks a stray
        // continuation byte or a lead that UTF-8 lacks.
        const int extra = c < 0x80             ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : -1;
        bool ok = extra >= 0 && i + size_t(extra) < n;
        // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. C3 A9
        // gives 3, then 3 << 6 | 0x29 = 0xE9.
        uint32_t cp = extra <= 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = s[i + size_t(k)];
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves on one byte only, so C3 41 yields U+FFFD and then 'A' rather than losing the
            // letter.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
}

}  // namespace

// info holds pointers into file's bytes, so file must not change or go while info is in use.
struct Font::Impl {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
};

Font::~Font() = default;

std::shared_ptr<const Font> Font::load(const std::string& path, std::string* error) {
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Font> {
        if (error) *error = why;
        return nullptr;
    };
    if (!readFile(path, font->impl_->file))
        return fail("font file missing or unreadable: " + path + " (install fonts-dejavu-core)");
    const int offset = stbtt_GetFontOffsetForIndex(font->impl_->file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, font->impl_->file.data(), offset))
        return fail("not a TrueType font: " + path);
    if (!font->bake(error)) return nullptr;
    // Everything drawing and measuring needs is in the atlas and the tables
    // now; the font file (about 0.75 MB) is not read again.
    font->impl_.reset();
    return font;
}

// The result is shared by all callers under the mutex. A failure is remembered as well: non-empty
// text in failure stops further attempts, so a missing font costs one load and every later caller
// gets the same reason.
std::shared_ptr<const Font> Font::defaultFont(std::string* error) {
    static std::mutex mutex;
    static std::shared_ptr<const Font> font;
    static std::string failure;
    std::lock_guard lock(mutex);
    if (!font && failure.empty()) {
        font = load(kDefaultPath, &failure);
        if (!font && failure.empty())
            failure = "font could not be loaded: " + std::string(kDefaultPath);
    }
    if (!font && error) *error = failure;
    return font;
}

bool Font::bake(std::string* error) {
    const stbtt_fontinfo& info = impl_->info;
    // The scale for a height of one pixel, which makes the metrics below fractions of the text
    // size. descent is negative below the baseline, so subtracting it adds to the line height.
    unitsToReference_ = stbtt_ScaleForPixelHeight(&info, 1.f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = float(ascent) * unitsToReference_;
    lineGap_ = float(gap) * unitsToReference_;
    lineHeight_ = float(ascent - descent + gap) * unitsToReference_;

    size_t total = 0;
    for (const auto& r : kRanges) total += size_t(r.count);
    std::vector<stbtt_packedchar> packed[2];
    for (auto& p : packed) p.resize(total);

    const int width = 1024;
    // Tries heights 512, 1024, 2048 and 4096 and stops at the first that takes both bakes. Each
    // try starts with a zeroed atlas, as a failed one may have left glyphs behind.
    for (int height = 512; height <= 4096; height *= 2) {
        atlas_.assign(size_t(width) * size_t(height + kSolidRows), 0);
        stbtt_pack_context pack;
        // The packer is told height without the solid rows, so no glyph can land in them.
        if (!stbtt_PackBegin(&pack, atlas_.data(), width, height, width, 1, nullptr)) break;
        bool fits = true;
        for (int b = 0; b < 2 && fits; ++b) {
            stbtt_PackSetOversampling(&pack, kBakes[b].oversample, kBakes[b].oversample);
            std::vector<stbtt_pack_range> ranges;
            size_t at = 0;
            for (const auto& r : kRanges) {
                stbtt_pack_range range{};
                range.font_size = kBakes[b].pixelHeight;
                range.first_unicode_codepoint_in_range = r.first;
                range.num_chars = r.count;
                range.chardata_for_range = packed[b].data() + at;
                ranges.push_back(range);
                at += size_t(r.count);
            }
            fits = stbtt_PackFontRanges(&pack, impl_->file.data(), 0, ranges.data(),
                                        int(ranges.size())) != 0;
        }
        stbtt_PackEnd(&pack);
        if (!fits) continue;
        // Set only on success; a width still 0 after the loop is the sign of failure.
        atlasWidth_ = width;
        atlasHeight_ = height + kSolidRows;
        std::fill(atlas_.begin() + ptrdiff_t(size_t(width) * size_t(height)), atlas_.end(), 255);
        // The middle of the solid rows: at height 512, v is 514 / 516. Every neighbouring texel is
        // 255 too, so filtering cannot darken it.
        solidUv_ =
            Vec2(2.f / float(width), (float(height) + kSolidRows * 0.5f) / float(atlasHeight_));
        break;
    }
    if (atlasWidth_ == 0) {
        if (error) *error = "font atlas: the glyphs do not fit a 1024x4096 atlas";
        return false;
    }

    glyphs_.clear();
    codepoints_.clear();
    size_t at = 0;
    // Walks the ranges in the order they were packed, so at finds the same character in both
    // bakes.
    for (const auto& r : kRanges) {
        for (int k = 0; k < r.count; ++k, ++at) {
            const int cp = r.first + k;
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
            Glyph g{};
            g.advance = float(advance) * unitsToReference_;
            for (int b = 0; b < 2; ++b) {
                const stbtt_packedchar& p = packed[b][at];
                // Packed offsets are in pixels at the bake's height; dividing makes both boxes
                // multiples of the text size, whichever bake is drawn.
                const float s = 1.f / kBakes[b].pixelHeight;
                g.box[b] = Vec4(p.xoff * s, p.yoff * s, p.xoff2 * s, p.yoff2 * s);
                g.uv[b] = Vec4(float(p.x0) / float(atlasWidth_), float(p.y0) / float(atlasHeight_),
                               float(p.x1) / float(atlasWidth_), float(p.y1) / float(atlasHeight_));
            }
            codepoints_.push_back(uint32_t(cp));
            glyphs_.push_back(g);
        }
    }
    fallbackGlyph_ = size_t('?' - 32);

    // One row per left character, one column per right, in font units. 'A' before 'V' is at 33 *
    // 95 + 54 = 3189. It must be filled while the font file is still loaded.
    asciiKerning_.assign(95 * 95, 0);
    for (int a = 0; a < 95; ++a)
        for (int b = 0; b < 95; ++b)
            asciiKerning_[size_t(a * 95 + b)] =
                int16_t(stbtt_GetCodepointKernAdvance(&info, a + 32, b + 32));
    return true;
}

const Font::Glyph& Font::glyph(uint32_t codepoint) const {
    if (codepoint >= 32 && codepoint < 127) return glyphs_[codepoint - 32];
    auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    if (it != codepoints_.end() && *it == codepoint)
        return glyphs_[size_t(it - codepoints_.begin())];
    return glyphs_[fallbackGlyph_];
}

float Font::kerning(uint32_t a, uint32_t b) const {
    if (a < 32 || a >= 127 || b < 32 || b >= 127) return 0.f;
    return float(asciiKerning_[size_t((a - 32) * 95 + (b - 32))]) * unitsToReference_;
}

float Font::lineHeight(float size) const {
    return lineHeight_ * size;
}

int Font::bakeFor(float size) const {
    return size <= kSmallBakeLimit ? 0 : 1;
}

// Lines are half-open index ranges into scratch_. The reference and those indices hold until the
// next measure or layout on this font, which overwrites both buffers.
const std::vector<Font::Line>& Font::breakLines(std::string_view text, float size,
                                                float maxWidth) const {
    decodeUtf8(text, scratch_);
    lines_.clear();
    const std::vector<uint32_t>& cps = scratch_;
    const size_t n = cps.size();
    // The first character of a line gets no kerning, as nothing stands to its left.
    auto step = [&](size_t i, size_t start) {
        return glyph(cps[i]).advance * size +
               (i > start ? kerning(cps[i - 1], cps[i]) * size : 0.f);
    };
    size_t start = 0, lastSpace = SIZE_MAX;
    float width = 0.f, widthAtSpace = 0.f;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = cps[i];
        if (c == '\n') {
            lines_.push_back({start, i, width});
            start = i + 1;
            width = 0.f;
            lastSpace = SIZE_MAX;
            continue;
        }
        float adv = step(i, start);
        if (maxWidth > 0.f && c != ' ' && width + adv > maxWidth && lastSpace != SIZE_MAX) {
            lines_.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
            lastSpace = SIZE_MAX;
            width = 0.f;
            // The carried-over part is measured afresh, because its first letter no longer kerns
            // against the space.
            for (size_t k = start; k < i; ++k) width += step(k, start);
            adv = step(i, start);
        }
        if (c == ' ') {
            lastSpace = i;
            // Taken before the space is added, so a wrapped line's width leaves out the space it
            // broke at.
            widthAtSpace = width;
        }
        width += adv;
    }
    // Added even when empty, so empty text is one line high and a final newline opens another
    // line.
    lines_.push_back({start, n, width});
    return lines_;
}

Vec2 Font::measure(std::string_view text, float size, float maxWidth) const {
    if (size <= 0.f) return Vec2(0.f);
    const auto& lines = breakLines(text, size, maxWidth);
    float widest = 0.f;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    return Vec2(widest, lineHeight(size) * float(lines.size()));
}

void Font::layout(std::string_view text, float size, const Vec4& rect, TextAlign align,
                  std::vector<GlyphQuad>& out) const {
    if (size <= 0.f || text.empty()) return;
    const auto& lines = breakLines(text, size, rect.z);
    const int bake = bakeFor(size);
    const float lh = lineHeight(size);
    // Centres the block vertically: two lines of 20 in a height of 100 start 30 down. Text too
    // tall for rect sticks out equally above and below.
    const float top = rect.y + (rect.w - lh * float(lines.size())) * 0.5f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float pen = rect.x;
        if (align == TextAlign::centre) pen += (rect.z - line.width) * 0.5f;
        if (align == TextAlign::right) pen += rect.z - line.width;
        // Each line starts on a whole pixel, in x here and for the baseline below; later glyphs
        // may fall between pixels.
        pen = std::round(pen);
        const float baseline = std::round(top + lh * float(li) + ascent_ * size);
        for (size_t i = line.begin; i < line.end; ++i) {
            const uint32_t c = scratch_[i];
            if (i > line.begin) pen += kerning(scratch_[i - 1], c) * size;
            const Glyph& g = glyph(c);
            const Vec4& b = g.box[bake];
            // A glyph without area, such as the space, adds no quad but still moves the pen.
            if (b.z > b.x && b.w > b.y) {
                out.push_back({Vec4(pen + b.x * size, baseline + b.y * size, (b.z - b.x) * size,
                                    (b.w - b.y) * size),
                               g.uv[bake]});
            }
            pen += g.advance * size;
        }
    }
}

Vec2 measureText(const std::string& text, float size, float maxWidth) {
    std::string error;
    if (auto font = Font::defaultFont(&error)) return font->measure(text, size, maxWidth);
    static std::once_flag reported;
    // Logged once per process, since text may be measured many times a frame.
    std::call_once(reported, [&] { logError("text measurement: ", error, "; using an estimate"); });
    // Roughly DejaVu Sans's average advance and line height.
    std::vector<uint32_t> cps;
    decodeUtf8(text, cps);
    // Ten characters at size 20 come to 110 by 23.4.
    return Vec2(0.55f * size * float(cps.size()), 1.17f * size);
}

Vec2 measureText(const std::string& text, float size) {
    return measureText(text, size, 0.f);
}

}  // namespace ember
