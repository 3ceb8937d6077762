// The desktop program: a resizable GLFW window with an OpenGL ES 3 context,
// drawing the demo until the scene bridge exists, the character walking by
// the mouse (a floating stick) or WASD / the arrow keys.
//
//   stockroom_desktop [--width W --height H] [--frames N [--screenshot FILE]] [--no-vsync]
//
// --frames N stops after N frames and prints the mean frame time; with
// --screenshot the last frame is written as a PNG first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "render/demo.h"
#include "render/gl.h"
#include "render/joystick.h"
#include "render/renderer.h"

namespace {

// Defaults for the command line; parse overwrites the ones that are named.
struct Options {
  int width = 450;
  int height = 900;
  long frames = 0;  // 0: run until the window closes
  std::string screenshot;
  bool vsync = true;
};

// Reads the flags into o and returns false when the program should not run: an unknown flag, a
// flag whose value is missing, or a width or height that is not positive.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i onto it, so the loop does not read the value as a flag.
    // At the end of the list it gives nullptr, the flag's condition fails, and the chain falls
    // through to the usage text.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--width" && (v = value())) o.width = std::atoi(v);
    else if (arg == "--height" && (v = value())) o.height = std::atoi(v);
    else if (arg == "--frames" && (v = value())) o.frames = std::atol(v);
    else if (arg == "--screenshot" && (v = value())) o.screenshot = v;
    else if (arg == "--no-vsync") o.vsync = false;
    else {
      std::fprintf(stderr,
                   "usage: %s [--width W] [--height H] [--frames N [--screenshot FILE.png]] "
                   "[--no-vsync]\n",
                   argv[0]);
      return false;
    }
  }
  // The picture is taken only in a counted run, so a screenshot asked for without a frame count
  // becomes a run of one frame.
  if (!o.screenshot.empty() && o.frames <= 0) o.frames = 1;
  return o.width > 0 && o.height > 0;
}

// Reads the current framebuffer back as RGBA and writes it as a PNG. It needs a current GL context
// and must run before the buffers are swapped, as the back buffer's content is undefined after
// that.
bool write_screenshot(const std::string& path, int width, int height) {
  // Widened before multiplying, so the product is not computed in int; 450 by 900 needs 1,620,000
  // bytes.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Alpha is byte 3 of each 4-byte pixel. It is forced to 255 so that the PNG is opaque whatever
  // alpha the drawing left behind.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // GL's rows run bottom to top; PNG's top to bottom.
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

// What the GLFW callbacks share with the main loop, reached through the window's user pointer. It
// lives on main's stack, so the pointer holds only while main runs.
struct App {
  sr::render::Joystick stick;
  sr::render::KeyboardStick keys;
  // Framebuffer pixels per window coordinate (HiDPI screens differ).
  double scale_x = 1.0, scale_y = 1.0;
  // Last cursor position in window coordinates, kept because GLFW's button callback carries no
  // position.
  double cursor_x = 0.0, cursor_y = 0.0;
};

App* app(GLFWwindow* window) { return static_cast<App*>(glfwGetWindowUserPointer(window)); }

// Converts the cursor to framebuffer pixels, the unit of the stick's radius. With a scale of 2, a
// cursor at (100, 50) becomes (200, 100).
glm::vec2 cursor_pixels(const App& a) {
  return {static_cast<float>(a.cursor_x * a.scale_x), static_cast<float>(a.cursor_y * a.scale_y)};
}

void on_key(GLFWwindow* window, int key, int, int action, int) {
  // A repeat is neither press nor release; without this return, down would be false and a held key
  // would count as let go.
  if (action == GLFW_REPEAT) return;
  const bool down = action == GLFW_PRESS;
  using sr::render::StickKey;
  App& a = *app(window);
  switch (key) {
    case GLFW_KEY_A: case GLFW_KEY_LEFT: a.keys.set(StickKey::Left, down); break;
    case GLFW_KEY_D: case GLFW_KEY_RIGHT: a.keys.set(StickKey::Right, down); break;
    case GLFW_KEY_W: case GLFW_KEY_UP: a.keys.set(StickKey::Up, down); break;
    case GLFW_KEY_S: case GLFW_KEY_DOWN: a.keys.set(StickKey::Down, down); break;
    case GLFW_KEY_ESCAPE: if (down) glfwSetWindowShouldClose(window, GLFW_TRUE); break;
    default: break;
  }
}

void on_mouse_button(GLFWwindow* window, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  App& a = *app(window);
  // The mouse is always pointer 0, here and in on_cursor, so press, drag and release refer to the
  // same pointer.
  if (action == GLFW_PRESS) a.stick.press(0, cursor_pixels(a));
  else a.stick.release(0);
}

void on_cursor(GLFWwindow* window, double x, double y) {
  App& a = *app(window);
  a.cursor_x = x;
  a.cursor_y = y;
  a.stick.drag(0, cursor_pixels(a));
}

// Losing the focus lets go of both sticks, so the character does not walk on while the input goes
// to another window.
void on_focus(GLFWwindow* window, int focused) {
  if (focused) return;
  app(window)->stick.reset();
  app(window)->keys.reset();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;

  // Set before glfwInit, which GLFW allows, so that a failing start is reported too.
  glfwSetErrorCallback([](int code, const char* text) {
    std::fprintf(stderr, "glfw error %d: %s\n", code, text);
  });
  if (!glfwInit()) return 1;
  // Hints apply to windows created after them, so they all come before glfwCreateWindow.
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_SAMPLES, 4);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  GLFWwindow* window = glfwCreateWindow(options.width, options.height, "Stockroom", nullptr, nullptr);
  if (!window) {
    glfwTerminate();
    return 1;
  }
  // The swap interval and the renderer's GL calls both need a current context, so this comes
  // first.
  glfwMakeContextCurrent(window);
  glfwSwapInterval(options.vsync ? 1 : 0);

  App state;
  // Set before the callbacks are registered, since they dereference this pointer without a check.
  glfwSetWindowUserPointer(window, &state);
  glfwSetKeyCallback(window, on_key);
  glfwSetMouseButtonCallback(window, on_mouse_button);
  glfwSetCursorPosCallback(window, on_cursor);
  glfwSetWindowFocusCallback(window, on_focus);

  sr::render::Renderer renderer;
  std::string error;
  if (!renderer.init(error)) {
    std::fprintf(stderr, "renderer: %s\n", error.c_str());
    return 1;
  }
  sr::render::Demo demo;

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const auto started = last;
  double busy_seconds = 0.0;  // time spent producing frames, waits excluded
  long frame = 0;
  int width = 0, height = 0;
  while (!glfwWindowShouldClose(window)) {
    // Runs the callbacks, so the sticks hold this frame's input before combined_axes reads them.
    glfwPollEvents();
    // Taken after the events, so their handling is left out of busy_seconds. A counted run steps
    // by 1/60 s whatever the clock says: 60 frames simulate one second.
    const auto now = Clock::now();
    // Capped, so a stall (a dragged window) does not teleport the character.
    const float dt = options.frames > 0 ? 1.0f / 60.0f
                                        : std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;

    // Size in pixels, while glfwGetWindowSize below gives window coordinates; 900 pixels over 450
    // coordinates make a scale of 2. Asked every frame, so a resize or a move to another screen is
    // picked up.
    glfwGetFramebufferSize(window, &width, &height);
    int window_width = 0, window_height = 0;
    glfwGetWindowSize(window, &window_width, &window_height);
    // A minimised window can have size zero; the old scale is then kept instead of dividing by
    // zero.
    if (window_width > 0 && window_height > 0) {
      state.scale_x = static_cast<double>(width) / window_width;
      state.scale_y = static_cast<double>(height) / window_height;
    }
    // The ring is about as big on any screen: a share of the shorter side.
    state.stick.set_radius(0.14f * static_cast<float>(std::min(width, height)));

    demo.update(dt, sr::render::combined_axes(state.stick, state.keys));
    renderer.draw(demo.frame(state.stick.overlay()), width, height);
    ++frame;
    if (options.frames > 0) {
      // Waits until GL has completed the frame, so the time added below covers the drawing and not
      // just the issuing of commands.
      glFinish();
      busy_seconds += std::chrono::duration<double>(Clock::now() - now).count();
      // The last frame leaves the loop before the swap, while its pixels can still be read.
      if (frame >= options.frames) {
        if (!options.screenshot.empty() && !write_screenshot(options.screenshot, width, height)) {
          std::fprintf(stderr, "cannot write %s\n", options.screenshot.c_str());
          return 1;
        }
        break;
      }
    }
    glfwSwapBuffers(window);
  }
  if (options.frames > 0) {
    // Wall time since just before the loop, swaps and event handling included. With 120 frames,
    // 0.6 s busy and 2.4 s in total print as 5.00 ms and 20.00 ms.
    const double total = std::chrono::duration<double>(Clock::now() - started).count();
    const auto& s = renderer.stats();
    std::printf("frames %ld at %dx%d: %.2f ms per frame drawn (%.2f ms with the swap); "
                "%d draw calls, %d shapes, %d quads, %d triangles\n",
                frame, width, height, 1000.0 * busy_seconds / frame, 1000.0 * total / frame,
                s.draw_calls, s.shapes, s.quads, s.triangles);
  }
  // The renderer goes while its context still exists; destroying the window takes the context with
  // it.
  renderer.shutdown();
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
