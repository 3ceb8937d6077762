// The browser program: WebGL2 on the page's #canvas (assets/web/index.html),
// drawing the demo until the scene bridge exists. Touch and mouse drive the
// floating stick, WASD / the arrows the keyboard stick. The canvas is kept at
// its CSS size times devicePixelRatio, checked every frame.
//
// The page reads sr_state_json() through window.stockroom.state(): a
// read-only view for tests (frame count, first-frame time, fps, canvas, stick).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "render/demo.h"
#include "render/joystick.h"
#include "render/renderer.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMousePointer = -1;  // touches have their own ids, from 0
constexpr double kMaxPixelRatio = 3.0;

struct Page {
  sr::render::Renderer renderer;
  sr::render::Demo demo;
  sr::render::Joystick stick;
  sr::render::KeyboardStick keys;
  int width = 0, height = 0;
  double pixel_ratio = 1.0;
  bool antialias = false;
  long frame = 0;
  double last_ms = 0.0;
  double first_frame_ms = -1.0;
  double fps = 0.0;
  double fps_window_start = 0.0;
  long fps_window_frames = 0;
  std::string state;
};

Page* page = nullptr;

glm::vec2 to_pixels(long x, long y) {
  return {static_cast<float>(static_cast<double>(x) * page->pixel_ratio),
          static_cast<float>(static_cast<double>(y) * page->pixel_ratio)};
}

void fit_canvas() {
  double css_width = 0, css_height = 0;
  emscripten_get_element_css_size(kCanvas, &css_width, &css_height);
  page->pixel_ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  const int width = std::max(1, static_cast<int>(std::lround(css_width * page->pixel_ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(css_height * page->pixel_ratio)));
  if (width != page->width || height != page->height) {
    emscripten_set_canvas_element_size(kCanvas, width, height);
    page->width = width;
    page->height = height;
  }
  page->stick.set_radius(0.14f * static_cast<float>(std::min(width, height)));
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void*) {
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    const int id = static_cast<int>(t.identifier);
    const glm::vec2 at = to_pixels(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: page->stick.press(id, at); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: page->stick.drag(id, at); break;
      default: page->stick.release(id); break;  // end and cancel
    }
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void*) {
  const glm::vec2 at = to_pixels(event->targetX, event->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button == 0) page->stick.press(kMousePointer, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: page->stick.drag(kMousePointer, at); break;
    default:
      if (event->button == 0) page->stick.release(kMousePointer);
      break;
  }
  return EM_TRUE;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void*) {
  using sr::render::StickKey;
  const std::string code = event->code;
  StickKey key;
  if (code == "KeyA" || code == "ArrowLeft") key = StickKey::Left;
  else if (code == "KeyD" || code == "ArrowRight") key = StickKey::Right;
  else if (code == "KeyW" || code == "ArrowUp") key = StickKey::Up;
  else if (code == "KeyS" || code == "ArrowDown") key = StickKey::Down;
  else return EM_FALSE;
  page->keys.set(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
  return EM_TRUE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
  page->stick.reset();
  page->keys.reset();
  return EM_FALSE;
}

void frame() {
  const double now = emscripten_get_now();
  const float dt = page->frame == 0 ? 0.0f
                                    : static_cast<float>(std::min((now - page->last_ms) / 1000.0, 0.1));
  page->last_ms = now;
  fit_canvas();
  page->demo.update(dt, sr::render::combined_axes(page->stick, page->keys));
  page->renderer.draw(page->demo.frame(page->stick.overlay()), page->width, page->height);
  ++page->frame;
  if (page->first_frame_ms < 0.0) {
    page->first_frame_ms = now;
    EM_ASM({ if (window.stockroom && window.stockroom.ready) window.stockroom.ready(); });
    page->fps_window_start = now;
  }
  ++page->fps_window_frames;
  if (now - page->fps_window_start >= 1000.0) {
    page->fps = 1000.0 * static_cast<double>(page->fps_window_frames) / (now - page->fps_window_start);
    page->fps_window_start = now;
    page->fps_window_frames = 0;
  }
}

// Multisampling costs a software renderer (SwiftShader, llvmpipe) about a
// third of its frame rate at phone resolutions and a phone's GPU next to
// nothing, so it is on unless GL is software; ?antialias=0 or 1 decides.
bool want_antialias() {
  return EM_ASM_INT({
    const asked = new URLSearchParams(location.search).get("antialias");
    if (asked !== null) return asked !== "0";
    let renderer = "";
    try {
      const gl = document.createElement("canvas").getContext("webgl2");
      const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
      renderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
      const lose = gl && gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
    } catch (e) {
    }
    return /swiftshader|llvmpipe|software/i.test(renderer) ? 0 : 1;
  }) != 0;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_state_json() {
  if (!page) return "null";
  const glm::vec2 axes = sr::render::combined_axes(page->stick, page->keys);
  const auto& stats = page->renderer.stats();
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "{\"frame\":%ld,\"firstFrameMs\":%.1f,\"fps\":%.1f,"
                "\"canvas\":{\"width\":%d,\"height\":%d,\"pixelRatio\":%.3f},"
                "\"joystick\":{\"held\":%s,\"horizontal\":%.4f,\"vertical\":%.4f},"
                "\"antialias\":%s,\"draw\":{\"calls\":%d,\"shapes\":%d,\"quads\":%d,\"triangles\":%d}}",
                page->frame, page->first_frame_ms, page->fps, page->width, page->height,
                page->pixel_ratio, page->stick.held() ? "true" : "false", axes.x, axes.y,
                page->antialias ? "true" : "false",
                stats.draw_calls, stats.shapes, stats.quads, stats.triangles);
  page->state = buffer;
  return page->state.c_str();
}

int main() {
  page = new Page();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  page->antialias = want_antialias();
  attributes.antialias = page->antialias ? EM_TRUE : EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    EM_ASM({ window.stockroom && window.stockroom.fail("This browser cannot show WebGL 2."); });
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  std::string error;
  if (!page->renderer.init(error)) {
    std::fprintf(stderr, "renderer: %s\n", error.c_str());
    EM_ASM({ window.stockroom && window.stockroom.fail("The renderer could not start."); });
    return 1;
  }
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, on_touch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, on_touch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, on_touch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, on_touch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_blur);
  emscripten_set_main_loop(frame, 0, EM_FALSE);
  return 0;
}
