#include "app/desktop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app/game_session.h"
#include "platform/data_folder.h"
#include "render/gl.h"
#include "render/renderer.h"

namespace sr::app {

const char* DesktopUsage() {
  return "  --scene FILE          scene to play (default: assets/scenes/shop.json)\n"
         "  --data-dir DIR        saves and stored settings (default: the user's data folder)\n"
         "  --seed S              random seed (default: the scene's)\n"
         "  --width W, --height H window size (default 450 x 900)\n"
         "  --frames N            run N frames at 1/60 s, print the frame time, exit\n"
         "  --screenshot FILE     with --frames: write the last frame as a PNG\n"
         "  --no-vsync            draw as fast as possible\n";
}

namespace {

constexpr int kMousePointer = 0;

struct Options {
  std::string scene;
  std::string data_dir;
  std::optional<uint64_t> seed;
  int width = 450;
  int height = 900;
  long frames = 0;  // 0: until the window closes
  std::string screenshot;
  bool vsync = true;
};

bool parse_number(const std::string& text, long low, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < low) return false;
  out = v;
  return true;
}

bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    std::string v;
    auto value = [&]() {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    long n = 0;
    if (flag == "--scene") {
      if (!value()) return false;
      o.scene = v;
    } else if (flag == "--data-dir") {
      if (!value()) return false;
      o.data_dir = v;
    } else if (flag == "--seed") {
      if (!value()) return false;
      if (!parse_number(v, 0, n)) return error = "--seed " + v + ": expected a whole number from 0 up", false;
      o.seed = static_cast<uint64_t>(n);
    } else if (flag == "--width" || flag == "--height") {
      if (!value()) return false;
      if (!parse_number(v, 1, n) || n > 16384)
        return error = flag + " " + v + ": expected a size in pixels", false;
      (flag == "--width" ? o.width : o.height) = static_cast<int>(n);
    } else if (flag == "--frames") {
      if (!value()) return false;
      if (!parse_number(v, 1, n)) return error = "--frames " + v + ": expected a count from 1 up", false;
      o.frames = n;
    } else if (flag == "--screenshot") {
      if (!value()) return false;
      o.screenshot = v;
    } else if (flag == "--no-vsync") {
      o.vsync = false;
    } else {
      error = "unknown flag " + flag + " (see --help)";
      return false;
    }
  }
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
  return true;
}

bool write_screenshot(const std::string& path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // GL's rows run bottom to top; PNG's top to bottom.
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

struct Window {
  GameSession game;
  // Framebuffer pixels per window coordinate (HiDPI screens differ).
  double scale_x = 1.0, scale_y = 1.0;
  double cursor_x = 0.0, cursor_y = 0.0;
};

Window& window_of(GLFWwindow* w) { return *static_cast<Window*>(glfwGetWindowUserPointer(w)); }

glm::vec2 cursor_pixels(const Window& w) {
  return {static_cast<float>(w.cursor_x * w.scale_x), static_cast<float>(w.cursor_y * w.scale_y)};
}

void on_key(GLFWwindow* window, int key, int, int action, int) {
  if (action == GLFW_REPEAT) return;
  const bool down = action == GLFW_PRESS;
  using render::StickKey;
  render::SceneInput& input = window_of(window).game.input();
  switch (key) {
    case GLFW_KEY_A: case GLFW_KEY_LEFT: input.key(StickKey::Left, down); break;
    case GLFW_KEY_D: case GLFW_KEY_RIGHT: input.key(StickKey::Right, down); break;
    case GLFW_KEY_W: case GLFW_KEY_UP: input.key(StickKey::Up, down); break;
    case GLFW_KEY_S: case GLFW_KEY_DOWN: input.key(StickKey::Down, down); break;
    case GLFW_KEY_ESCAPE: if (down) glfwSetWindowShouldClose(window, GLFW_TRUE); break;
    default: break;
  }
}

void on_mouse_button(GLFWwindow* window, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  Window& w = window_of(window);
  if (action == GLFW_PRESS) w.game.input().press(kMousePointer, cursor_pixels(w));
  else w.game.input().release(kMousePointer, cursor_pixels(w));
}

void on_cursor(GLFWwindow* window, double x, double y) {
  Window& w = window_of(window);
  w.cursor_x = x;
  w.cursor_y = y;
  w.game.input().drag(kMousePointer, cursor_pixels(w));
}

void on_focus(GLFWwindow* window, int focused) {
  if (!focused) window_of(window).game.input().reset();
}

}  // namespace

int RunDesktop(const std::vector<std::string>& args, const std::string& defaultScene) {
  Options options;
  std::string error;
  if (!parse(args, options, error)) {
    std::fprintf(stderr, "stockroom: %s\n", error.c_str());
    return 2;
  }
  Window state;
  {
    std::vector<std::string> problems;
    const SessionOptions session{
        .scene = options.scene.empty() ? defaultScene : options.scene,
        .dataDir = options.data_dir.empty() ? DataFolder::DefaultPath() : options.data_dir,
        .seed = options.seed,
        .locale = DeviceLocale::FromEnvironment()};
    if (!state.game.start(session, problems)) {
      for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
      std::fprintf(stderr, "%s: not started\n", session.scene.c_str());
      return 1;
    }
  }

  glfwSetErrorCallback([](int code, const char* text) {
    std::fprintf(stderr, "glfw error %d: %s\n", code, text);
  });
  if (!glfwInit()) return 1;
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
  glfwMakeContextCurrent(window);
  glfwSwapInterval(options.vsync ? 1 : 0);
  glfwSetWindowUserPointer(window, &state);
  glfwSetKeyCallback(window, on_key);
  glfwSetMouseButtonCallback(window, on_mouse_button);
  glfwSetCursorPosCallback(window, on_cursor);
  glfwSetWindowFocusCallback(window, on_focus);

  int code = 0;
  {
    render::Renderer renderer;
    if (!renderer.init(error)) {
      std::fprintf(stderr, "renderer: %s\n", error.c_str());
      code = 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto started = last;
    double busy_seconds = 0.0;  // time spent producing frames, waits excluded
    long frame = 0;
    int width = 0, height = 0;
    while (code == 0 && !glfwWindowShouldClose(window)) {
      glfwPollEvents();
      const auto now = Clock::now();
      // Real time, capped by the world, so a stall (a dragged window) slows
      // the game instead of jumping it; fixed when counting frames.
      const float dt = options.frames > 0 ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
      last = now;

      glfwGetFramebufferSize(window, &width, &height);
      int window_width = 0, window_height = 0;
      glfwGetWindowSize(window, &window_width, &window_height);
      if (window_width > 0 && window_height > 0) {
        state.scale_x = static_cast<double>(width) / window_width;
        state.scale_y = static_cast<double>(height) / window_height;
      }
      state.game.frame(dt);
      const glm::vec2 screen{static_cast<float>(width), static_cast<float>(height)};
      renderer.draw(state.game.draw(screen), width, height);
      ++frame;
      if (options.frames > 0) {
        glFinish();
        busy_seconds += std::chrono::duration<double>(Clock::now() - now).count();
        if (frame >= options.frames) {
          if (!options.screenshot.empty() && !write_screenshot(options.screenshot, width, height)) {
            std::fprintf(stderr, "cannot write %s\n", options.screenshot.c_str());
            code = 1;
          }
          break;
        }
      }
      glfwSwapBuffers(window);
    }
    if (code == 0 && options.frames > 0) {
      const double total = std::chrono::duration<double>(Clock::now() - started).count();
      const auto& s = renderer.stats();
      std::printf("frames %ld at %dx%d: %.2f ms per frame drawn (%.2f ms with the swap); "
                  "%d draw calls, %d shapes, %d quads, %d triangles\n",
                  frame, width, height, 1000.0 * busy_seconds / static_cast<double>(frame),
                  1000.0 * total / static_cast<double>(frame), s.draw_calls, s.shapes, s.quads,
                  s.triangles);
    }
    renderer.shutdown();
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  return code;
}

}  // namespace sr::app
