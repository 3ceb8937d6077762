// The browser program: the game on the page's #canvas (assets/web/index.html)
// with WebGL2. Touch and mouse drive the floating stick and the buttons,
// WASD / the arrows the keyboard stick. The canvas is kept at its CSS size
// times devicePixelRatio, checked every frame.
//
// Start-up: the player's data folder /data is mounted from IndexedDB (IDBFS)
// and synced in before the World is made (it reads its stored settings when
// made); every write to the folder is synced back out. The scene comes from
// the files embedded at /scenes: shop.json, or ?scene=NAME for NAME.json.
//
// The page reads two read-only views through window.stockroom:
//   state()  sr_state_json(): the world as `stockroom --headless --dump-state` writes it;
//   page()   sr_page_json(): frames, first-frame time, fps, canvas, stick, draw calls, saves.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "render/renderer.h"
#include "scene/state_dump.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data";
constexpr int kMousePointer = -1;  // touches have their own ids, from 0
constexpr double kMaxPixelRatio = 3.0;

struct Page {
  sr::render::Renderer renderer;
  sr::app::GameSession game;
  int width = 0, height = 0;
  double pixel_ratio = 1.0;
  bool antialias = false;
  long frame = 0;
  double last_ms = 0.0;
  double first_frame_ms = -1.0;
  double fps = 0.0;
  double fps_window_start = 0.0;
  long fps_window_frames = 0;
  long data_writes = 0;
  std::string state;
  std::string page_state;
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
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void*) {
  if (!page->game.started()) return EM_TRUE;
  sr::render::SceneInput& input = page->game.input();
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    const int id = static_cast<int>(t.identifier);
    const glm::vec2 at = to_pixels(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: input.press(id, at); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: input.drag(id, at); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: input.release(id, at); break;
      default: input.cancel(id); break;
    }
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void*) {
  if (!page->game.started()) return EM_TRUE;
  sr::render::SceneInput& input = page->game.input();
  const glm::vec2 at = to_pixels(event->targetX, event->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button == 0) input.press(kMousePointer, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: input.drag(kMousePointer, at); break;
    default:
      if (event->button == 0) input.release(kMousePointer, at);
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
  if (page->game.started()) page->game.input().key(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
  return EM_TRUE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
  if (page->game.started()) page->game.input().reset();
  return EM_FALSE;
}

void frame() {
  const double now = emscripten_get_now();
  // Real time; the world caps a long frame (a tab in the background).
  const float dt = page->frame == 0 ? 0.0f : static_cast<float>((now - page->last_ms) / 1000.0);
  page->last_ms = now;
  fit_canvas();
  page->game.frame(dt);
  const glm::vec2 screen{static_cast<float>(page->width), static_cast<float>(page->height)};
  page->renderer.draw(page->game.draw(screen), page->width, page->height);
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

// From the page: the scene named by ?scene=NAME (letters, digits, '_' and
// '-' kept), and the decimal separator of the page's language.
EM_JS(void, js_scene_name, (char* out, int size), {
  const name = (new URLSearchParams(location.search).get("scene") || "").replace(/[^A-Za-z0-9_-]/g, "");
  stringToUTF8(name, out, size);
});
EM_JS(void, js_decimal_separator, (char* out, int size), {
  let separator = ".";
  try {
    const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === "decimal");
    if (part) separator = part.value;
  } catch (e) {
  }
  stringToUTF8(separator, out, size);
});

// The wallet label uses the separator of the page's language.
sr::DeviceLocale page_locale() {
  char text[16] = {};
  js_decimal_separator(text, sizeof text);
  sr::DeviceLocale locale;
  if (text[0]) locale.decimalSeparator = text;
  return locale;
}

std::string scene_path() {
  char name[64] = {};
  js_scene_name(name, sizeof name);
  return "/scenes/" + (name[0] ? std::string(name) : std::string("shop")) + ".json";
}

EM_JS(void, js_fail, (const char* text), {
  if (window.stockroom) window.stockroom.fail(UTF8ToString(text));
});

void fail(const std::string& text) { js_fail(text.c_str()); }

// The data folder from IndexedDB first, then sr_start(); writes go back one
// sync at a time (a write during a sync asks for one more when it ends).
EM_JS(void, js_mount_data_folder, (const char* folder), {
  const dir = UTF8ToString(folder);
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  let busy = false;
  let again = false;
  const sync = function() {
    busy = true;
    FS.syncfs(false, function(err) {
      if (err) console.warn("Stockroom could not save: " + err);
      busy = false;
      if (again) {
        again = false;
        sync();
      }
    });
  };
  Module.srPersist = function() {
    if (busy) again = true;
    else sync();
  };
  Module.srSaved = function() { return !busy && !again; };
  FS.syncfs(true, function(err) {
    if (err) console.warn("Stockroom could not read its saved data: " + err);
    Module._sr_start();
  });
});

}  // namespace

// The data folder is in: make the world and start the frame loop.
extern "C" EMSCRIPTEN_KEEPALIVE void sr_start() {
  if (!page || page->game.started()) return;
  std::vector<std::string> problems;
  const std::string scene = scene_path();
  if (!page->game.start({.scene = scene, .dataDir = kDataDir, .locale = page_locale()}, problems)) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    fail("The shop could not be opened (" + scene + ").");
    return;
  }
  page->game.world().GetDataFolder().OnWritten = [] {
    ++page->data_writes;
    EM_ASM({ Module.srPersist(); });
  };
  emscripten_set_main_loop(frame, 0, EM_FALSE);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_state_json() {
  if (!page || !page->game.started()) return "null";
  page->state = sr::DumpState(page->game.world()).dump();
  return page->state.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_page_json() {
  if (!page) return "null";
  const bool started = page->game.started();
  const glm::vec2 axes = started ? page->game.input().axes() : glm::vec2(0.0f);
  const bool held = started && page->game.input().stick().held();
  const auto& stats = page->renderer.stats();
  char buffer[640];
  std::snprintf(buffer, sizeof buffer,
                "{\"started\":%s,\"frame\":%ld,\"firstFrameMs\":%.1f,\"fps\":%.1f,"
                "\"canvas\":{\"width\":%d,\"height\":%d,\"pixelRatio\":%.3f},"
                "\"joystick\":{\"held\":%s,\"horizontal\":%.4f,\"vertical\":%.4f},"
                "\"antialias\":%s,\"dataWrites\":%ld,"
                "\"draw\":{\"calls\":%d,\"shapes\":%d,\"quads\":%d,\"triangles\":%d}}",
                started ? "true" : "false", page->frame, page->first_frame_ms, page->fps,
                page->width, page->height, page->pixel_ratio, held ? "true" : "false", axes.x,
                axes.y, page->antialias ? "true" : "false", page->data_writes, stats.draw_calls,
                stats.shapes, stats.quads, stats.triangles);
  page->page_state = buffer;
  return page->page_state.c_str();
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
    fail("This browser cannot show WebGL 2.");
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  std::string error;
  if (!page->renderer.init(error)) {
    std::fprintf(stderr, "renderer: %s\n", error.c_str());
    fail("The renderer could not start.");
    return 1;
  }
  fit_canvas();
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

  js_mount_data_folder(kDataDir);
  return 0;
}
