#pragma once
// The default shop pictured the way GameSession draws it (its decor, a scene
// view), on screens of given shapes: for the tests of what lands where on
// the screen.
//
//   ShopPicture shop;
//   ASSERT_TRUE(shop.Start({"Shop/Queue2:active=true"})) << shop.loader.Problems().front();
//   shop.Run(1.5);
//   const render::DrawList& frame = shop.Build(kPhone);
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/world.h"
#include "render/draw_list.h"
#include "render/scene_view.h"
#include "render/screen_layout.h"
#include "render/shop_decor.h"
#include "scene/scene_loader.h"
#include "scene/scene_override.h"
#include "support/repo.h"

namespace sr::testing {

// A screen: its size in CSS pixels, its pixel ratio and its safe-area insets
// (in CSS pixels).
struct ScreenShape {
  const char* name;
  glm::vec2 css;
  float ratio;
  render::SafeInsets insets_css;  // top, right, bottom, left
  bool gear = true;               // the page's settings gear (the desktop program has none)

  glm::vec2 Pixels() const { return css * ratio; }
  render::SafeInsets Insets() const {
    return {insets_css.top * ratio, insets_css.right * ratio, insets_css.bottom * ratio,
            insets_css.left * ratio};
  }
  bool Wide() const { return css.x > css.y; }
  // The gear: 44 CSS px, 10 px in from the safe area's top-left corner (assets/web/index.html).
  render::PixelRect Gear() const {
    const glm::vec2 at = glm::vec2(insets_css.left + 10.0f, insets_css.top + 10.0f) * ratio;
    return {at, at + glm::vec2(44.0f * ratio)};
  }
};

inline bool Overlap(const render::PixelRect& a, const render::PixelRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct ShopPicture {
  SceneLoader loader{Asset("scenes/shop.json")};
  std::unique_ptr<World> world;
  std::unique_ptr<render::ShopDecor> decor;
  std::unique_ptr<render::SceneView> view;

  // Loads the shop with the scene overrides `sets` (one --set each) and, when
  // given, the tutorial's stored step (where a saved game resumes it).
  bool Start(const std::vector<std::string>& sets = {}, std::optional<int> tutorial_step = {}) {
    if (!loader.ReadFile(Asset("scenes/shop.json"))) return false;
    for (const std::string& text : sets) {
      std::string error;
      const auto o = ParseOverride(text, error);
      if (!o || !loader.Apply(*o, error)) {
        ADD_FAILURE() << text << ": " << error;
        return false;
      }
    }
    world = std::make_unique<World>(loader.Settings());
    world->GetLog().SetQuiet(true);
    if (tutorial_step) world->GetStoredSettings().Set("Tutorial", *tutorial_step);
    if (!loader.Build(*world)) return false;
    decor = std::make_unique<render::ShopDecor>(*world);
    view = std::make_unique<render::SceneView>(*world);
    view->SetDecor(decor.get());
    return true;
  }

  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) world->Frame(1.0f / 60.0f);
  }

  // The frame on screen `s`, built three times (the money counter takes its
  // first amount); with `overview`, the view drawn back while the move hint
  // shows, as GameSession does.
  const render::DrawList& Build(const ScreenShape& s, bool overview = false) {
    view->SetScreenShape(s.ratio, s.Insets());
    for (int i = 0; i < 3; ++i) {
      if (overview) view->SetOverview(decor->Moves().Shown());
      view->Build(s.Pixels());
    }
    return view->Frame();
  }
};

}  // namespace sr::testing
