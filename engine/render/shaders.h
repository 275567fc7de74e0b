#pragma once
// GLSL 3.30 sources of the renderer's programs. The mesh and particle
// programs share the fog; lit meshes also take the blob shadows. The mesh
// program is built in variants, with BLOB_SHADOWS defined and without: only what
// lies under a shadow pays for it, which on a software rasteriser is most of
// the frame's cost saved. Likewise TEXTURED: most meshes are plain colour
// and need no texture fetch.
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
uniform mat4 uViewProj;
uniform float uFlipV;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFog;  // start, 1 / (end - start), on
out vec3 vWorld;
out vec2 vUv;
out vec4 vColour;
out vec3 vEmissive;
out vec3 vLight;
out float vFog;
// Light and fog are worked out per vertex: the meshes are low-poly and
// flat-faced, so it looks the same, and a software rasteriser spends most
// of the frame in the fragment shader.
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vLight = uAmbient + uLightColour * max(dot(n, uToLight), 0.0);
    vFog = clamp((length(world.xyz - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uFlipV));
    vColour = iColour;
    vEmissive = iEmissive;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColour;
in vec3 vEmissive;
in vec3 vLight;
in float vFog;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uFogColour;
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
#ifdef TEXTURED
    vec4 albedo = texture(uTexture, vUv) * vColour;
#else
    vec4 albedo = vColour;
#endif
    vec3 colour = albedo.rgb;
    if (uLit != 0) {
        colour *= vLight;
#ifdef BLOB_SHADOWS
        colour *= blobShade();
#endif
    }
    colour += vEmissive;
    fragColour = vec4(mix(colour, uFogColour, vFog), albedo.a);
}
)";

// A triangle covering the viewport at the far plane; drawn after opaque
// meshes, so only uncovered pixels pay for it.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColour;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = dir.y;
    vec3 colour = up >= 0.0 ? mix(uHorizon, uTop, sqrt(up)) : mix(uHorizon, uBottom, sqrt(-up));
    fragColour = vec4(colour, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iCentreSize;
layout(location = 1) in vec4 iColour;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
out vec3 vWorld;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = iCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * (0.5 * iCentreSize.w);
    vCorner = corner;
    vColour = iColour;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
in vec3 vWorld;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform vec3 uFog;
out vec4 fragColour;
void main() {
    float falloff = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    if (falloff <= 0.0) discard;
    float fog = clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    fragColour = vec4(mix(vColour.rgb, uFogColour, fog), vColour.a * falloff);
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

}  // namespace ember::shaders
