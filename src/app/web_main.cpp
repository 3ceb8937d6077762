// clang-format off
// (the EM_JS and EM_ASM bodies in this file are JavaScript, which clang-format would break)
// The browser program: the game on the page's #canvas (assets/web/index.html)
// with WebGL2. Touch and mouse drive the floating stick and the buttons,
// WASD / the arrows the keyboard stick. The canvas is kept at its CSS size
// times the drawing ratio, checked every frame: devicePixelRatio (at most 3),
// lowered step by step on a device too slow for it (render/adaptive_resolution.h;
// ?adapt=0 keeps it fixed).
//
// In the background (the page hidden: another app, the phone locked) the
// game is paused, so no simulated time passes, and the data folder is synced
// out; the first frame back runs with no time at all, so nothing jumps.
//
// Start-up: the player's data folder /data is read from IndexedDB before the
// World is made (it reads its stored settings when made), in the one tab of
// the game that may write it; every write to the folder is synced back out
// (assets/web/data_folder.js). The scene comes from the files embedded at /scenes:
// shop.json, or ?scene=NAME for NAME.json. Without ?scene the data folder's
// current shop is played (run/shop_choice.h), and the settings panel's
// "Shops" and the shops' doors (GameSession::TakeShopRequest) switch between
// the open ones (sr_shops_json, sr_switch_shop);
// the second shop's scene is not embedded: the page fetches it into
// /scenes when it is first needed (window.stockroom.startIn, switchShop);
// ?seed=S sets the random seed, ?set= overrides a scene value (the address is read as the programs' shared
// flags, see js_page_flags); ?decor=0 leaves out the shop's decor (to measure it).
//
// Sound: the cues of each frame (render/game_cues.h) play through Web Audio
// (platform/web_audio_device.h) once the player's first touch, click or key
// has let the page make sound (assets/web/sound.js calls sr_sound_start from
// those events); vibration stays with the page (stockroom.cue(bits)). The
// audio is suspended while the page is hidden.
//
// The page reads two read-only views through window.stockroom:
//   state()  sr_state_json(): the world as `stockroom --headless --dump-state` writes it;
//   page()   sr_page_json(): frames, first-frame time, fps, canvas, stick, draw calls, saves,
//            the milliseconds spent in the game's frames and in drawing them since the start,
//            the size of the program's memory;
//   frame()  sr_frame_json(): the last draw list's view, safe area, label boxes, screen images,
//            what the decor's effects drew (pieces, confetti, the camera's nudge) and the
//            shop's door (x, z) while it stands.
//
// The screen's safe area: window.stockroom.safeInsets() gives the CSS
// safe-area insets (or ?insets=T,R,B,L in CSS pixels, to try a notch on a
// screen without one); the screen items are laid out inside them and the
// view is framed around them (render/view_framing.h).
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedded_files.h"
#include "app/game_session.h"
#include "platform/file_store.h"
#include "platform/web_audio_device.h"
#include "render/adaptive_resolution.h"
#include "render/cue_sounds.h"
#include "render/game_cues.h"
#include "render/label_boxes.h"
#include "render/renderer.h"
#include "run/command_line.h"
#include "run/shop_choice.h"
#ifdef SR_PAGE_AUTOPLAY
#include "run/autoplay.h"
#endif
#include "platform/camera.h"
#include "player/camera_follow.h"
#include "render/camera.h"
#include "scene/state_dump.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data";
constexpr const char* kDefaultScene = "/scenes/shop.json";
constexpr int kMousePointer = -1;  // touches have their own ids, from 0
constexpr double kMaxPixelRatio = 3.0;
constexpr const char* kMouseMoveHint = "Drag, or WASD / arrows, to walk";

struct Page {
  sr::render::Renderer renderer;
  sr::app::GameSession game;
  std::unique_ptr<sr::render::GameCues> cues;
  // The game's sounds (Sounds()): synthesised once the first frame is up,
  // or at once by the touch that opens the speakers, never later; nothing
  // can be heard before that touch, so no cue goes unheard. While they are
  // not made, soundOn holds the stored setting for them.
  std::unique_ptr<sr::render::CueSounds> sounds;
  bool soundOn = true;
  std::unique_ptr<sr::WebAudioDevice> speakers;
  bool speakersTried = false;
  sr::render::AdaptiveResolution resolution{1.0};
  bool adapt = true;
  int width = 0, height = 0;
  double cssWidth = 0.0, cssHeight = 0.0;
  double deviceRatio = 0.0;
  double pixelRatio = 1.0;
  // Backgrounding: paused while hidden; the first frame back has dt 0.
  bool paused = false;
  unsigned loop = 0;  // the running frame loop's number; a stop or a new start makes a new one
  bool looping = false;
  bool resuming = false;
  long pauses = 0;
  double hiddenAt = -1.0;   // world time when last hidden
  double resumedAt = -1.0;  // world time at the first frame back
  bool antialias = false;
  long frame = 0;
  double lastMs = 0.0;
  double firstFrameMs = -1.0;
  double fps = 0.0;
  double fpsWindowStart = 0.0;
  long fpsWindowFrames = 0;
  // Time spent in the frame callback (the game's frame, then its picture
  // built and drawn), milliseconds summed over all frames since the start.
  double gameMs = 0.0, drawMs = 0.0;
  long dataWrites = 0;
  bool sceneFetched = false;  // the start asked the page for the current shop's scene
  std::string state;
  std::string pageState;
  std::string frameState;
};

Page* page = nullptr;

// A step of the start-up on the page's timeline (performance.mark), for
// tests/browser/bench.mjs --timeline.
EM_JS(void, js_mark, (const char* step), {
  performance.mark("stockroom:" + UTF8ToString(step));
});

sr::render::CueSounds& Sounds() {
  if (!page->sounds) {
    js_mark("sounds begin");
    page->sounds = std::make_unique<sr::render::CueSounds>();
    page->sounds->Player().SetEnabled(page->soundOn);
    page->sounds->Player().SetDevice(page->speakers.get());
    js_mark("sounds made");
  }
  return *page->sounds;
}

glm::vec2 ToPixels(long x, long y) {
  return {static_cast<float>(static_cast<double>(x) * page->pixelRatio),
          static_cast<float>(static_cast<double>(y) * page->pixelRatio)};
}

// The canvas's size in CSS pixels, measured again only once the window or
// the canvas changed size (a measure a frame costs a layout query and a
// look-up of the canvas by its id). The window's resize comes before the
// frame that shows it; the canvas's own observer catches any other change,
// a frame later.
EM_JS(void, js_canvas_css_size, (double* out), {
  let size = Module["srCanvasSize"];
  if (!size || size.canvas !== Module["canvas"]) {
    size = Module["srCanvasSize"] = { canvas: Module["canvas"], stale: true, width: 0, height: 0 };
    const stale = () => { size.stale = true; };
    window.addEventListener("resize", stale);
    window.addEventListener("orientationchange", stale);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", stale);
    if (window.ResizeObserver) new ResizeObserver(stale).observe(size.canvas);
  }
  if (size.stale) {
    const rect = size.canvas.getBoundingClientRect();
    size.width = rect.width;
    size.height = rect.height;
    size.stale = false;
  }
  HEAPF64[out >> 3] = size.width;
  HEAPF64[(out >> 3) + 1] = size.height;
});

void FitCanvas() {
  double css[2] = {};
  js_canvas_css_size(css);
  const double cssWidth = css[0], cssHeight = css[1];
  const double device = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  if (device != page->deviceRatio) {  // first call, a zoom, another screen
    page->deviceRatio = device;
    page->resolution = sr::render::AdaptiveResolution(device);
    page->resolution.SetEnabled(page->adapt);
  }
  page->resolution.SetArea(cssWidth, cssHeight);  // a resize keeps the pixel budget
  const double ratio = page->resolution.Ratio();
  const bool started = page->game.Started();
  if (cssWidth != page->cssWidth || cssHeight != page->cssHeight) {
    // The screen turned or the window was resized: where the finger is
    // means nothing on the new screen, so the stick lets go.
    if (started && page->cssWidth > 0.0) page->game.GetInput().Reset();
    page->cssWidth = cssWidth;
    page->cssHeight = cssHeight;
  } else if (started && ratio != page->pixelRatio) {
    // The same screen at another ratio: the held stick is kept, in the new pixels.
    page->game.GetInput().Stick().Rescale(static_cast<float>(ratio / page->pixelRatio));
  }
  page->pixelRatio = ratio;
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * page->pixelRatio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * page->pixelRatio)));
  if (width != page->width || height != page->height) {
    emscripten_set_canvas_element_size(kCanvas, width, height);
    page->width = width;
    page->height = height;
  }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
  if (!page->game.Started()) return EM_TRUE;
  sr::render::SceneInput& input = page->game.GetInput();
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    const int id = static_cast<int>(t.identifier);
    const glm::vec2 at = ToPixels(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: input.Press(id, at); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: input.Drag(id, at); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: input.Release(id, at); break;
      default: input.Cancel(id); break;
    }
  }
  // Every touch event lists the fingers on the screen: a stick held by a
  // finger no longer among them lost its end (it never stays without one).
  const sr::render::TouchStick& stick = input.Stick();
  if (stick.Held() && stick.Pointer() != kMousePointer) {
    bool down = false;
    for (int i = 0; i < event->numTouches; ++i)
      down = down || static_cast<int>(event->touches[i].identifier) == stick.Pointer();
    if (!down) input.Cancel(stick.Pointer());
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
  if (!page->game.Started()) return EM_TRUE;
  sr::render::SceneInput& input = page->game.GetInput();
  const glm::vec2 at = ToPixels(event->targetX, event->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button == 0) input.Press(kMousePointer, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      // The button let go where the page did not see it (outside the window).
      if ((event->buttons & 1) == 0) input.Cancel(kMousePointer);
      else input.Drag(kMousePointer, at);
      break;
    default:
      if (event->button == 0) input.Release(kMousePointer, at);
      break;
  }
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  using sr::render::StickKey;
  const std::string code = event->code;
  StickKey key;
  if (code == "KeyA" || code == "ArrowLeft") key = StickKey::Left;
  else if (code == "KeyD" || code == "ArrowRight") key = StickKey::Right;
  else if (code == "KeyW" || code == "ArrowUp") key = StickKey::Up;
  else if (code == "KeyS" || code == "ArrowDown") key = StickKey::Down;
  else return EM_FALSE;
  if (page->game.Started()) page->game.GetInput().Key(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
  return EM_TRUE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void*) {
  if (page->game.Started()) page->game.GetInput().Reset();
  return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  if (page->game.Started()) page->game.GetInput().Reset();
  return EM_FALSE;
}

// The safe-area insets in CSS pixels: top, right, bottom, left.
EM_JS(void, js_safe_insets, (float* out), {
  const insets = window.stockroom && window.stockroom.safeInsets ? window.stockroom.safeInsets() : null;
  for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = insets ? Math.max(0, Number(insets[i]) || 0) : 0;
});

EM_JS(void, js_cue, (int bits), {
  if (window.stockroom && window.stockroom.cue) window.stockroom.cue(bits);
});

// The state of the page's audio context: "none" before sound started.
std::string AudioState() { return page->speakers ? page->speakers->State() : "none"; }

// Hidden pages make no sound and keep no audio thread busy.
void SuspendAudio(bool suspend) {
  if (page->speakers) page->speakers->Suspend(suspend);
}

EM_JS(void, js_persist, (), {
  if (typeof Module.srPersist === "function") Module.srPersist();
});

// The page's hooks on the shop played, made again after a switch of shops:
// every write to its data folder synced out, its moments heard.
void Attach() {
  page->game.GetWorld().GetDataFolder().OnWritten = [] {
    ++page->dataWrites;
    js_persist();
  };
  page->cues = std::make_unique<sr::render::GameCues>(page->game.GetWorld());
}

// The page's switch of shops (index.html), which runs once the frame is done.
EM_JS(void, js_switch_shop, (int shop), {
  window.stockroom.switchShop(shop);
});

void Frame();

// The frame loop: Frame() on each of the browser's animation frames, from
// StartLoop() until StopLoop(). A loop of an earlier start ends at its next
// frame, so one runs at a time.
EM_BOOL OnAnimationFrame(double, void* loop) {
  if (reinterpret_cast<std::uintptr_t>(loop) != page->loop) return EM_FALSE;
  Frame();
  return EM_TRUE;
}

void StartLoop() {
  if (page->looping) return;
  page->looping = true;
  emscripten_request_animation_frame_loop(OnAnimationFrame, reinterpret_cast<void*>(std::uintptr_t{++page->loop}));
}

void StopLoop() {
  page->looping = false;
  ++page->loop;
}

// Hidden: pause the loop, let go of the stick, sync the data folder.
// Visible again: resume; Frame() gives the first frame back no time.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (!page->game.Started()) return EM_FALSE;
  if (event->hidden && !page->paused) {
    page->paused = true;
    ++page->pauses;
    page->hiddenAt = page->game.GetWorld().Time();
    page->game.GetInput().Reset();
    StopLoop();
    SuspendAudio(true);
    js_persist();
  } else if (!event->hidden && page->paused) {
    page->paused = false;
    SuspendAudio(false);
    page->resuming = true;
    page->resolution.Restart();
    StartLoop();
  }
  return EM_FALSE;
}

void Frame() {
  const double now = emscripten_get_now();
  if (page->frame == 0) js_mark("first frame begins");
  // Real time; the world caps a long frame. The first frame, and the first
  // one back from the background, run no time.
  const double wall = (now - page->lastMs) / 1000.0;
  const float dt = page->frame == 0 || page->resuming ? 0.0f : static_cast<float>(wall);
  page->lastMs = now;
  if (page->resuming) {
    page->resuming = false;
    page->resumedAt = page->game.GetWorld().Time();
  } else if (page->frame > 0) {
    page->resolution.Frame(wall);
  }
  FitCanvas();
  const double gameFrom = emscripten_get_now();
  page->game.Frame(dt);
  // A shop's door used: the page switches as "Shops" does (its scene
  // fetched first when it must be), once this frame is done.
  if (const std::optional<int> shop = page->game.TakeShopRequest()) js_switch_shop(*shop);
  const double gameTo = emscripten_get_now();
  if (const unsigned bits = page->cues->Update()) {
    if (page->sounds) page->sounds->Play(bits, now / 1000.0, page->cues->FillShare());
    js_cue(static_cast<int>(bits));
  }
  const glm::vec2 screen{static_cast<float>(page->width), static_cast<float>(page->height)};
  float insets[4] = {};
  js_safe_insets(insets);
  const float ratio = static_cast<float>(page->pixelRatio);
  page->game.GetView().SetScreenShape(
      ratio, {insets[0] * ratio, insets[1] * ratio, insets[2] * ratio, insets[3] * ratio});
  if (page->frame == 0) js_mark("first frame run");
  const double drawFrom = emscripten_get_now();
  page->renderer.Draw(page->game.Draw(screen), page->width, page->height);
  page->gameMs += gameTo - gameFrom;
  page->drawMs += emscripten_get_now() - drawFrom;
  ++page->frame;
  if (page->firstFrameMs < 0.0) {
    page->firstFrameMs = now;
    EM_ASM({ if (window.stockroom && window.stockroom.ready) window.stockroom.ready(); });
    page->fpsWindowStart = now;
    // The sounds in a task of their own, once this frame is on its way.
    // (emscripten_set_timeout: emscripten_async_call would bring emscripten's
    // whole Browser object, 3 KB gzip, into stockroom.js.)
    emscripten_set_timeout([](void*) { Sounds(); }, 0, nullptr);
  }
  ++page->fpsWindowFrames;
  if (now - page->fpsWindowStart >= 1000.0) {
    page->fps = 1000.0 * static_cast<double>(page->fpsWindowFrames) / (now - page->fpsWindowStart);
    page->fpsWindowStart = now;
    page->fpsWindowFrames = 0;
  }
}

// Multisampling costs a software renderer (SwiftShader, llvmpipe) about a
// third of its frame rate at phone resolutions and a phone's GPU next to
// nothing, so it is on unless GL is software; ?antialias=0 or 1 decides.
// Without ?antialias the context is made without it first and asked what
// draws it (no second context where that is software); on a GPU it is
// made again, multisampled, on a fresh canvas (a canvas keeps its first
// context).

// ?antialias: 0 or 1, or -1 when the address does not say.
EM_JS(int, js_antialias_asked, (), {
  const asked = new URLSearchParams(location.search).get("antialias");
  return asked === null ? -1 : asked !== "0" ? 1 : 0;
});

// Whether the current context is drawn in software (as far as it says).
EM_JS(int, js_software_gl, (), {
  let renderer = "";
  try {
    const info = GLctx.getExtension("WEBGL_debug_renderer_info");
    renderer = info ? String(GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  } catch (e) {
  }
  return /swiftshader|llvmpipe|software/i.test(renderer) ? 1 : 0;
});

// The page's canvas swapped for a fresh copy (same id, class and handlers).
EM_JS(void, js_fresh_canvas, (), {
  const old = document.getElementById("canvas");
  const fresh = old.cloneNode(false);
  old.replaceWith(fresh);
  Module["canvas"] = fresh;
});

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE MakeContext(EmscriptenWebGLContextAttributes& attributes) {
  const int asked = js_antialias_asked();
  attributes.antialias = asked == 1 ? EM_TRUE : EM_FALSE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0 || asked >= 0) return context;
  emscripten_webgl_make_context_current(context);
  if (js_software_gl() != 0) return context;
  emscripten_webgl_make_context_current(0);
  emscripten_webgl_destroy_context(context);
  js_fresh_canvas();
  attributes.antialias = EM_TRUE;
  context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context > 0) return context;
  attributes.antialias = EM_FALSE;  // a GPU that cannot multisample
  return emscripten_webgl_create_context(kCanvas, &attributes);
}

// The page's address parameters, read as the programs' shared flags (see
// run/command_line.h), one argument a line: ?scene=NAME is --scene
// /scenes/NAME.json (letters, digits, '_' and '-' kept), ?seed=S is
// --seed S, each ?set=OBJ:Comp.field=VALUE one --set (to start a test in
// a given place). Line breaks in a value become spaces, so a value stays one
// argument; the data folder is always the page's own.
EM_JS(void, js_page_flags, (char* out, int size), {
  const query = new URLSearchParams(location.search);
  const args = [];
  const name = (query.get("scene") || "").replace(/[^A-Za-z0-9_-]/g, "");
  if (name) args.push("--scene", "/scenes/" + name + ".json");
  // No backslash escapes in here: the body is passed on as a C string.
  const lineBreak = String.fromCharCode(10);
  const oneLine = v => v.split(lineBreak).join(" ").split(String.fromCharCode(13)).join(" ");
  const seed = query.get("seed");
  if (seed !== null) args.push("--seed", oneLine(seed));
  for (const set of query.getAll("set")) args.push("--set", oneLine(set));
  if (query.has("autoplay")) args.push("--autoplay");
  stringToUTF8(args.join(lineBreak), out, size);
});
// The decimal separator of the page's language. The common languages, bare
// or with their home region, come from a table: building the first
// Intl.NumberFormat loads the locale data and costs the start-up 10 ms or more.
// Every other tag (a regional variant such as de-CH or es-MX) still asks Intl.
EM_JS(void, js_decimal_separator, (char* out, int size), {
  const language = String(navigator.language || "en").toLowerCase();
  const dot = ["en", "en-us", "en-gb", "en-au", "en-ca", "en-ie", "en-nz", "ja", "ja-jp", "zh", "zh-cn",
               "zh-tw", "ko", "ko-kr", "he", "he-il", "th", "th-th", "hi", "hi-in", "ms", "ms-my"];
  const comma = ["de", "de-de", "de-at", "fr", "fr-fr", "es", "es-es", "it", "it-it", "nl", "nl-nl", "pl",
                 "pl-pl", "pt", "pt-br", "pt-pt", "ru", "ru-ru", "tr", "tr-tr", "sv", "sv-se", "da", "da-dk",
                 "fi", "fi-fi", "nb", "nb-no", "cs", "cs-cz", "uk", "uk-ua", "el", "el-gr", "ro", "ro-ro",
                 "hu", "hu-hu", "id", "id-id", "vi", "vi-vn"];
  let separator = dot.includes(language) ? "." : comma.includes(language) ? "," : "";
  if (!separator) {
    separator = ".";
    try {
      const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === "decimal");
      if (part) separator = part.value;
    } catch (e) {
    }
  }
  stringToUTF8(separator, out, size);
});

// The wallet label uses the separator of the page's language.
sr::DeviceLocale PageLocale() {
  char text[16] = {};
  js_decimal_separator(text, sizeof text);
  sr::DeviceLocale locale;
  if (text[0]) locale.decimalSeparator = text;
  return locale;
}

std::vector<std::string> PageFlags() {
  char text[4096] = {};
  js_page_flags(text, sizeof text);
  // One flag a line (no streams: they would bring the whole locale library).
  std::vector<std::string> args;
  for (std::string_view rest(text); !rest.empty();) {
    const size_t end = rest.find('\n');
    args.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return args;
}

EM_JS(void, js_fail, (const char* text), {
  if (window.stockroom) window.stockroom.fail(UTF8ToString(text));
});

void Fail(const std::string& text) { js_fail(text.c_str()); }

// The data folder from IndexedDB first, then sr_start(); every write asks
// for a sync (assets/web/data_folder.js: one writing tab, whole-or-nothing syncs).
EM_JS(void, js_open_data_folder, (const char* folder), {
  Module.srOpenDataFolder(UTF8ToString(folder), function() { Module._sr_start(); });
});

// A shop's scene that is not embedded, fetched into /scenes by the page,
// then sr_start() again (index.html).
EM_JS(void, js_start_in, (const char* scene), {
  window.stockroom.startIn(UTF8ToString(scene));
});

// Shop `shop` was the current one but could not be opened: the page says so.
EM_JS(void, js_shop_failed, (int shop), {
  window.stockroom.shopFailed(shop);
});

}  // namespace

extern "C" int sr_setting(int which);

// The data folder is in: make the world and start the frame loop.
extern "C" EMSCRIPTEN_KEEPALIVE void sr_start() {
  if (!page || page->game.Started()) return;
  js_mark("start");
  sr::app::SessionOptions options;
  sr::CommandLine cli;
  sr::AddSceneFlags(cli, options, kDefaultScene, kDataDir);
#ifdef SR_PAGE_AUTOPLAY
  // The build that ?autoplay loads (index.html); the players' has no bot.
  cli.Switch("--autoplay", "the autoplay bot plays, to watch it", [&options] {
    options.makeBot = []() -> std::unique_ptr<sr::InputFeed> { return std::make_unique<sr::Autoplay>(); };
  });
#endif
  std::string error;
  if (!cli.Parse(PageFlags(), error)) {
    std::fprintf(stderr, "stockroom: %s\n", error.c_str());
    Fail("The shop could not be opened (" + error + ").");
    return;
  }
  if (options.scene.empty()) options.scene = kDefaultScene;
  options.dataDir = kDataDir;
  options.currentShop = options.scene == kDefaultScene;
  // The current shop's scene first, once, when it is not embedded; one the
  // page could not fetch leaves the first shop played (GameSession::Start).
  int current = 1;
  if (options.currentShop) {
    const sr::ShopChoice choice = sr::ChooseShop(kDataDir, kDefaultScene);
    current = choice.shop;
    if (!page->sceneFetched && !sr::FileStore::IsFile(choice.scene)) {
      page->sceneFetched = true;
      js_start_in(choice.scene.c_str());
      return;
    }
  }
  options.locale = PageLocale();
  options.mark = js_mark;
  // The first seconds' hint: a screen without touch walks by mouse or keys.
  if (EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) == 0) options.moveHint = kMouseMoveHint;
  std::vector<std::string> problems;
  const bool started = page->game.Start(options, problems);
  js_mark("game made");
  if (!started) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    Fail("The shop could not be opened (" + options.scene + ").");
    return;
  }
  if (page->game.Shop() != current) js_shop_failed(current);
  Attach();
  page->soundOn = sr_setting(0) != 0;
  // ?decor=0: the scene without the shop's decor, to measure what it costs.
  page->game.ShowDecor(EM_ASM_INT({ return new URLSearchParams(location.search).get("decor") === "0" ? 0 : 1; }) != 0);
  // The device's wish for less motion turns the effects down (the page
  // tells of later changes through sr_set_reduced_motion).
  page->game.SetReducedMotion(
      EM_ASM_INT({ return window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0; }) != 0);
  if (std::string why; !page->renderer.Init(why)) {
    std::fprintf(stderr, "renderer: %s\n", why.c_str());
    Fail("The renderer could not start.");
    return;
  }
  js_mark("renderer ready");
  StartLoop();
  js_mark("loop set");
}

// The page's own settings (sound 0, vibration 1, effects 2), stored beside
// the game's under keys of their own; on unless switched off.
namespace {
const char* SettingKey(int which) {
  switch (which) {
    case 0: return "Settings.Sound";
    case 1: return "Settings.Vibration";
    case 2: return sr::render::kEffectsSetting;
    default: return nullptr;
  }
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int sr_setting(int which) {
  const char* key = SettingKey(which);
  if (!page || !page->game.Started() || !key) return 1;
  return page->game.GetWorld().GetStoredSettings().Get(key, 1) != 0 ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void sr_set_setting(int which, int on) {
  const char* key = SettingKey(which);
  if (!page || !page->game.Started() || !key) return;
  page->game.GetWorld().GetStoredSettings().Set(key, on != 0 ? 1 : 0);
  if (which == 0) {
    page->soundOn = on != 0;
    if (page->sounds) page->sounds->Player().SetEnabled(page->soundOn);
  }
  if (which == 2) page->game.ApplyEffects();
}

// The shops for the settings panel: {"current":1,"open":[1,2]}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_shops_json() {
  static std::string json;
  if (!page || !page->game.Started()) return "null";
  json = "{\"current\":" + std::to_string(page->game.Shop()) + ",\"open\":[";
  for (const int shop : page->game.OpenShops()) json += (json.back() == '[' ? "" : ",") + std::to_string(shop);
  json += "]}";
  return json.c_str();
}

// Moves the player to shop `shop` (GameSession::SwitchShop; the page has
// put its scene in /scenes): "" once there, the page's hooks on it, else
// why not, the shop played as it was.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_switch_shop(int shop) {
  static std::string why;
  if (!page || !page->game.Started()) return "the game has not started";
  std::vector<std::string> problems;
  if (!page->game.SwitchShop(shop, problems)) {
    why = problems.empty() ? "it cannot be opened" : problems.front();
    return why.c_str();
  }
  Attach();
  js_persist();  // the current-shop file
  return "";
}

// The page's (prefers-reduced-motion) as it changes: 1 turns the effects down.
extern "C" EMSCRIPTEN_KEEPALIVE void sr_set_reduced_motion(int reduce) {
  if (page && page->game.Started()) page->game.SetReducedMotion(reduce != 0);
}

// Called from the page's touch, click and key handlers until it answers 1:
// the first opens the speakers (a browser lets a page make sound only
// then), later ones resume an audio context the browser still holds. 1 once
// sound runs, or once it is known that there is none (silent, as headless).
extern "C" EMSCRIPTEN_KEEPALIVE int sr_sound_start() {
  if (!page) return 0;
  if (!page->speakersTried) {
    page->speakersTried = true;
    std::string problem;
    page->speakers = sr::WebAudioDevice::Open(sr::render::CueSounds::kVoices, problem);
    if (!page->speakers) std::fprintf(stderr, "stockroom: no sound (%s); playing silent\n", problem.c_str());
    Sounds().Player().SetDevice(page->speakers.get());
  }
  if (!page->speakers) return 1;
  if (AudioState() == "running") return 1;
  SuspendAudio(false);
  return 0;
}

// The sound's state, for the page's tests: the audio context ("none" before
// the first touch), whether sound is on, how many sounds the speakers have
// started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_sound_json() {
  static std::string json;
  if (!page) return "null";
  const std::string state = AudioState();
  const sr::SoundPlayer& player = Sounds().Player();
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "{\"context\":\"%s\",\"audible\":%s,\"sound\":%s,\"played\":%ld,\"gain\":%.4f}", state.c_str(),
                player.Audible() ? "true" : "false", player.Enabled() ? "true" : "false",
                player.Audible() ? player.Played() : 0L,
                player.Gain());
  json = buffer;
  return json.c_str();
}

// "Reset progress": the save file, the tutorial's step and every rack's
// level go; the game stops here and the page reloads into a new one once
// the folder is synced.
extern "C" EMSCRIPTEN_KEEPALIVE void sr_reset_progress() {
  if (!page || !page->game.Started()) return;
  page->game.ResetProgress();
  StopLoop();
  js_persist();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_state_json() {
  if (!page || !page->game.Started()) return "null";
  page->state = sr::DumpState(page->game.GetWorld()).dump();
  return page->state.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_page_json() {
  if (!page) return "null";
  const bool started = page->game.Started();
  const glm::vec2 axes = started ? page->game.GetInput().Axes() : glm::vec2(0.0f);
  const bool held = started && page->game.GetInput().Stick().Held();
  const auto& stats = page->renderer.Stats();
  const sr::render::AdaptiveResolution& r = page->resolution;
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer,
                "{\"started\":%s,\"frame\":%ld,\"firstFrameMs\":%.1f,\"fps\":%.1f,"
                "\"canvas\":{\"width\":%d,\"height\":%d,\"pixelRatio\":%.3f},"
                "\"joystick\":{\"held\":%s,\"horizontal\":%.4f,\"vertical\":%.4f},"
                "\"antialias\":%s,\"dataWrites\":%ld,\"gameMs\":%.3f,\"drawMs\":%.3f,\"heapBytes\":%zu,"
                "\"draw\":{\"calls\":%d,\"shapes\":%d,\"quads\":%d,\"triangles\":%d},"
                "\"paused\":%s,\"pauses\":%ld,\"hiddenAt\":%.6f,\"resumedAt\":%.6f,"
                "\"resolution\":{\"ratio\":%.4f,\"floor\":%.4f,\"device\":%.4f,\"steps\":%d,"
                "\"adapt\":%s,\"measuredFps\":%.1f}}",
                started ? "true" : "false", page->frame, page->firstFrameMs, page->fps,
                page->width, page->height, page->pixelRatio, held ? "true" : "false", axes.x,
                axes.y, page->antialias ? "true" : "false", page->dataWrites, page->gameMs, page->drawMs,
                emscripten_get_heap_size(), stats.draw_calls,
                stats.shapes, stats.quads, stats.triangles, page->paused ? "true" : "false",
                page->pauses, page->hiddenAt, page->resumedAt, r.Ratio(), r.Floor(),
                page->deviceRatio, r.Steps(), page->adapt ? "true" : "false", r.MeasuredFps());
  page->pageState = buffer;
  return page->pageState.c_str();
}

// The last draw list, for checks of the picture without reading pixels:
// the framebuffer size and pixels per CSS pixel, the safe area (framebuffer
// pixels), the camera, the main camera's frame area, the followed object's
// feet and head on the screen, and every label's box and line height.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_frame_json() {
  if (!page || !page->game.Started()) return "null";
  const sr::render::DrawList& frame = page->game.GetView().Frame();
  const glm::vec2 screen{static_cast<float>(page->width), static_cast<float>(page->height)};
  sr::Json out;
  out["screen"] = sr::JsonNumbers({screen.x, screen.y});
  out["pixelsPerCss"] = page->pixelRatio;
  sr::Json& insets = out["safe"];
  insets["top"] = frame.safe.top;
  insets["right"] = frame.safe.right;
  insets["bottom"] = frame.safe.bottom;
  insets["left"] = frame.safe.left;
  const sr::render::CameraView& c = frame.camera;
  sr::Json& camera_json = out["camera"];
  camera_json["position"] = sr::JsonNumbers({c.position.x, c.position.y, c.position.z});
  camera_json["rotation"] = sr::JsonNumbers({c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w});
  camera_json["fov"] = c.vertical_fov_degrees;
  camera_json["near"] = c.near_plane;
  camera_json["far"] = c.far_plane;
  sr::World& world = page->game.GetWorld();
  if (sr::Camera* camera = sr::Camera::Main(world)) {
    sr::Json& area = out["area"];
    area["min"] = sr::JsonNumbers({camera->frameAreaMin.x, camera->frameAreaMin.y});
    area["max"] = sr::JsonNumbers({camera->frameAreaMax.x, camera->frameAreaMax.y});
    const auto* follow = camera->GetObject().Get<sr::CameraFollow>();
    if (follow && follow->playerTarget) {
      const glm::vec3 at = follow->playerTarget->Position();
      const auto feet = sr::render::WorldToScreen(c, screen, at);
      const auto head = sr::render::WorldToScreen(c, screen, at + glm::vec3(0.0f, 1.35f, 0.0f));
      if (feet && head) {
        sr::Json& followed = out["followed"];
        followed["feet"] = sr::JsonNumbers({feet->x, feet->y});
        followed["head"] = sr::JsonNumbers({head->x, head->y});
      }
    }
  }
  sr::Json& labels = out["labels"] = sr::Json::array();
  for (const sr::render::LabelBox& b : sr::render::LabelBoxes(frame, screen)) {
    sr::Json& label = labels.emplace_back();
    label["text"] = b.text;
    label["screen"] = b.on_screen;
    label["faceCamera"] = b.face_camera;
    label["rect"] = sr::JsonNumbers({b.rect.min.x, b.rect.min.y, b.rect.max.x, b.rect.max.y});
    label["lineHeight"] = b.line_height;
  }
  const sr::render::ShopDecor& decor = page->game.Decor();
  sr::Json& effects = out["effects"];
  effects["full"] = decor.FullEffects();
  effects["pieces"] = decor.Effects().pieces;
  effects["confetti"] = decor.Effects().confetti;
  effects["nudge"] = decor.Effects().nudge;
  // The door of the shop played, where it stands on the floor (x, z).
  if (const sr::ShopDoor* door = page->game.Door(); door && door->GetLook().shown)
    out["door"] = sr::JsonNumbers({door->GetLook().position.x, door->GetLook().position.z});
  sr::Json& images = out["images"] = sr::Json::array();
  const sr::render::PixelRect safe = sr::render::SafeRect(screen, frame.safe);
  for (const sr::render::ScreenImage& i : frame.screen_images) {
    const sr::render::PixelRect r = sr::render::PlaceRect(frame.canvas, safe, i.anchor, i.offset, i.size);
    images.emplace_back()["rect"] = sr::JsonNumbers({r.min.x, r.min.y, r.max.x, r.max.y});
  }
  page->frameState = out.dump();
  return page->frameState.c_str();
}

int main() {
  js_mark("main");
  std::string problem;
  if (!sr::app::WriteEmbeddedFiles(problem)) {
    std::fprintf(stderr, "stockroom: %s\n", problem.c_str());
    Fail("The shop's files could not be unpacked.");
    return 1;
  }
  page = new Page();
  js_mark("page made");
  page->adapt = EM_ASM_INT({ return new URLSearchParams(location.search).get("adapt") === "0" ? 0 : 1; }) != 0;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // The canvas at its drawing size first: the context's buffers are made
  // once, at that size.
  FitCanvas();
  // The renderer is plain WebGL2: turning on every extension the browser
  // offers (emscripten's default) costs the start-up 10-20 ms for nothing.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = MakeContext(attributes);
  page->antialias = attributes.antialias != EM_FALSE;
  if (context <= 0) {
    Fail("This browser cannot show WebGL 2.");
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  js_mark("context made");
  // The shaders compile while the data folder comes in and the game is
  // made; sr_start() finishes the renderer.
  page->renderer.Prepare();
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBlur);
  emscripten_set_orientationchange_callback(nullptr, EM_FALSE, OnOrientation);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);

  js_open_data_folder(kDataDir);
  js_mark("main returns");
  return 0;
}
// clang-format on
