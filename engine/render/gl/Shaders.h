#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace engine::shaders {

// Toon-lit mesh: three light bands with soft edges, a faint rim, a procedural pattern in mesh space,
// then the global dim, linear depth fog and the UI's veils (Veil.h). PATTERN, FLAT and TRANSPARENT
// are defined before this source, one program per combination: a software rasteriser pays for
// every branch, taken or not.
inline constexpr const char* MeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform vec3 uLightDir;
uniform float uRim;
uniform vec3 uLight0;
uniform vec3 uLight1;
uniform vec3 uLight2;
uniform vec2 uFog;          // fog = clamp(depth * x + y)
// Depth along the view axis is linear over a triangle, and so is the fog ramp made of it: only its
// clamp is left to each pixel, so large ground faces still fog correctly. FLAT shapes (boxes,
// planes, ribbons) have one normal per face, so their bands are found here, and a plain one (no
// pattern) its whole colour, which is as linear over the face: the lane and the ground are most
// of a level's pixels. Round ones pass the normal on and cut the bands per pixel, which keeps the
// band edges round. Plain programs get bands that carry the colour and the lift (see below).
#if FLAT
out vec4 vLight;   // band colour, rim; plain: the lit colour, 0
#else
out vec3 vNormal;
out float vRim;
#endif
out float vFog;
#if PATTERN != 0
out vec3 vLocal;
out vec3 vLocalN;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 toCam = uCamPos - w.xyz;
  float ndl = dot(n, -uLightDir);
  float f = 1.0 - clamp(dot(n, normalize(toCam)), 0.0, 1.0);
  float rim = f * f * f * uRim * step(-0.3, ndl);
#if FLAT
  float b1 = clamp(ndl * 14.0 + 0.5, 0.0, 1.0);
  float b2 = clamp(ndl * 14.0 - 5.8, 0.0, 1.0);
#if PATTERN == 0
  vLight = vec4(uLight0 + uLight1 * b1 + uLight2 * b2 + rim, 0.0);
#else
  vLight = vec4(uLight0 + uLight1 * b1 + uLight2 * b2, rim);
#endif
#else
  vNormal = n;
  vRim = rim;
#endif
  vFog = dot(-toCam, uCamForward) * uFog.x + uFog.y;
#if PATTERN != 0
  vLocal = aPos;
  vLocalN = aNormal;
#endif
  gl_Position = uViewProj * w;
}
)";

// Per draw the renderer folds material and scene into the uniforms: uLight0..2 give the three
// bands (all equal for flat materials), scaled down by the dim with uLift adding the dim colour,
// and uFog the fog ramp (zero when fog is off or the material glows). In the plain programs (no
// pattern) the bands are multiplied by the colour and the first one holds the lift as well. Every
// operation counts on a software rasteriser, so nothing is computed per pixel that a uniform can
// carry.
inline constexpr const char* MeshFragment = R"(
precision highp float;
#if FLAT
in vec4 vLight;
#else
in vec3 vNormal;
in float vRim;
uniform vec3 uLightDir;
uniform vec3 uLight0;       // shadow band
uniform vec3 uLight1;       // middle band - shadow band
uniform vec3 uLight2;       // lit band - middle band
#endif
in float vFog;
#if PATTERN != 0
in vec3 vLocal;
in vec3 vLocalN;
#endif
uniform vec4 uColor;
uniform vec4 uPatternColor;
uniform vec4 uPattern;      // kind, cells per metre, mesh bottom y, mesh top y
uniform vec3 uLift;         // added light: dim colour x dim, then through the veils
uniform vec3 uFogColor;
uniform vec3 uCeil;         // white through the UI's veils: the framebuffer's clamp, taken before them
out vec4 fragColor;

#if PATTERN != 0
float aastep(float edge, float x) {
  float w = max(fwidth(x), 1e-4) * 0.75;
  return smoothstep(edge - w, edge + w, x);
}
// 2D coordinates on the face: the plane across the mesh normal's largest axis.
vec2 planar() {
  vec3 a = abs(vLocalN);
  if (a.y >= a.x && a.y >= a.z) return vLocal.xz;
  if (a.x >= a.z) return vLocal.zy;
  return vLocal.xy;
}
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
#endif
#if PATTERN == 5
float star5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
#endif
float patternMask() {
  float s = uPattern.y;
#if PATTERN == 1
  return 1.0 - aastep(0.25, abs(fract(vLocal.y * s) - 0.5));
#elif PATTERN == 2
  return 1.0 - aastep(0.27, length(fract(planar() * s) - 0.5));
#elif PATTERN == 3
  // Box-filtered checker: squares melt to their average far away instead of shimmering.
  vec2 p = planar() * s + 1e-3;
  vec2 w = fwidth(p) + 1e-3;
  vec2 i = 2.0 * (abs(fract((p - 0.5 * w) * 0.5) - 0.5) - abs(fract((p + 0.5 * w) * 0.5) - 0.5)) / w;
  return 0.5 - 0.5 * i.x * i.y;
#elif PATTERN == 4
  return clamp((vLocal.y - uPattern.z) / max(uPattern.w - uPattern.z, 1e-4), 0.0, 1.0);
#elif PATTERN == 5
  vec2 p = planar() * s;
  vec2 cell = floor(p);
  vec2 c = fract(p) - 0.5 + (vec2(hash(cell), hash(cell + 7.0)) - 0.5) * 0.25;
  return 1.0 - aastep(0.0, star5(c, 0.3, 0.45));
#elif PATTERN == 6
  vec2 p = planar() * s * 2.0;
  vec2 cell = floor(p);
  vec2 c = fract(p) - 0.5 - (vec2(hash(cell + 3.1), hash(cell + 5.7)) - 0.5) * 0.5;
  float on = step(0.45, hash(cell));
  return on * (1.0 - aastep(0.09 + 0.06 * hash(cell + 9.3), length(c)));
#else
  return s * 0.0;
#endif
}
void main() {
  vec3 base = uColor.rgb;
#if PATTERN != 0
  base = mix(base, uPatternColor.rgb, patternMask() * uPatternColor.a);
#endif
  // The dim is folded into the bands and uLift by the renderer: mix(c, dimColor, dim) unrolled.
#if FLAT && PATTERN == 0
  vec3 col = vLight.rgb;
#elif FLAT
  vec3 col = base * vLight.rgb + (vLight.a + uLift);
#else
  // Interpolated normals are a hair short between vertices; not enough to move a band visibly.
  float ndl = dot(vNormal, -uLightDir);
  float b1 = clamp(ndl * 14.0 + 0.5, 0.0, 1.0);
  float b2 = clamp(ndl * 14.0 - 5.8, 0.0, 1.0);
#if PATTERN == 0
  vec3 col = uLight0 + uLight1 * b1 + uLight2 * b2 + vRim;
#else
  vec3 col = base * (uLight0 + uLight1 * b1 + uLight2 * b2) + (vRim + uLift);
#endif
#endif
  float fog = clamp(vFog, 0.0, 1.0);
#if TRANSPARENT
  fragColor = vec4(min(mix(col, uFogColor, fog), uCeil), uColor.a);
#else
  fragColor = vec4(min(mix(col, uFogColor, fog), uCeil), 1.0);
#endif
}
)";

// Batched quads: particles facing the camera (SHADOW 0) and soft ground shadows (SHADOW 1).
inline constexpr const char* BillboardVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* BillboardFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in highp vec3 vWorld;
uniform highp vec3 uCamPos;
uniform highp vec3 uCamForward;
uniform vec3 uFog;
uniform vec3 uFogColor;
uniform vec4 uVeil;  // keep, lift: the UI's veils over the 3D view
out vec4 fragColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  if (r > 1.0) discard;
  vec4 c = vColor;
#if SHADOW
  c.a *= 1.0 - smoothstep(0.15, 1.0, r);
#else
  c.a *= 1.0 - smoothstep(0.55, 1.0, r);
  c.rgb = mix(c.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.4, r)) * 0.35);
  float d = dot(vWorld - uCamPos, uCamForward);  // the same depth fog as the meshes
  c.rgb = mix(c.rgb, uFogColor, clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) * uFog.z);
#endif
  fragColor = vec4(min(c.rgb, 1.0) * uVeil.x + uVeil.yzw, c.a);
}
)";

}  // namespace engine::shaders
