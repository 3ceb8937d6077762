#pragma once
// Renderer: draws a DrawList with OpenGL ES 3.0 / WebGL2, one code path for
// the desktop and the browser.
//
// Rules: construct, then Init() with a current ES 3 context; Draw() once per
// frame into the default framebuffer; destroy (or Shutdown()) while the
// context is still current. Draw calls per frame are one per shape kind in
// use (and one more for the boxes that print a symbol), one for world quads
// and one for screen quads, whatever the number of boxes, labels or images.
//
//   Renderer renderer;
//   if (!renderer.Init(error)) fail(error);
//   renderer.Draw(frame, width_px, height_px);

#include <memory>
#include <string>

#include "render/draw_list.h"

namespace sr::render {

struct RenderStats {
  int draw_calls = 0;
  int triangles = 0;
  int shapes = 0;
  int quads = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Optional, before Init(): the shaders' compiling started, so that the GL
  // works on them while the caller does something else (Init() waits for them).
  void Prepare();
  bool Init(std::string& error);
  void Draw(const DrawList& frame, int width, int height);
  void Shutdown();
  const RenderStats& Stats() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sr::render
