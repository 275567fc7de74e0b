#include "game/scenes/hud_art.h"

#include <cmath>
#include <map>

#include "engine/core/math.h"

namespace ember::hud_art {
namespace {

// A shape is its coverage at (u, v) in [-1, 1]: 0 or 1 at each point.
// Painting takes them as plain callables, inlined into its loop: the HUD's
// faces are painted while the play scene is built, 81 samples a pixel.
template <class Fill, class Mark>
std::shared_ptr<const Sprite> paint(int size, const Fill& fill, const Mark& mark,
                                    bool darkInk = true) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    const int samples = 3;  // supersampling keeps the edges soft
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float base = 0.f, ink = 0.f;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const float u =
                        ((float(x) + (float(sx) + 0.5f) / samples) / float(size)) * 2.f - 1.f;
                    const float v =
                        ((float(y) + (float(sy) + 0.5f) / samples) / float(size)) * 2.f - 1.f;
                    base += fill(u, v);
                    ink += mark(u, v);
                }
            base /= float(samples * samples);
            ink /= float(samples * samples);
            uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // White face with a dark glyph: the image colour tints the face.
            const float shade = darkInk ? 1.f - 0.85f * ink : 1.f;
            p[0] = p[1] = p[2] = uint8_t(255.f * shade);
            p[3] = uint8_t(255.f * clamp01(std::max(base, ink)));
        }
    auto texture = std::make_shared<Texture>(size, size, std::move(px));
    return Sprite::whole(texture);
}

float nothing(float, float) {
    return 0.f;
}

float disc(float u, float v, float r) {
    return u * u + v * v <= r * r ? 1.f : 0.f;
}

// An arrowhead pointing along `angle` (0 = up, y down on screen).
struct Triangle {
    explicit Triangle(float angle) : c(std::cos(angle)), s(std::sin(angle)) {}
    float operator()(float u, float v) const {
        const float x = c * u + s * v, y = -s * u + c * v;
        return (y > -0.45f && y < 0.35f && std::fabs(x) < (y + 0.45f) * 0.6f) ? 1.f : 0.f;
    }
    float c, s;
};

// Calls paint with the glyph's shape as its mark.
template <class Paint>
std::shared_ptr<const Sprite> withGlyph(Glyph g, const Paint& paintWith) {
    const float pi = 3.14159265f;
    switch (g) {
        case Glyph::arrowUp:
            return paintWith(Triangle(0.f));
        case Glyph::arrowRight:
            return paintWith(Triangle(pi * 0.5f));
        case Glyph::arrowDown:
            return paintWith(Triangle(pi));
        case Glyph::arrowLeft:
            return paintWith(Triangle(-pi * 0.5f));
        case Glyph::plus:
            return paintWith([](float u, float v) {
                return (std::fabs(u) < 0.1f && std::fabs(v) < 0.45f) ||
                               (std::fabs(v) < 0.1f && std::fabs(u) < 0.45f)
                           ? 1.f
                           : 0.f;
            });
        case Glyph::minus:
            return paintWith([](float u, float v) {
                return std::fabs(v) < 0.1f && std::fabs(u) < 0.45f ? 1.f : 0.f;
            });
        case Glyph::drop:
            return paintWith([](float u, float v) {
                // A water drop: a circle with a point on top.
                const float body = disc(u, v - 0.15f, 0.33f);
                const float tip =
                    (v < 0.15f && v > -0.55f && std::fabs(u) < (v + 0.55f) * 0.47f) ? 1.f : 0.f;
                return std::max(body, tip);
            });
        case Glyph::pause:
            return paintWith([](float u, float v) {
                return std::fabs(v) < 0.4f && std::fabs(std::fabs(u) - 0.2f) < 0.09f ? 1.f : 0.f;
            });
        case Glyph::ring:
            return paintWith([](float u, float v) {
                const float r = std::sqrt(u * u + v * v);
                return r > 0.86f && r < 0.98f ? 1.f : 0.f;
            });
        case Glyph::dot:
            return paintWith([](float u, float v) { return disc(u, v, 0.9f); });
        case Glyph::none:
            break;
    }
    return paintWith(nothing);
}

}  // namespace

int artSizeFor(Vec2 shown) {
    const int size = int(std::lround(shown.x));
    const bool whole = std::fabs(shown.x - float(size)) < 1e-3f && shown.x == shown.y;
    return whole && size >= 16 && size <= 160 ? size : kArtSize;
}

std::shared_ptr<const Sprite> roundButton(Glyph g, int size) {
    static std::map<std::pair<Glyph, int>, std::shared_ptr<const Sprite>> cache;
    auto& s = cache[{g, size}];
    if (!s)
        s = withGlyph(g, [size](const auto& mark) {
            return paint(
                size, [](float u, float v) { return disc(u, v, 0.96f); }, mark);
        });
    return s;
}

// Rounded panels as a nine-slice: a 96-pixel square with a 36-pixel corner
// radius, painted supersampled; the corners keep their shape and size on
// any panel, and 36 texels to 18 units on the screen keeps the edge crisp.
std::shared_ptr<const Sprite> panel() {
    static const auto s = [] {
        auto sprite = std::make_shared<Sprite>(*paint(
            96,
            [](float u, float v) {
                const float r = 0.75f;
                const float dx = std::max(std::fabs(u) - (1.f - r), 0.f),
                            dy = std::max(std::fabs(v) - (1.f - r), 0.f);
                return dx * dx + dy * dy <= r * r ? 1.f : 0.f;
            },
            nothing));
        sprite->border = Vec4(40.f);
        sprite->borderScale = 0.45f;
        return std::shared_ptr<const Sprite>(sprite);
    }();
    return s;
}

std::shared_ptr<const Sprite> glyph(Glyph g, int size) {
    static std::map<std::pair<Glyph, int>, std::shared_ptr<const Sprite>> cache;
    auto& s = cache[{g, size}];
    if (!s)
        s = withGlyph(g, [size](const auto& mark) { return paint(size, nothing, mark, false); });
    return s;
}

}  // namespace ember::hud_art
