// clang-format off
// (the EM_JS and EM_ASM bodies in this file are JavaScript, which clang-format would break)
// The yardstick page for scripts/bench: a WebGL2 canvas at the page's full
// device-pixel size, cleared every frame, built with the game's link flags
// and made with the game's context attributes (src/app/web_main.cpp: no
// alpha, a depth buffer, no stencil, high performance, no extensions
// turned on, and no multisampling, as the game on software GL, where the
// bench runs).
// It reports its frames and the time of its first frame the way the game's
// page does (window.stockroom.firstFrameMs, window.stockroom.page().frame).
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

int frame = 0;

EM_JS(void, js_frame_drawn, (int n), {
  if (n === 1) window.stockroom.firstFrameMs = performance.now();
  window.stockroom.frame = n;
});

EM_BOOL Tick(double, void*) {
  double cssWidth = 0;
  double cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = static_cast<int>(cssWidth * ratio);
  const int height = static_cast<int>(cssHeight * ratio);
  int current[2] = {};
  emscripten_get_canvas_element_size("#canvas", &current[0], &current[1]);
  if (current[0] != width || current[1] != height) emscripten_set_canvas_element_size("#canvas", width, height);
  glViewport(0, 0, width, height);
  glClearColor(0.55f, 0.81f, 0.49f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  js_frame_drawn(++frame);
  return EM_TRUE;
}

}  // namespace

int main() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) return 1;
  emscripten_webgl_make_context_current(context);
  emscripten_request_animation_frame_loop(Tick, nullptr);
  return 0;
}
// clang-format on
