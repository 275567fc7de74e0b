#pragma once
// GLSL 3.30 sources of the renderer's programs. The mesh and particle
// programs share the fog. The mesh program is built in variants: plain,
// TEXTURED (most meshes are plain colour and need no texture fetch), and
// BLOB_SHADOWS, the shadow pass that darkens lit meshes under a caster only
// inside the shadows' patch of the screen; on a software rasteriser what a
// pixel does not compute is most of the frame's cost saved.
namespace ember::shaders {

inline constexpr int kMaxBlobShadows = 8;

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColour;
layout(location = 11) in vec3 iEmissive;
layout(location = 12) in vec4 aColour;
#ifdef MORPH
layout(location = 13) in vec4 aMorph;  // normal, height
layout(location = 14) in vec4 aMorphColour;
uniform vec2 uMorph;  // distance where easing starts, 1 / its length
#endif
uniform mat4 uViewProj;
uniform float uFlipV;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFog;  // start, 1 / (end - start), on
uniform vec3 uFogColour;
uniform int uLit;
out vec4 vColour;
#if defined(TEXTURED) || defined(BLOB_SHADOWS)
out vec3 vWorld;
out vec2 vUv;
out vec3 vEmissive;
out vec3 vLight;
out float vFog;
#endif
// Light and fog are worked out per vertex: the meshes are low-poly and
// flat-faced, so it looks the same, and a software rasteriser spends most
// of the frame in the fragment shader. Without a texture or a shadow to
// apply, the vertex's colour is final and the fragment stage only writes it.
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#ifdef MORPH
    // A height grid's vertex eases into the next coarser level's shape with
    // distance; fully eased it is exactly that shape, so it meets a coarser
    // neighbour without a crack.
    float ease = clamp((length((model * vec4(aPosition, 1.0)).xyz - uEye) - uMorph.x) * uMorph.y, 0.0, 1.0);
    bool eased = ease >= 1.0;
    vec3 position = vec3(aPosition.x, eased ? aMorph.w : mix(aPosition.y, aMorph.w, ease), aPosition.z);
    vec3 normal = eased ? aMorph.xyz : mix(aNormal, aMorph.xyz, ease);
    vec4 vertexColour = eased ? aMorphColour : mix(aColour, aMorphColour, ease);
#else
    vec3 position = aPosition;
    vec3 normal = aNormal;
    vec4 vertexColour = aColour;
#endif
    vec4 world = model * vec4(position, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * normal);
    vec3 light = uLit != 0 ? uAmbient + uLightColour * max(dot(n, uToLight), 0.0) : vec3(1.0);
    float fog = clamp((length(world.xyz - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vec4 albedo = iColour * vertexColour;
#if defined(TEXTURED) || defined(BLOB_SHADOWS)
    vWorld = world.xyz;
    vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uFlipV));
    vColour = albedo;
    vEmissive = iEmissive;
    vLight = light;
    vFog = fog;
#else
    vColour = vec4(mix(albedo.rgb * light + iEmissive, uFogColour, fog), albedo.a);
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec4 vColour;
#if defined(TEXTURED) || defined(BLOB_SHADOWS)
in vec3 vWorld;
in vec2 vUv;
in vec3 vEmissive;
in vec3 vLight;
in float vFog;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uFogColour;
#endif
out vec4 fragColour;
#ifdef BLOB_SHADOWS
uniform int uShadowCount;
uniform vec4 uShadows[8];  // x, bottom y, z, radius
uniform vec2 uShadowLook;  // strength, 1 / fade height
float blobShade() {
    float shade = 1.0;
    for (int i = 0; i < uShadowCount; ++i) {
        vec4 s = uShadows[i];
        float height = s.y - vWorld.y;
        if (height <= 0.0) continue;
        float spread = length(vWorld.xz - s.xz) / s.w;
        float k = (1.0 - smoothstep(0.45, 1.0, spread)) * (1.0 - clamp(height * uShadowLook.y, 0.0, 1.0));
        shade *= 1.0 - uShadowLook.x * k;
    }
    return shade;
}
#endif
void main() {
#if defined(BLOB_SHADOWS)
    // The shadow pass: a shade multiplied onto what is drawn, thinning in fog.
    fragColour = vec4(vec3(mix(blobShade(), 1.0, vFog)), 1.0);
#elif defined(TEXTURED)
    vec4 albedo = texture(uTexture, vUv) * vColour;
    vec3 colour = albedo.rgb * vLight + vEmissive;
    fragColour = vec4(mix(colour, uFogColour, vFog), albedo.a);
#else
    fragColour = vColour;
#endif
}
)";

// One quad over the part of the viewport above the horizon, drawn first and
// without a depth test in place of the colour clear. The ray through a
// point of the screen is an affine function of the point, so the vertex
// stage hands it on without perspective and the fragment stage only turns
// its height into the gradient: a grid of per-vertex colours looked the
// same but split most of a software rasteriser's pixel blocks between two
// of its triangles, shading them twice.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec2 uRows;  // the quad's bottom and top edge in normalised device y
noperspective out vec3 vRay;
const vec2 kCorner[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
    vec2 t = kCorner[gl_VertexID];
    vec2 ndc = vec2(t.x * 2.0 - 1.0, mix(uRows.x, uRows.y, t.y));
    vec4 far = uInverseViewProj * vec4(ndc, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
noperspective in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColour;
void main() {
    float up = vRay.y * inversesqrt(dot(vRay, vRay));
    fragColour = vec4(up >= 0.0 ? mix(uHorizon, uTop, sqrt(up)) : mix(uHorizon, uBottom, sqrt(-up)), 1.0);
}
)";

// Every particle is a square around the part of its disc that still shows.
// A sixteen-sided polygon would leave the square's corners unblended, but it
// is fourteen triangles to the square's two, and a software rasteriser pays
// more for each triangle in each of its tiles than the corners' pixels cost
// (the polygon is kept for comparison in the benchmarks). Fog is worked out
// once per particle and the colour is the same all over it (flat: nothing to
// interpolate per pixel). The fragment stage is a few multiplies; a software
// rasteriser blends hundreds of overlapping smoke puffs a frame.
inline constexpr int kParticleCorners = 16;
inline constexpr int kSquareCorners = 4;

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iCentreSize;
layout(location = 1) in vec4 iColour;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform vec3 uFog;             // start, 1 / (end - start), on
uniform float uPixelsPerUnit;  // pixels across one unit at distance one
uniform float uRimCut;         // cover a rim may lose where it is not drawn
uniform int uPolygons;         // big particles as sixteen-sided polygons
out vec2 vCorner;
flat out vec4 vColour;
// A strip zig-zagging across the sixteen-sided polygon around the unit
// circle, from one corner's two neighbours to the opposite corner.
vec2 polygonCorner(int i) {
    int k = i == 0 ? 0 : ((i & 1) == 1 ? (i + 1) / 2 : 16 - i / 2);
    float a = 6.2831853 * float(k) / 16.0;
    return vec2(cos(a), sin(a)) * 1.01959;  // 1 / cos(pi / 16): its sides touch the circle
}
// The square as a strip, its last corner repeated into nothing when the
// polygon's sixteen corners are drawn.
vec2 squareCorner(int i) {
    return i < 4 ? vec2((i & 1) == 1 ? 1.0 : -1.0, i < 2 ? -1.0 : 1.0) : vec2(1.0, 1.0);
}
void main() {
    vec4 centre = uViewProj * vec4(iCentreSize.xyz, 1.0);
    float pixels = iCentreSize.w * uPixelsPerUnit / max(centre.w, 1e-3);
    bool polygon = uPolygons != 0 && pixels > 24.0;
    vec2 corner = polygon ? polygonCorner(gl_VertexID) : squareCorner(gl_VertexID);
    if (pixels > 24.0 && uRimCut > 0.0) {
        // The disc ends where its cover, alpha times the fragment stage's
        // falloff, drops below the cut: smoothstep inverted at the falloff
        // that gives it, and the square closes round that circle. Big old
        // smoke puffs are the faintest and the largest, so they shrink the
        // most, and they cost the most blending.
        float y = clamp(1.0 - uRimCut / max(iColour.a, 1e-6), 0.0, 1.0);
        float t = 0.5 - sin(asin(1.0 - 2.0 * y) / 3.0);
        corner *= sqrt(0.3 + 0.7 * t);
    }
    vec3 world = iCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * (0.5 * iCentreSize.w);
    float fog = clamp((length(iCentreSize.xyz - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vCorner = corner;
    vColour = vec4(mix(iColour.rgb, uFogColour, fog), iColour.a);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
flat in vec4 vColour;
out vec4 fragColour;
void main() {
    // A soft disc: full inside, fading out towards the rim. The colour leaves
    // already weighted by its cover, so the blend needs one factor for all
    // four channels, which a software rasteriser blends a little faster.
    float cover = vColour.a * (1.0 - smoothstep(0.3, 1.0, dot(vCorner, vCorner)));
    fragColour = vec4(vColour.rgb * cover, cover);
}
)";

inline constexpr const char* kGuiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kGuiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = texture(uTexture, vUv) * vColour;
}
)";

// Plain rectangles and images whose texels are all one value: no texture
// fetch, which is most of what a 2D pixel costs a software rasteriser.
inline constexpr const char* kGuiFlatFragment = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = vColour;
}
)";

}  // namespace ember::shaders
