#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/batch.h"
#include "render/font.h"
#include "render/gl.h"
#include "render/mesh.h"
#include "render/palette.h"
#include "render/shaders.h"

namespace sr::render {
namespace {

// A shader made of the version line, `defines` and `body`, compiling.
GLuint Compile(GLenum type, const char* defines, const char* body) {
  const GLuint shader = glCreateShader(type);
  const char* parts[] = {shaders::kVersion, defines, body};
  // With no lengths given, GL reads each part up to its terminating null, in this order; the
  // version line has to lead, since GLSL allows nothing but blanks and comments before it.
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  return shader;
}

// A program on its way: compiled and linked with no question asked, so that
// the GL works on it while the rest is set up (asking waits for it).
struct PendingProgram {
  GLuint vertex = 0, fragment = 0, program = 0;
};

// Both stages get the same `defines`, so the two halves of a variant agree on what they pass to
// each other. The result has to go through FinishProgram(), which reads the outcome and lets go of
// the shaders.
PendingProgram StartProgram(const char* vertex, const char* fragment, const char* defines = "") {
  PendingProgram p;
  p.vertex = Compile(GL_VERTEX_SHADER, defines, vertex);
  p.fragment = Compile(GL_FRAGMENT_SHADER, defines, fragment);
  p.program = glCreateProgram();
  glAttachShader(p.program, p.vertex);
  glAttachShader(p.program, p.fragment);
  glLinkProgram(p.program);
  return p;
}

// The linked program, or 0 with the shaders' compile logs in `error`, or
// else the link's.
GLuint FinishProgram(const PendingProgram& p, std::string& error) {
  GLint linked = GL_FALSE;
  // This query is where the wait for the driver happens, so call it as late as the setup allows.
  glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    // A shader that did not compile makes the link fail too, so the link's log is worth adding
    // just when both shaders compiled.
    bool compiled = true;
    for (const GLuint shader : {p.vertex, p.fragment}) {
      GLint ok = GL_FALSE;
      glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
      if (ok) continue;
      compiled = false;
      // Zeroed, so that `log` is an empty string if GL has nothing to write.
      char log[2048] = {};
      glGetShaderInfoLog(shader, sizeof log, nullptr, log);
      error += (shader == p.vertex ? "vertex shader: " : "fragment shader: ");
      error += log;
    }
    if (compiled) {
      char log[2048] = {};
      glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
      error += "link: ";
      error += log;
    }
    glDeleteProgram(p.program);
  }
  // A shader still attached to a program is merely marked here and goes when that program is
  // deleted, so a linked program keeps working.
  glDeleteShader(p.vertex);
  glDeleteShader(p.fragment);
  return linked ? p.program : 0;
}

// A float attribute of `count` components at `offset` in a `stride` record;
// divisor 1 for per-instance attributes.
void Attribute(GLuint location, int count, std::size_t stride, std::size_t offset, GLuint divisor) {
  // The setting lands in the vertex array bound now, and the pointer remembers the buffer bound to
  // GL_ARRAY_BUFFER now. Bind both before calling; binding another buffer later does not move the
  // pointer.
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, divisor);
}

// The instance attributes of a vertex array pointed at the instances that
// start `at` bytes into the bound buffer: a shape's (locations 4 to 8) or a
// quad's (1 to 7). Enabled and divided when the vertex array was made.
void PointShapes(std::size_t at) {
  constexpr std::size_t is = sizeof(ShapeInstance);
  const auto point = [&](GLuint location, int count, std::size_t offset) {
    glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(is),
                          reinterpret_cast<const void*>(at + offset));
  };
  point(4, 3, offsetof(ShapeInstance, position));
  point(5, 4, offsetof(ShapeInstance, rotation));
  point(6, 3, offsetof(ShapeInstance, size));
  point(7, 4, offsetof(ShapeInstance, colour));
  point(8, 1, offsetof(ShapeInstance, symbol));
}

void PointQuads(std::size_t at) {
  constexpr std::size_t is = sizeof(QuadInstance);
  const auto point = [&](GLuint location, int count, std::size_t offset) {
    glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(is),
                          reinterpret_cast<const void*>(at + offset));
  };
  point(1, 3, offsetof(QuadInstance, centre));
  point(2, 3, offsetof(QuadInstance, u));
  point(3, 3, offsetof(QuadInstance, v));
  point(4, 4, offsetof(QuadInstance, uv));
  point(5, 4, offsetof(QuadInstance, colour));
  point(6, 4, offsetof(QuadInstance, outline));
  point(7, 4, offsetof(QuadInstance, params));
}

void EnableInstances(GLuint first, GLuint last) {
  for (GLuint location = first; location <= last; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
}

// Each draw's instances begin on a block of this many in the frame's
// instance buffer, so a draw whose count changes within its block moves no
// later draw's (a draw's vertex array is pointed again only when they move).
constexpr std::size_t kPlaceBlock = 8;

// The uniform blocks (std140; shaders.h) in one buffer: the shapes' Frame
// block (binding 0), then the quads' matrix for the world and for the
// screen (binding 1, bound to one and then the other), each at a multiple
// of 256 bytes (the largest offset alignment a GL may ask for).
constexpr std::size_t kFrameBlockBytes = 144;
constexpr std::size_t kMatrixBytes = 64;
constexpr std::size_t kWorldBlock = 256, kScreenBlock = 512;
using UniformBlocks = std::array<float, (kScreenBlock + kMatrixBytes) / sizeof(float)>;

// Writes `count` floats into `blocks` at byte `at`.
void Put(UniformBlocks& blocks, std::size_t at, const float* v, std::size_t count) {
  std::copy(v, v + count, blocks.begin() + static_cast<std::ptrdiff_t>(at / sizeof(float)));
}
constexpr std::size_t kNowhere = ~std::size_t{0};

// A uniform's value as last given to its program: a call to set it again
// only when it changed (each GL call is a trip through the browser's
// bindings on the page).
template <std::size_t N>
struct Uniform {
  GLint location = -1;
  std::array<float, N> value{};
  bool set = false;

  bool Changed(const float* v) {
    if (location < 0) return false;
    bool same = set;
    for (std::size_t i = 0; i < N && same; ++i) same = value[i] == v[i];
    if (same) return false;
    std::copy(v, v + N, value.begin());
    set = true;
    return true;
  }
  void Set(const glm::vec3& v) {
    if (Changed(glm::value_ptr(v))) glUniform3fv(location, 1, value.data());
  }
};

// The frame's instances, every draw's in its place, for one upload.
struct InstanceBytes {
  std::vector<std::byte> bytes;  // kept from frame to frame; only [0, used) is this frame's
  std::size_t used = 0;

  // Places `count` instances of `size` bytes after what is placed and
  // returns the byte they start at.
  std::size_t Place(const void* data, std::size_t count, std::size_t size) {
    const std::size_t at = used;
    used += (count + kPlaceBlock - 1) / kPlaceBlock * kPlaceBlock * size;
    if (bytes.size() < used) bytes.resize(used);
    if (count) std::memcpy(bytes.data() + at, data, count * size);
    return at;
  }
};

}  // namespace

struct Renderer::State {
  struct ShapeBatch {
    GLuint vao = 0, mesh = 0;
    GLsizei vertices = 0;
    std::size_t pointed = kNowhere;  // the byte of the instance buffer its instances start at
  };
  // A vertex array for one run of quads, the frame's n-th run using the n-th.
  struct QuadArray {
    GLuint vao = 0;
    std::size_t pointed = kNowhere;
    std::size_t at = 0;  // where this frame's run starts
  };
  // The shape programs, one per entry of shaders::kShapeVariants.
  enum ShapeProgramKind { kPlain, kRim, kSymbol, kTiles, kPanels, kWood, kShapeProgramCount };
  struct ShapeProgram {
    GLuint program = 0;
    Uniform<3> tone, trim;
  };
  std::array<ShapeProgram, kShapeProgramCount> shape_programs;
  // The quad programs, by QuadRun::program (shaders::kQuadVariants).
  struct QuadProgram {
    GLuint program = 0;
  };
  std::array<QuadProgram, kQuadProgramCount> quad_programs;
  // One per shape kind, then the boxes with a symbol, then the boxes of
  // each material but Plain (the box mesh again).
  static constexpr std::size_t kBatchCount = kShapeKindCount + kMaterialCount;
  std::array<ShapeBatch, kBatchCount> shapes;
  std::vector<QuadArray> quad_arrays;
  // Every instance of the frame, given in one call (re-specified each
  // frame, so the driver never waits on last frame's draws).
  GLuint instances = 0;
  InstanceBytes upload;
  GLuint corners = 0;
  // The uniform blocks, as last given.
  GLuint blocks = 0;
  UniformBlocks blocks_given{};
  Colour clear_colour{-1.0f};
  GLuint atlas = 0;
  FrameBatches batches;
  RenderStats stats;
  bool ready = false;
  // The programs Prepare() started, for Init() to finish.
  std::array<PendingProgram, kShapeProgramCount> pending_shapes;
  std::array<PendingProgram, kQuadProgramCount> pending_quads;
  bool prepared = false;
};

Renderer::Renderer() : state_(std::make_unique<State>()) {}
Renderer::~Renderer() { Shutdown(); }
// Counts from the last Draw() that got past its early return; the reference stays the same and the
// next frame overwrites what it shows.
const RenderStats& Renderer::Stats() const { return state_->stats; }

void Renderer::Prepare() {
  State& s = *state_;
  if (s.prepared || s.ready) return;
  static_assert(std::size(shaders::kShapeVariants) == State::kShapeProgramCount);
  for (int i = 0; i < State::kShapeProgramCount; ++i) {
    s.pending_shapes[static_cast<std::size_t>(i)] = StartProgram(
        shaders::kShapeVertex, shaders::kShapeFragment, shaders::kShapeVariants[i]);
  }
  static_assert(std::size(shaders::kQuadVariants) == kQuadProgramCount);
  for (int i = 0; i < kQuadProgramCount; ++i) {
    s.pending_quads[static_cast<std::size_t>(i)] = StartProgram(shaders::kQuadVertex, shaders::kQuadFragment,
                                                                shaders::kQuadVariants[i]);
  }
  s.prepared = true;
}

bool Renderer::Init(std::string& error) {
  State& s = *state_;
  // The programs first; they are asked for at the end, after the meshes,
  // buffers and atlas (a browser compiles them meanwhile).
  Prepare();
  s.prepared = false;
  const auto& shape_programs = s.pending_shapes;
  const auto& quad_programs = s.pending_quads;

  struct PackedVertex {
    float position[3], normal[3], uv[2], extra[3];
  };
  // Each shape's mesh made once (the boxes of every material share the box's).
  std::array<std::vector<PackedVertex>, kShapeKindCount> meshes;
  for (int batch = 0; batch < static_cast<int>(State::kBatchCount); ++batch) {
    const int kind = batch < kShapeKindCount ? batch : static_cast<int>(ShapeKind::Box);
    std::vector<PackedVertex>& packed = meshes[static_cast<std::size_t>(kind)];
    if (packed.empty()) {
      const Mesh mesh = MakeMesh(static_cast<ShapeKind>(kind));
      for (const MeshVertex& v : mesh.vertices) {
        packed.push_back({{v.position.x, v.position.y, v.position.z},
                          {v.normal.x, v.normal.y, v.normal.z},
                          {v.uv.x, v.uv.y},
                          {v.cap, v.symbol, v.occlusion}});
      }
    }
    State::ShapeBatch& b = s.shapes[static_cast<std::size_t>(batch)];
    b.vertices = static_cast<GLsizei>(packed.size());
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.mesh);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.mesh);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                 packed.data(), GL_STATIC_DRAW);
    constexpr std::size_t vs = sizeof(PackedVertex);
    Attribute(0, 3, vs, offsetof(PackedVertex, position), 0);
    Attribute(1, 3, vs, offsetof(PackedVertex, normal), 0);
    Attribute(2, 2, vs, offsetof(PackedVertex, uv), 0);
    Attribute(3, 3, vs, offsetof(PackedVertex, extra), 0);
    EnableInstances(4, 8);
  }
  glGenBuffers(1, &s.instances);

  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a triangle strip
  glGenBuffers(1, &s.corners);
  glBindBuffer(GL_ARRAY_BUFFER, s.corners);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glBindVertexArray(0);

  const FontAtlas& font = DefaultFont();
  glGenTextures(1, &s.atlas);
  glBindTexture(GL_TEXTURE_2D, s.atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width, font.height, 0, GL_RED, GL_UNSIGNED_BYTE, font.pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  for (int i = 0; i < State::kShapeProgramCount; ++i) {
    State::ShapeProgram& p = s.shape_programs[static_cast<std::size_t>(i)];
    p = {};
    p.program = FinishProgram(shape_programs[static_cast<std::size_t>(i)], error);
    if (!p.program) return false;
    glUniformBlockBinding(p.program, glGetUniformBlockIndex(p.program, "Frame"), 0);
    p.tone.location = glGetUniformLocation(p.program, "u_tone");
    p.trim.location = glGetUniformLocation(p.program, "u_trim");
  }
  for (int i = 0; i < kQuadProgramCount; ++i) {
    State::QuadProgram& p = s.quad_programs[static_cast<std::size_t>(i)];
    p = {};
    p.program = FinishProgram(quad_programs[static_cast<std::size_t>(i)], error);
    if (!p.program) return false;
    glUniformBlockBinding(p.program, glGetUniformBlockIndex(p.program, "Quads"), 1);
    glUseProgram(p.program);
    glUniform1i(glGetUniformLocation(p.program, "u_atlas"), 0);  // the glyph atlas on unit 0
  }
  glUseProgram(0);

  // What no draw changes, set once (the atlas stays bound to unit 0):
  // shapes are depth-tested against what is nearer or as near, and the view
  // flips Z, so outward (counter-clockwise in world space) faces arrive
  // clockwise; quads blend over what is drawn.
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.atlas);

  s.blocks_given = {};
  glGenBuffers(1, &s.blocks);
  glBindBuffer(GL_UNIFORM_BUFFER, s.blocks);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(UniformBlocks), s.blocks_given.data(), GL_STREAM_DRAW);
  glBindBufferRange(GL_UNIFORM_BUFFER, 0, s.blocks, 0, kFrameBlockBytes);

  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  s.ready = true;
  return true;
}

void Renderer::Draw(const DrawList& frame, int width, int height) {
  State& s = *state_;
  if (!s.ready || width <= 0 || height <= 0) return;
  FrameBatches& b = s.batches;
  BuildBatches(frame, {static_cast<float>(width), static_cast<float>(height)}, DefaultFont(), b);
  s.stats = {};

  // The boxes with a symbol first: they mostly stand in front of the rest.
  struct ShapeDraw {
    const std::vector<ShapeInstance>* instances;
    std::size_t batch;
    int program;
    std::size_t at = 0;  // its instances' first byte in the instance buffer
  };
  constexpr std::size_t kSymbolBoxes = kShapeKindCount;
  const auto box = static_cast<std::size_t>(ShapeKind::Box);
  std::array<ShapeDraw, State::kBatchCount> draws;
  draws[0] = {&b.symbol_boxes, kSymbolBoxes, State::kSymbol};
  for (std::size_t kind = 0; kind < kShapeKindCount; ++kind)
    draws[kind + 1] = {&b.shapes[kind], kind, kind == box ? State::kRim : State::kPlain};
  // The materials, the floor's last: everything stands in front of it.
  static_assert(kMaterialCount == 4);
  draws[kShapeKindCount + 1] = {&b.surfaces[static_cast<std::size_t>(Material::Wood)], kShapeKindCount + 1,
                                State::kWood};
  draws[kShapeKindCount + 2] = {&b.surfaces[static_cast<std::size_t>(Material::Panels)], kShapeKindCount + 2,
                                State::kPanels};
  draws[kShapeKindCount + 3] = {&b.surfaces[static_cast<std::size_t>(Material::Tiles)], kShapeKindCount + 3,
                                State::kTiles};

  // Every instance in one buffer and one upload, each draw's in its place;
  // a vertex array for each run of quads, made the first time a frame has
  // that many runs.
  const std::size_t runs = b.world_runs.size() + b.screen_runs.size();
  for (std::size_t i = s.quad_arrays.size(); i < runs; ++i) {
    State::QuadArray& a = s.quad_arrays.emplace_back();
    glGenVertexArrays(1, &a.vao);
    glBindVertexArray(a.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.corners);
    Attribute(0, 2, 2 * sizeof(float), 0, 0);
    EnableInstances(1, 7);
  }
  InstanceBytes& upload = s.upload;
  upload.used = 0;
  for (ShapeDraw& d : draws)
    d.at = upload.Place(d.instances->data(), d.instances->size(), sizeof(ShapeInstance));
  std::size_t placed = 0;
  for (const QuadRun& run : b.world_runs)
    s.quad_arrays[placed++].at = upload.Place(b.world_quads.data() + run.first,
                                              static_cast<std::size_t>(run.count), sizeof(QuadInstance));
  for (const QuadRun& run : b.screen_runs)
    s.quad_arrays[placed++].at = upload.Place(b.screen_quads.data() + run.first,
                                              static_cast<std::size_t>(run.count), sizeof(QuadInstance));
  // The uniform blocks, given only when they changed (a still camera).
  const glm::mat4 view_projection = b.projection * b.view;
  const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f,
                                      -1.0f, 1.0f);
  const glm::vec3 to_light = -glm::normalize(frame.light.direction);
  const glm::vec3 light = glm::vec3(frame.light.colour) * frame.light.intensity;
  UniformBlocks blocks{};
  Put(blocks, 0, glm::value_ptr(view_projection), 16);
  Put(blocks, 64, glm::value_ptr(to_light), 3);
  Put(blocks, 80, glm::value_ptr(light), 3);
  Put(blocks, 96, glm::value_ptr(frame.light.sky), 3);
  Put(blocks, 112, glm::value_ptr(frame.light.ground), 3);
  Put(blocks, 128, glm::value_ptr(frame.camera.position), 3);
  Put(blocks, 140, &frame.light.rim, 1);
  Put(blocks, kWorldBlock, glm::value_ptr(view_projection), 16);
  Put(blocks, kScreenBlock, glm::value_ptr(pixels), 16);
  if (blocks != s.blocks_given) {
    glBindBuffer(GL_UNIFORM_BUFFER, s.blocks);
    glBufferData(GL_UNIFORM_BUFFER, sizeof blocks, blocks.data(), GL_STREAM_DRAW);
    s.blocks_given = blocks;
  }

  glBindBuffer(GL_ARRAY_BUFFER, s.instances);
  if (upload.used)
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.used), upload.bytes.data(), GL_STREAM_DRAW);

  glViewport(0, 0, width, height);
  if (frame.background != s.clear_colour) {
    s.clear_colour = frame.background;
    glClearColor(frame.background.x, frame.background.y, frame.background.z, 1.0f);
  }
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Shapes: opaque, depth-tested, back faces culled.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The program in use, so each is asked for once in a row.
  GLuint in_use = 0;
  const auto use = [&](GLuint program) {
    if (program != in_use) glUseProgram(program);
    in_use = program;
  };
  for (const ShapeDraw& d : draws) {
    if (d.instances->empty()) continue;
    State::ShapeProgram& p = s.shape_programs[static_cast<std::size_t>(d.program)];
    use(p.program);
    // The materials' other colours (each program keeps its uniforms: only
    // what changed is given again).
    const Colour tone = d.program == State::kTiles    ? palette::kFloorGrout
                        : d.program == State::kPanels ? palette::kSkirting
                                                      : palette::kTape;
    p.tone.Set(glm::vec3(tone));
    p.trim.Set(glm::vec3(palette::kWallTrim));
    State::ShapeBatch& batch = s.shapes[d.batch];
    glBindVertexArray(batch.vao);
    if (batch.pointed != d.at) PointShapes(d.at);
    batch.pointed = d.at;
    glDrawArraysInstanced(GL_TRIANGLES, 0, batch.vertices, static_cast<GLsizei>(d.instances->size()));
    s.stats.draw_calls += 1;
    s.stats.shapes += static_cast<int>(d.instances->size());
    s.stats.triangles += batch.vertices / 3 * static_cast<int>(d.instances->size());
  }

  // Quads: blended, never writing depth; world ones still hide behind shapes.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // Each run with its own program and vertex array (WebGL 2 has no base
  // instance), pointed at the run's quads.
  std::size_t next_run = 0;
  auto draw_quads = [&](const std::vector<QuadInstance>& quads, const std::vector<QuadRun>& runs,
                        std::size_t matrix) {
    if (runs.empty()) return;
    glBindBufferRange(GL_UNIFORM_BUFFER, 1, s.blocks, static_cast<GLintptr>(matrix), kMatrixBytes);
    for (const QuadRun& run : runs) {
      use(s.quad_programs[static_cast<std::size_t>(run.program)].program);
      State::QuadArray& a = s.quad_arrays[next_run++];
      glBindVertexArray(a.vao);
      if (a.pointed != a.at) PointQuads(a.at);
      a.pointed = a.at;
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, run.count);
      s.stats.draw_calls += 1;
    }
    s.stats.quads += static_cast<int>(quads.size());
    s.stats.triangles += 2 * static_cast<int>(quads.size());
  };
  draw_quads(b.world_quads, b.world_runs, kWorldBlock);
  glDisable(GL_DEPTH_TEST);
  draw_quads(b.screen_quads, b.screen_runs, kScreenBlock);
}

void Renderer::Shutdown() {
  State& s = *state_;
  if (!s.ready) return;
  for (State::ShapeBatch& b : s.shapes) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.mesh);
  }
  for (State::QuadArray& a : s.quad_arrays) glDeleteVertexArrays(1, &a.vao);
  s.quad_arrays.clear();
  glDeleteBuffers(1, &s.instances);
  glDeleteBuffers(1, &s.blocks);
  glDeleteBuffers(1, &s.corners);
  glDeleteTextures(1, &s.atlas);
  for (State::ShapeProgram& p : s.shape_programs) glDeleteProgram(p.program);
  for (State::QuadProgram& p : s.quad_programs) glDeleteProgram(p.program);
  s.ready = false;
}

}  // namespace sr::render
