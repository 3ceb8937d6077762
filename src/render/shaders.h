#pragma once
// GLSL ES 3.00 sources of the renderer's programs (see renderer.cpp).

namespace sr::render::shaders {

// Shapes: instanced unit meshes, lit per face (flat) in the vertex shader.
// One source, three programs (kShapeVariants): every shape but a box is its
// lit colour alone; box faces add a thin dark rim (RIM), and boxes that
// print a symbol add it on every face (SYMBOL). A software renderer runs
// every branch of a shader for every pixel, so what a face does not show is
// left out of its program rather than skipped at run time.
inline constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_extra;  // capsule half, symbol face
layout(location = 4) in vec3 i_position;
layout(location = 5) in vec4 i_rotation;
layout(location = 6) in vec3 i_size;
layout(location = 7) in vec4 i_colour;
layout(location = 8) in float i_symbol;

uniform mat4 u_view_projection;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_sky;
uniform vec3 u_ground;

flat out vec3 v_colour;  // the face's colour, lit
#ifdef RIM
out vec2 v_uv;
#endif
#ifdef SYMBOL
flat out float v_bright;  // how bright the symbol prints on this face
flat out int v_symbol;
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
  gl_Position = u_view_projection * vec4(i_position + rotate(i_rotation, local), 1.0);
  float sun = max(dot(n, u_to_light), 0.0);
  vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_light * sun;
  v_colour = i_colour.rgb * light;
#ifdef RIM
  v_uv = a_uv;
#endif
#ifdef SYMBOL
  v_bright = max(max(light.r, light.g), 0.88);
  v_symbol = int(i_symbol + 0.5);
#endif
}
)";

inline constexpr const char* kShapeFragment = R"(
precision highp float;
flat in vec3 v_colour;
#ifdef RIM
in vec2 v_uv;
#endif
#ifdef SYMBOL
flat in float v_bright;
flat in int v_symbol;
#endif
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

void main() {
  vec3 colour = v_colour;
#ifdef RIM
  // A thin dark rim along the face edges, about 1.5 pixels at any distance.
  vec2 edge = min(v_uv, 1.0 - v_uv) / max(fwidth(v_uv), vec2(1e-5));
  colour *= mix(0.72, 1.0, smoothstep(0.8, 2.0, min(edge.x, edge.y)));
#endif
#ifdef SYMBOL
  // White with a dark border, kept bright on shaded faces so it reads.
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
// line: the plain one, the box faces' rim, and the rim with the symbol.
inline constexpr const char* kShapeVariants[] = {"", "#define RIM\n", "#define RIM\n#define SYMBOL\n"};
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

uniform mat4 u_matrix;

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
  float r = length(v_local);
  c.a *= 1.0 - smoothstep(0.25, 1.0, r);
#else
  float r = length(v_local);
  float aa = max(fwidth(r), 1e-5);
  c.a *= clamp((1.0 - r) / aa, 0.0, 1.0) * clamp((r - v_params.w) / aa, 0.0, 1.0);
#endif
  if (c.a < 0.004) discard;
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
