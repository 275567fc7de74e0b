/*
 * Draws the menu pictures from small shape functions and hands them out as shared sprites. A shade
 * function answers for one point of a square from -1 to 1, whatever the picture's size in pixels;
 * paint asks it for several points per pixel, averages them and wraps the bytes in a texture. Each
 * public function keeps its sprite in a local static, so the drawing is done on the first call and
 * later calls return the same sprite.
 */
#include "game/scenes/menu_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/math.h"

namespace ember::menu_art {
namespace {

// Colour and coverage at (u, v) in [-1, 1], x right and y down.
using Shade = std::function<Vec4(float, float)>;

std::shared_ptr<const Sprite> paint(int width, int height, const Shade& shade) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    const int samples = 3;  // supersampled so the edges stay soft
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vec4 sum(0.f);
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const float u =
                        ((float(x) + (float(sx) + 0.5f) / samples) / float(width)) * 2.f - 1.f;
                    const float v =
                        ((float(y) + (float(sy) + 0.5f) / samples) / float(height)) * 2.f - 1.f;
                    const Vec4 c = shade(u, v);
                    // Colour is weighted by its coverage, so clear samples add nothing to it and
                    // cannot darken a soft edge.
                    sum += Vec4(Vec3(c) * c.a, c.a);
                }
            sum /= float(samples * samples);
            // Takes the weighting out again. With 3 of 9 samples opaque white each mean is 1/3,
            // which gives colour 1 at coverage 1/3. A pixel without coverage would divide by zero,
            // so it becomes clear black.
            const Vec3 colour = sum.a > 0.f ? Vec3(sum) / sum.a : Vec3(0.f);
            uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int i = 0; i < 3; ++i) p[i] = uint8_t(255.f * clamp01(colour[i]));
            p[3] = uint8_t(255.f * clamp01(sum.a));
        }
    return Sprite::whole(std::make_shared<Texture>(width, height, std::move(px)));
}

// Inside test for a box of half size hx by hy; r must not exceed either. The point is measured
// from the inner box that is r smaller on each side, so the rounding shows just where both
// excesses are above zero.
float roundedBox(float u, float v, float hx, float hy, float r) {
    const float dx = std::max(std::fabs(u) - (hx - r), 0.f);
    const float dy = std::max(std::fabs(v) - (hy - r), 0.f);
    return dx * dx + dy * dy <= r * r ? 1.f : 0.f;
}

float disc(float u, float v, float r) {
    return u * u + v * v <= r * r ? 1.f : 0.f;
}

// A pill 2:1 with a white knob on one side.
std::shared_ptr<const Sprite> toggle(bool on) {
    const Vec3 track = on ? Vec3(0.2f, 0.72f, 0.35f) : Vec3(0.35f, 0.37f, 0.42f);
    return paint(128, 64, [=](float u, float v) {
        // u runs over twice the length of v: measure in v's units.
        const float x = u * 2.f;
        // The knob shares its centre with the track's round end, so radius 0.78 leaves an even rim
        // of 0.22.
        const float knobX = on ? 1.f : -1.f;
        if (disc(x - knobX, v, 0.78f) > 0.f) return Vec4(0.98f, 0.98f, 0.98f, 1.f);
        if (roundedBox(x, v, 2.f, 1.f, 1.f) > 0.f) return Vec4(track, 1.f);
        return Vec4(0.f);
    });
}

}  // namespace

std::shared_ptr<const Sprite> toggleOn() {
    static const auto s = toggle(true);
    return s;
}

std::shared_ptr<const Sprite> toggleOff() {
    static const auto s = toggle(false);
    return s;
}

std::shared_ptr<const Sprite> padlock() {
    static const auto s = paint(96, 96, [](float u, float v) {
        const Vec4 ink(1.f);
        // Body with a keyhole, and a shackle above it.
        const bool body = roundedBox(u, v - 0.3f, 0.62f, 0.45f, 0.12f) > 0.f;
        const bool hole =
            disc(u, v - 0.22f, 0.12f) > 0.f || (std::fabs(u) < 0.05f && v > 0.22f && v < 0.5f);
        // Distance from the centre of the shackle's arc at v = -0.15, which is also the body's top
        // edge (0.3 - 0.45).
        const float r = std::sqrt(u * u + (v + 0.15f) * (v + 0.15f));
        const bool shackle = v < -0.15f && r > 0.3f && r < 0.45f;
        const bool legs = v >= -0.15f && v < 0.0f && std::fabs(std::fabs(u) - 0.375f) < 0.075f;
        if ((body && !hole) || shackle || legs) return ink;
        return Vec4(0.f);
    });
    return s;
}

std::shared_ptr<const Sprite> star() {
    static const auto s = paint(96, 96, [](float u, float v) {
        const float pi = 3.14159265f;
        // With v pointing down, this angle is 0 straight up and grows clockwise, which puts one
        // point at the top.
        const float a = std::atan2(u, -v);
        const float r = std::sqrt(u * u + v * v);
        // Five points: the radius swings between the inner and outer one.
        const float t = std::fabs(std::fmod(a * 5.f / (2.f * pi) + 10.5f, 1.f) - 0.5f) * 2.f;
        const float edge = 0.42f + 0.5f * (1.f - t);
        return r < edge ? Vec4(1.f) : Vec4(0.f);
    });
    return s;
}

std::shared_ptr<const Sprite> playTriangle() {
    static const auto s = paint(96, 96, [](float u, float v) {
        // The half height falls from 0.63 at the left side to 0 at the tip, u = 0.6.
        const bool in = u > -0.45f && u < 0.6f && std::fabs(v) < (0.6f - u) * 0.6f;
        return in ? Vec4(1.f) : Vec4(0.f);
    });
    return s;
}

std::shared_ptr<const Sprite> glow() {
    static const auto s = paint(64, 64, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        // Squaring makes the fade steeper near the middle: halfway out the coverage is 0.25. The
        // corners lie beyond r = 1 and clamp to 0.
        const float a = clamp01(1.f - r);
        return Vec4(1.f, 1.f, 1.f, a * a);
    });
    return s;
}

}  // namespace ember::menu_art
