#pragma once
// GLSL ES 3.00 sources of the renderer's programs (see renderer.cpp).

namespace sr::render::shaders {

// Shapes: instanced unit meshes, lit per face (flat) in the vertex shader.
// One lighting model for every shape (docs/architecture.md, "Light"): a
// warm key light from above, cool sky and warm ground ambient by the face's
// slope, a gentle fresnel rim that lifts faces turned away from the eye so
// shapes read against the floor, and the mesh's baked occlusion (darker
// towards a shape's foot), the one term that varies across a face.
//
// One source, a program per entry of kShapeVariants: every shape but a box
// is its lit colour alone; box faces add a thin dark rim (RIM); boxes that
// print a symbol are cardboard boxes (SYMBOL: tape, a colour band, the
// symbol on every face); boxes of a material draw it (TILES, PANELS, WOOD;
// render::Material). A software renderer runs every branch of a shader for
// every pixel, so what a face does not show is left out of its program
// rather than skipped at run time.
inline constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_extra;  // capsule half, symbol face, occlusion
layout(location = 4) in vec3 i_position;
layout(location = 5) in vec4 i_rotation;
layout(location = 6) in vec3 i_size;
layout(location = 7) in vec4 i_colour;
layout(location = 8) in float i_symbol;

// The frame's view and light, one block that every shape program reads
// (given once a frame, std140: 144 bytes).
layout(std140) uniform Frame {
  mat4 u_view_projection;
  vec3 u_to_light;
  vec3 u_light;
  vec3 u_sky;
  vec3 u_ground;
  vec3 u_eye;
  float u_rim;
};
#ifdef TILES
uniform vec3 u_tone;  // the grout's colour
#endif

flat out vec3 v_colour;  // the face's colour, lit (and occluded, on round shapes)
#ifdef RIM
out float v_occlusion;  // across a box's face
#endif
#if defined(SYMBOL) || defined(PANELS)
flat out vec3 v_light;  // the light on the face, for the material's other colours
#endif
#ifdef RIM
out vec2 v_uv;
#endif
#ifdef SYMBOL
flat out float v_bright;  // how bright the symbol prints on this face
flat out int v_symbol;
flat out vec3 v_face;  // the face's own normal, unrotated
#endif
#ifdef TILES
out vec2 v_ground;        // world x, z
flat out vec4 v_extent;  // the floor's centre and half size, x and z (it lies square)
flat out vec3 v_grout;   // the grout's colour, lit
#endif
#ifdef PANELS
out vec3 v_local;  // the point on the stretched shape, unrotated
flat out vec3 v_size;
flat out vec3 v_face;
#endif
#ifdef WOOD
out vec2 v_grain;  // along the board, across it
#endif

vec3 rotate(vec4 q, vec3 v) {
  vec3 t = 2.0 * cross(q.xyz, v);
  return v + q.w * t + cross(q.xyz, t);
}

void main() {
  vec3 local;
  vec3 stretch;
  if (a_extra.x == 0.0) {
    local = a_position * i_size;
    stretch = i_size;
  } else {  // capsule: round ends of diameter size.x, the middle grows
    float middle = max(i_size.y - i_size.x, 0.0) * 0.5;
    local = vec3(a_position.x * i_size.x, a_position.y * i_size.x + a_extra.x * middle,
                 a_position.z * i_size.z);
    stretch = vec3(i_size.x, i_size.x, i_size.z);
  }
  vec3 n = normalize(rotate(i_rotation, a_normal / max(abs(stretch), vec3(1e-4))));
  vec3 world = i_position + rotate(i_rotation, local);
  gl_Position = u_view_projection * vec4(world, 1.0);
  float sun = max(dot(n, u_to_light), 0.0);
  float facing = max(dot(n, normalize(u_eye - world)), 0.0);
  float rim = u_rim * (1.0 - facing) * (1.0 - facing) * (1.0 - facing);
  vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_light * sun + u_sky * rim;
  v_colour = i_colour.rgb * light;
#ifdef RIM
  v_occlusion = a_extra.z;
#elif !defined(TILES)
  v_colour *= a_extra.z;  // one value a triangle on round shapes: no interpolation
#endif
#if defined(SYMBOL) || defined(PANELS)
  v_light = light;
#endif
#ifdef RIM
  v_uv = a_uv;
#endif
#ifdef SYMBOL
  v_bright = max(max(light.r, light.g), 0.88);
  v_symbol = int(i_symbol + 0.5);
  v_face = a_normal;
#endif
#ifdef TILES
  v_ground = world.xz;
  v_extent = vec4(i_position.xz, 0.5 * i_size.xz);
  v_grout = u_tone * light;
#endif
#ifdef PANELS
  v_local = local;
  v_size = i_size;
  v_face = a_normal;
#endif
#ifdef WOOD
  // The grain runs along the board's longest side; the stripes cross the other two.
  vec3 s = i_size;
  if (s.x >= s.y && s.x >= s.z) v_grain = vec2(local.x, local.y + local.z);
  else if (s.z >= s.y) v_grain = vec2(local.z, local.x + local.y);
  else v_grain = vec2(local.y, local.x + local.z);
#endif
}
)";

inline constexpr const char* kShapeFragment = R"(
precision highp float;
flat in vec3 v_colour;
#ifdef RIM
in float v_occlusion;  // (a floor's top is open to the sky: none)
#endif
#if defined(SYMBOL) || defined(PANELS)
flat in vec3 v_light;
#endif
#ifdef RIM
in vec2 v_uv;
#endif
#ifdef SYMBOL
flat in float v_bright;
flat in int v_symbol;
flat in vec3 v_face;
#endif
#ifdef TILES
in vec2 v_ground;
flat in vec4 v_extent;
flat in vec3 v_grout;
#endif
#ifdef PANELS
in vec3 v_local;
flat in vec3 v_size;
flat in vec3 v_face;
#endif
#ifdef WOOD
in vec2 v_grain;
#endif
#ifndef TILES
uniform vec3 u_tone;  // the material's second colour: skirting, tape
#endif
uniform vec3 u_trim;   // and its third: the wall's top trim
out vec4 o_colour;

#ifdef SYMBOL
float box2(vec2 p, vec2 b) {
  vec2 d = abs(p) - b;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float triangle(vec2 p, float r) {
  const float k = 1.7320508;
  p.x = abs(p.x) - r;
  p.y = p.y + r / k;
  if (p.x + k * p.y > 0.0) p = vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0;
  p.x -= clamp(p.x, -2.0 * r, 0.0);
  return -length(p) * sign(p.y);
}
float star5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994, -0.587785252);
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
float hexagon(vec2 p, float r) {
  const vec3 k = vec3(-0.866025404, 0.5, 0.577350269);
  p = abs(p);
  p -= 2.0 * min(dot(k.xy, p), 0.0) * k.xy;
  p -= vec2(clamp(p.x, -k.z * r, k.z * r), r);
  return length(p) * sign(p.y);
}
float plus(vec2 p, float r, float w) { return min(box2(p, vec2(r, w)), box2(p, vec2(w, r))); }

// Symbol ids follow render::Symbol; p spans the face, -1..1, y up.
float symbol(int id, vec2 p) {
  if (id == 1) return length(p) - 0.5;
  if (id == 2) return box2(p, vec2(0.42));
  if (id == 3) return triangle(p + vec2(0.0, 0.1), 0.6);
  if (id == 4) return (abs(p.x) * 0.75 + abs(p.y) * 0.5 - 0.4) / 0.9014;
  if (id == 5) return star5(p + vec2(0.0, 0.05), 0.62, 0.45);
  if (id == 6) return plus(mat2(0.7071068, 0.7071068, -0.7071068, 0.7071068) * p, 0.6, 0.16);
  if (id == 7) return abs(length(p) - 0.4) - 0.13;
  if (id == 8) return plus(p, 0.55, 0.17);
  return hexagon(p.yx, 0.5);
}
#endif

// 1 inside a band of half width `w` about 0 of `d`, antialiased over `aa`.
float band(float d, float w, float aa) { return 1.0 - smoothstep(w - aa, w + aa, abs(d)); }

void main() {
#ifdef RIM
  vec3 colour = v_colour * v_occlusion;
#else
  vec3 colour = v_colour;
#endif
#ifdef TILES
  // Square tiles of one unit, each its own shade, grout between; darker
  // towards the floor's edges, where it meets the walls. The floor fills
  // most of the screen and a software renderer pays for every operation on
  // every colour channel, so the shares are worked out as single numbers
  // and the two lit colours summed once: (tile * shade, grout mixed by how
  // much of the pixel is grout) * darker.
  vec2 cell = floor(v_ground);
  float shade = 0.95 + 0.07 * fract(52.98292 * fract(dot(cell, vec2(0.06711056, 0.00583715))));
  vec2 seam = abs(v_ground - cell - 0.5);
  float grout = max(seam.x, seam.y);
  float aa = fwidth(grout);
  float in_grout = smoothstep(0.49 - aa, 0.49 + aa, grout);
  vec2 edge = v_extent.zw - abs(v_ground - v_extent.xy);
  float darker = 0.8 + 0.2 * min(min(edge.x, edge.y) * 1.5, 1.0);
  colour = colour * (shade * (1.0 - in_grout) * darker) + v_grout * (in_grout * darker);
#endif
#ifdef PANELS
  // Panels with seams every 1.5 units, a skirting board at the foot and a trim on top.
  float along = abs(v_face.x) > 0.5 ? v_local.z : v_local.x;
  float aa = fwidth(along);
  colour *= 1.0 - 0.25 * band(fract(along / 1.5 + 0.5) * 1.5 - 0.75, 0.012, aa);
  float from_foot = v_local.y + 0.5 * v_size.y;
  float from_top = 0.5 * v_size.y - v_local.y;
  float ay = fwidth(v_local.y);
  colour = mix(colour, u_tone * v_light * v_occlusion, 1.0 - smoothstep(0.11 - ay, 0.11 + ay, from_foot));
  float top = max(1.0 - smoothstep(0.05 - ay, 0.05 + ay, from_top), step(0.5, v_face.y));
  colour = mix(colour, u_trim * v_light, top);
#endif
#ifdef WOOD
  // Stripes across the grain, wavering along it (triangle waves: a sine
  // costs a software renderer far more).
  float ring = v_grain.y * 6.4 + abs(fract(v_grain.x * 0.59) - 0.5) * 1.6 + abs(fract(v_grain.x * 1.9) - 0.5) * 0.4;
  colour *= 0.9 + 0.2 * abs(fract(ring) - 0.5);
#endif
#ifdef RIM
  // A thin dark rim along the face edges, about 1.5 pixels at any distance.
  vec2 edges = min(v_uv, 1.0 - v_uv) / max(fwidth(v_uv), vec2(1e-5));
  colour *= mix(0.72, 1.0, smoothstep(0.8, 2.0, min(edges.x, edges.y)));
#endif
#ifdef SYMBOL
  // A cardboard box of its colour: a strip of tape over the top and down the
  // two faces it folds over, a darker band round the foot of the sides.
  float taped = step(0.5, abs(v_face.y)) + step(0.5, abs(v_face.x)) * step(0.7, v_uv.y);
  float tape = min(taped, 1.0) * band(v_uv.x - 0.5, 0.09, fwidth(v_uv.x));
  colour = mix(colour, mix(colour, u_tone * v_light, 0.65), tape);
  float side = 1.0 - step(0.5, abs(v_face.y));
  colour *= 1.0 - 0.22 * side * band(v_uv.y - 0.17, 0.06, fwidth(v_uv.y));
  // The symbol: white with a dark border, kept bright on shaded faces so it reads.
  vec2 p = v_uv * 2.0 - 1.0;
  float d = symbol(v_symbol, p);
  float aa = fwidth(d) * 0.75;
  float inside = 1.0 - smoothstep(-aa, aa, d);
  float border = 1.0 - smoothstep(-aa, aa, d - 0.09);
  colour = mix(colour, colour * 0.45, border);
  colour = mix(colour, vec3(0.97) * v_bright, inside);
#endif
  o_colour = vec4(colour, 1.0);
}
)";

// What each shape program adds to the two sources above, after the version
// line, by ShapeProgram (batch.h): the plain one, the box faces' rim, the
// cardboard box, and the three materials.
inline constexpr const char* kShapeVariants[] = {"",
                                                 "#define RIM\n",
                                                 "#define RIM\n#define SYMBOL\n",
                                                 "#define TILES\n",
                                                 "#define RIM\n#define PANELS\n",
                                                 "#define RIM\n#define WOOD\n"};
inline constexpr const char* kVersion = "#version 300 es\n";

// Quads: rounded rectangles with fills, distance-field glyphs, blob shadows,
// rings; one layout for world and screen space (u_matrix picks which). One
// source, a program per kind of quad (MODE, a QuadMode) with or without a
// fill (FILL), so that a pixel pays for its own kind only: the renderer
// draws each run of quads of one kind with that kind's program.
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec3 i_centre;
layout(location = 2) in vec3 i_u;
layout(location = 3) in vec3 i_v;
layout(location = 4) in vec4 i_uv;
layout(location = 5) in vec4 i_colour;
layout(location = 6) in vec4 i_outline;
layout(location = 7) in vec4 i_params;

layout(std140) uniform Quads {
  mat4 u_matrix;  // the world's view or the screen's pixels
};

out vec2 v_local;
flat out vec4 v_colour;
flat out vec4 v_params;
#if MODE == 0
flat out vec2 v_half;
#elif MODE == 1
out vec2 v_uv;
flat out vec4 v_outline;
#endif

void main() {
  gl_Position = u_matrix * vec4(i_centre + i_u * a_corner.x + i_v * a_corner.y, 1.0);
  v_local = a_corner;
  v_colour = i_colour;
  v_params = i_params;
#if MODE == 0
  v_half = vec2(length(i_u), length(i_v));
#elif MODE == 1
  v_uv = mix(i_uv.xy, i_uv.zw, a_corner * 0.5 + 0.5);
  v_outline = i_outline;
#endif
}
)";

inline constexpr const char* kQuadFragment = R"(
precision highp float;
in vec2 v_local;
flat in vec4 v_colour;
flat in vec4 v_params;
#if MODE == 0
flat in vec2 v_half;
#elif MODE == 1
in vec2 v_uv;
flat in vec4 v_outline;
uniform sampler2D u_atlas;
#endif
out vec4 o_colour;

void main() {
#ifdef FILL
  int fill = int(v_params.z + 0.5);
  vec2 t = v_local * 0.5 + 0.5;
  if (fill == 1 && t.x > v_params.y) discard;
  if (fill == 2 && t.y > v_params.y) discard;
  if (fill == 3) {
    float a = atan(v_local.x, v_local.y);  // clockwise from twelve o'clock
    if (a < 0.0) a += 6.2831853;
    if (a > v_params.y * 6.2831853) discard;
  }
#endif
  vec4 c = v_colour;
#if MODE == 0
  vec2 p = v_local * v_half;
  float r = min(v_params.w, min(v_half.x, v_half.y));
  vec2 q = abs(p) - v_half + r;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  c.a *= clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0);
#elif MODE == 1
  float dist = texture(u_atlas, v_uv).r;
  float w = max(fwidth(dist) * 0.6, 1e-3);
  float body = smoothstep(0.5 - w, 0.5 + w, dist);
  float rim = smoothstep(0.5 - v_params.w - w, 0.5 - v_params.w + w, dist) * v_outline.a;
  float a = body * c.a + (1.0 - body) * rim;
  vec3 rgb = mix(v_outline.rgb, c.rgb, body * c.a / max(a, 1e-4));
  c = vec4(rgb, a);
#elif MODE == 2
  // Soft to its rim, and darker at its core where the caster meets the ground.
  float r = length(v_local);
  c.a *= min(1.0 - smoothstep(0.25, 1.0, r) + v_params.w * 0.7 * (1.0 - smoothstep(0.1, 0.6, r)), 1.6);
#else
  float r = length(v_local);
  float aa = max(fwidth(r), 1e-5);
  c.a *= clamp((1.0 - r) / aa, 0.0, 1.0) * clamp((r - v_params.w) / aa, 0.0, 1.0);
#endif
#ifdef FILL
  if (c.a < 0.004) discard;
#endif
  // (Elsewhere a clear pixel is blended, not discarded: a shader that may
  // discard is depth-tested only after it has run, so the world's quads
  // would be shaded even where a shape hides them.)
  o_colour = c;
}
)";

// What each quad program adds to the two sources above, by QuadRun::program:
// QuadMode times two, plus one with a fill.
inline constexpr const char* kQuadVariants[] = {"#define MODE 0\n", "#define MODE 0\n#define FILL\n",
                                                "#define MODE 1\n", "#define MODE 1\n#define FILL\n",
                                                "#define MODE 2\n", "#define MODE 2\n#define FILL\n",
                                                "#define MODE 3\n", "#define MODE 3\n#define FILL\n"};

}  // namespace sr::render::shaders
