/*
 * Runs the game in a desktop window, from the command line to the exit code. RunDesktop parses the
 * flags, takes the data folder's lock and starts the game session before any window exists, then
 * opens a GLFW window with an OpenGL ES context and loops. GLFW's callbacks find the one Window
 * through the window's user pointer and turn keys and mouse into the session's input, which the
 * next game frame uses. Each pass polls events, steps the game, handles a shop switch, plays cues,
 * draws and swaps. With a frame count, the loop runs at a fixed time step without sound and prints
 * timings at the end.
 */
#include "app/desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app/game_session.h"
#include "platform/data_folder.h"
#include "platform/data_folder_lock.h"
#include "platform/device_locale.h"
#include "platform/openal_device.h"
#include "render/cue_sounds.h"
#include "render/game_cues.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "render/screen_layout.h"
#include "run/autoplay.h"
#include "run/command_line.h"

namespace sr::app {

namespace {

// Press, Drag and Release all pass this same id, so that they speak of one pointer.
constexpr int kMousePointer = 0;
// The window: a phone's shape, at most this share of the work area's height.
constexpr float kWindowAspect = 0.5f;
// The help text of --height spells out this share and the aspect (90 %, half as wide), so a change
// to either constant needs one there too.
constexpr float kWindowHeightShare = 0.9f;

// Derives from SceneFlags so that the shared part can be copied into the session's options in one
// assignment. The number flags accept 1 and up, so 0 can only mean "not given".
struct Options : SceneFlags {
  int width = 0;  // 0: from the monitor
  int height = 0;
  long frames = 0;  // 0: until the window closes
  std::string screenshot;
  bool vsync = true;
  bool autoplay = false;
  bool sound = true;
};

// Both Parse and DesktopUsage build their command line here, which keeps the help in step with
// what is accepted. The switches hold a reference to o, so o must live as long as cli is used.
void AddDesktopFlags(CommandLine& cli, Options& o) {
  AddSceneFlags(cli, o, "assets/scenes/shop.json", "the user's data folder");
  cli.Value("--width", "W", "window width (default: from the screen, as --height)",
            ReadWhole(o.width, 1, 16384, "a size in pixels"))
      .Value("--height", "H", "window height (default: 90 % of the screen's free height, half as wide)",
             ReadWhole(o.height, 1, 16384, "a size in pixels"))
      .Value("--frames", "N", "run N frames at 1/60 s, print the frame time, exit",
             ReadWhole(o.frames, 1L, std::numeric_limits<long>::max(), "a count from 1 up"))
      .Value("--screenshot", "FILE", "with --frames: write the last frame as a PNG", ReadText(o.screenshot))
      .Switch("--no-vsync", "draw as fast as possible", [&o] { o.vsync = false; })
      .Switch("--autoplay", "the autoplay bot plays, to watch it", [&o] { o.autoplay = true; })
      .Switch("--no-sound", "play no sound (runs with --frames never do)", [&o] { o.sound = false; });
}

bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
  CommandLine cli;
  AddDesktopFlags(cli, o);
  if (!cli.Parse(args, error)) return false;
  // Only a counted run writes a picture, so --screenshot alone becomes a run of one frame.
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
  return true;
}

// Reads the frame just drawn, so it needs the context current and must run before the buffers are
// swapped; after a swap the back buffer's content is undefined.
bool WriteScreenshot(const std::string& path, int width, int height) {
  // The cast comes first so that the whole product is computed as size_t; 450 x 900 pixels take
  // 1,620,000 bytes.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Every fourth byte (3, 7, 11 and so on) is alpha. It is made opaque, or whatever the drawing
  // left there would show as transparency in the PNG.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // GL's rows run bottom to top; PNG's top to bottom.
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

// What the callbacks can reach. GLFW holds only a plain pointer to it, so it must outlive the GLFW
// window.
struct Window {
  GameSession game;
  // Framebuffer pixels per window coordinate (HiDPI screens differ).
  double scaleX = 1.0, scaleY = 1.0;
  // The last known position, in window coordinates; kept because GLFW's button callback brings no
  // position.
  double cursorX = 0.0, cursorY = 0.0;
};

// Valid only once the user pointer is set, which RunDesktop does before it registers a callback.
Window& WindowOf(GLFWwindow* w) { return *static_cast<Window*>(glfwGetWindowUserPointer(w)); }

// Gives the cursor in framebuffer pixels, the unit of the screen size handed to Draw: at a scale
// of 2, (100, 200) becomes (200, 400).
glm::vec2 CursorPixels(const Window& w) {
  return {static_cast<float>(w.cursorX * w.scaleX), static_cast<float>(w.cursorY * w.scaleY)};
}

void OnKey(GLFWwindow* window, int key, int, int action, int) {
  // Without this, a repeat would count as a release below, since down is true for GLFW_PRESS
  // alone, and a held key would let go.
  if (action == GLFW_REPEAT) return;
  const bool down = action == GLFW_PRESS;
  using render::StickKey;
  render::SceneInput& input = WindowOf(window).game.GetInput();
  switch (key) {
    case GLFW_KEY_A:
    case GLFW_KEY_LEFT: input.Key(StickKey::Left, down); break;
    case GLFW_KEY_D:
    case GLFW_KEY_RIGHT: input.Key(StickKey::Right, down); break;
    case GLFW_KEY_W:
    case GLFW_KEY_UP: input.Key(StickKey::Up, down); break;
    case GLFW_KEY_S:
    case GLFW_KEY_DOWN: input.Key(StickKey::Down, down); break;
    // Only raises the close flag: the pass under way finishes, then the loop ends and the normal
    // cleanup runs.
    case GLFW_KEY_ESCAPE:
      if (down) glfwSetWindowShouldClose(window, GLFW_TRUE);
      break;
    default: break;
  }
}

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  Window& w = WindowOf(window);
  if (action == GLFW_PRESS) w.game.GetInput().Press(kMousePointer, CursorPixels(w));
  else w.game.GetInput().Release(kMousePointer, CursorPixels(w));
}

// Runs for moves with no button held as well, so the input receives Drag calls without a Press
// before them.
void OnCursor(GLFWwindow* window, double x, double y) {
  Window& w = WindowOf(window);
  w.cursorX = x;
  w.cursorY = y;
  w.game.GetInput().Drag(kMousePointer, CursorPixels(w));
}

// Acts on loss of focus only, so that the player does not walk on while another window is in use.
void OnFocus(GLFWwindow* window, int focused) {
  if (!focused) WindowOf(window).game.GetInput().Reset();
}

}  // namespace

std::string DesktopUsage() {
  Options unused;
  CommandLine cli;
  AddDesktopFlags(cli, unused);
  return cli.Usage();
}

// Returns 2 when the arguments or the data folder's lock are refused, 1 when the game, window,
// renderer or screenshot fails, and 0 otherwise.
int RunDesktop(const std::vector<std::string>& args, const std::string& defaultScene) {
  Options options;
  std::string error;
  if (!Parse(args, options, error)) {
    std::fprintf(stderr, "stockroom: %s\n", error.c_str());
    return 2;
  }
  // One program at a time on the player's data folder, for the whole run
  // (released after the game is gone).
  std::unique_ptr<DataFolderLock> lock;
  // Declared after the lock because locals are destroyed in reverse order; swapped, the lock would
  // be released while the game still exists.
  Window state;
  {
    std::vector<std::string> problems;
    SessionOptions session;
    static_cast<SceneFlags&>(session) = options;
    // The shipped shop: the one the player was last in (run/shop_choice.h).
    session.currentShop = session.scene.empty();
    // Must follow the line that sets currentShop: that one tells from the empty scene that no
    // scene was named.
    if (session.scene.empty()) session.scene = defaultScene;
    if (session.dataDir.empty()) session.dataDir = DataFolder::DefaultPath();
    std::string problem;
    lock = DataFolderLock::Take(session.dataDir, problem);
    if (!lock) {
      std::fprintf(stderr, "stockroom: %s\n", problem.c_str());
      return 2;
    }
    session.locale = DeviceLocale::FromEnvironment();
    if (options.autoplay)
      session.makeBot = []() -> std::unique_ptr<InputFeed> { return std::make_unique<Autoplay>(); };
    session.moveHint = "WASD or arrows to walk, Escape to quit";
    // Starting before GLFW means that a scene with problems is reported without a window ever
    // opening.
    if (!state.game.Start(session, problems)) {
      for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
      std::fprintf(stderr, "%s: not started\n", session.scene.c_str());
      return 1;
    }
  }

  // Set before glfwInit so that a failed init is reported too; the bare returns below rely on it
  // for their message.
  glfwSetErrorCallback(
      [](int code, const char* text) { std::fprintf(stderr, "glfw error %d: %s\n", code, text); });
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_SAMPLES, 4);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  // The window fits the monitor's work area (its panels and docks left
  // out), unless the command line gave a size; one size given sets the
  // other by the game's aspect.
  render::PixelRect place = render::FitWindow({{0, 0}, {450, 900}}, kWindowAspect, 1.0f);
  // With no monitor, or an empty work area, the place fitted into 450 x 900 stands.
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
    if (w > 0 && h > 0)
      place = render::FitWindow({{x, y}, {x + w, y + h}}, kWindowAspect, kWindowHeightShare);
  }
  int width = static_cast<int>(place.Size().x), height = static_cast<int>(place.Size().y);
  // --height 900 alone gives a width of 450, --width 300 alone a height of 600. The floor of 1
  // matters for --height 1, whose half would round down to 0. Two given sizes are taken as they
  // are.
  if (options.width > 0 || options.height > 0) {
    width = options.width > 0
                ? options.width
                : std::max(1, static_cast<int>(static_cast<float>(options.height) * kWindowAspect));
    height = options.height > 0 ? options.height
                                : std::max(1, static_cast<int>(static_cast<float>(width) / kWindowAspect));
  }
  GLFWwindow* window = glfwCreateWindow(width, height, "Stockroom", nullptr, nullptr);
  if (!window) {
    glfwTerminate();
    return 1;
  }
  if (options.width == 0 && options.height == 0)
    glfwSetWindowPos(window, static_cast<int>(place.min.x), static_cast<int>(place.min.y));
  // Resized, the window keeps the shape it opened with: the game's.
  glfwSetWindowAspectRatio(window, width, height);
  // The swap interval applies to the current context, and the renderer's GL calls need one as
  // well, so this comes before both.
  glfwMakeContextCurrent(window);
  glfwSwapInterval(options.vsync ? 1 : 0);
  glfwSetWindowUserPointer(window, &state);
  glfwSetKeyCallback(window, OnKey);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetCursorPosCallback(window, OnCursor);
  glfwSetWindowFocusCallback(window, OnFocus);

  // Sound: the speakers through OpenAL; a counted run (tests, benchmarks)
  // opens no device, and a machine without one plays on silent.
  std::unique_ptr<OpenAlDevice> speakers;
  if (options.sound && options.frames == 0) {
    std::string problem;
    speakers = OpenAlDevice::Open(render::CueSounds::kVoices, problem);
    if (!speakers) std::fprintf(stderr, "stockroom: no sound (%s); playing silent\n", problem.c_str());
  }
  render::CueSounds sounds;
  // The player gets a bare pointer, null when silent. The speakers are declared before the sounds
  // and so outlive them.
  sounds.Player().SetDevice(speakers.get());
  // Sound is on unless the player has stored a 0.
  sounds.Player().SetEnabled(state.game.GetWorld().GetStoredSettings().Get(render::kSoundSetting, 1) != 0);
  std::optional<render::GameCues> cues;
  cues.emplace(state.game.GetWorld());

  int code = 0;
  {
    // The inner scope ends the renderer's life before the window and its context are destroyed.
    render::Renderer renderer;
    if (!renderer.Init(error)) {
      std::fprintf(stderr, "renderer: %s\n", error.c_str());
      // Sets the code instead of returning, so that the loop is skipped but the shutdown below
      // still runs.
      code = 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto started = last;
    double busySeconds = 0.0;  // time spent producing frames, waits excluded
    long frame = 0;
    // The framebuffer's size in pixels; these hide the outer width and height, which are in window
    // coordinates.
    int width = 0, height = 0;
    int lastWidth = 0, lastHeight = 0;
    while (code == 0 && !glfwWindowShouldClose(window)) {
      // Runs the callbacks on this thread, so the input is in place before the game's frame. They
      // use the scale worked out in the pass before.
      glfwPollEvents();
      // Minimised: the game pauses (no simulated time passes, nothing is
      // drawn) until the window is back; the first frame back runs no time.
      if (options.frames == 0 && glfwGetWindowAttrib(window, GLFW_ICONIFIED)) {
        state.game.GetInput().Reset();
        while (!glfwWindowShouldClose(window) && glfwGetWindowAttrib(window, GLFW_ICONIFIED))
          glfwWaitEvents();
        last = Clock::now();
        continue;
      }
      const auto now = Clock::now();
      // Real time, capped by the world, so a stall (a dragged window) slows
      // the game instead of jumping it; fixed when counting frames.
      const float dt = options.frames > 0 ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
      last = now;

      glfwGetFramebufferSize(window, &width, &height);
      int windowWidth = 0, windowHeight = 0;
      glfwGetWindowSize(window, &windowWidth, &windowHeight);
      // The first pass finds lastWidth at 0 and only records the size, so opening the window does
      // not count as a resize.
      if (windowWidth != lastWidth || windowHeight != lastHeight) {
        // Resized: the stick lets go; the finger's place means nothing on the new window.
        if (lastWidth > 0) state.game.GetInput().Reset();
        lastWidth = windowWidth;
        lastHeight = windowHeight;
      }
      // A window can report a size of 0, which must not be divided by. A 900 pixel framebuffer on
      // a 450 wide window gives a scale of 2.
      if (windowWidth > 0 && windowHeight > 0) {
        state.scaleX = static_cast<double>(width) / windowWidth;
        state.scaleY = static_cast<double>(height) / windowHeight;
      }
      state.game.Frame(dt);
      // A shop's door used: the other shop is played from here on, and the
      // cues and the sound setting are its own.
      if (const std::optional<int> shop = state.game.TakeShopRequest()) {
        std::vector<std::string> problems;
        if (state.game.SwitchShop(*shop, problems)) {
          // The old cues were tied to the world before the switch, so new ones replace them before
          // the next Update.
          cues.emplace(state.game.GetWorld());
          sounds.Player().SetEnabled(
              state.game.GetWorld().GetStoredSettings().Get(render::kSoundSetting, 1) != 0);
        } else {
          for (const std::string& p : problems) std::fprintf(stderr, "stockroom: %s\n", p.c_str());
        }
      }
      const unsigned cued = cues->Update();
      // The time given is real seconds since the loop was set up, not game time.
      sounds.Play(cued, std::chrono::duration<double>(now - started).count(), cues->FillShare());
      const glm::vec2 screen{static_cast<float>(width), static_cast<float>(height)};
      renderer.Draw(state.game.Draw(screen), width, height);
      ++frame;
      if (options.frames > 0) {
        // GL may only queue its work; waiting here puts the drawing itself into busySeconds, while
        // the swap stays out.
        glFinish();
        busySeconds += std::chrono::duration<double>(Clock::now() - now).count();
        if (frame >= options.frames) {
          if (!options.screenshot.empty() && !WriteScreenshot(options.screenshot, width, height)) {
            std::fprintf(stderr, "cannot write %s\n", options.screenshot.c_str());
            code = 1;
          }
          // Leaves before the swap, so the last counted frame is never swapped.
          break;
        }
      }
      glfwSwapBuffers(window);
    }
    if (code == 0 && options.frames > 0) {
      // Over 120 frames, 0.6 s busy prints 5.00 ms per frame drawn, and 2 s in total prints 16.67
      // ms with the swap.
      const double total = std::chrono::duration<double>(Clock::now() - started).count();
      const auto& s = renderer.Stats();
      std::printf(
          "frames %ld at %dx%d: %.2f ms per frame drawn (%.2f ms with the swap); "
          "%d draw calls, %d shapes, %d quads, %d triangles\n",
          frame, width, height, 1000.0 * busySeconds / static_cast<double>(frame),
          1000.0 * total / static_cast<double>(frame), s.draw_calls, s.shapes, s.quads, s.triangles);
    }
    // Comes while the window's context still exists, and also after a failed Init.
    renderer.Shutdown();
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  return code;
}

}  // namespace sr::app
