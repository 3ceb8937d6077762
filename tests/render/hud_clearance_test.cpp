// The interface never covers what the player works with: with the player at
// each open desk of the default shop, the front customer's order badge (as
// the decor draws it: card, box and "0/3") lies on the screen, inside the
// safe area and clear of every screen item (the money counter, the
// tutorial's banner) and of the page's gear, on a phone upright and on its
// side, a tablet and the desktop window; and on a phone on its side the
// interface is at most one text line high.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "customers/visitor.h"
#include "platform/world.h"
#include "render/camera.h"
#include "render/font.h"
#include "render/label_boxes.h"
#include "render/scene_view.h"
#include "render/screen_layout.h"
#include "render/shop_decor.h"
#include "support/shop_picture.h"

namespace sr::render {
namespace {

using Shape = testing::ScreenShape;
using testing::Overlap;

const Shape kShapes[] = {
    {"phone upright 390x844 @2", {390, 844}, 2, {.top = 47, .bottom = 34}},
    {"phone on its side 844x390 @2", {844, 390}, 2, {.right = 47, .bottom = 21, .left = 47}},
    {"phone on its side 932x430 @3", {932, 430}, 3, {.right = 59, .bottom = 21, .left = 59}},
    {"tablet 820x1180 @2", {820, 1180}, 2, {.top = 24, .bottom = 20}},
    {"desktop window 345x691", {345, 691}, 1, {}, false},
};

std::string Text(const PixelRect& r) {
  return "(" + std::to_string(static_cast<int>(r.min.x)) + ", " + std::to_string(static_cast<int>(r.min.y)) +
         ")-(" + std::to_string(static_cast<int>(r.max.x)) + ", " +
         std::to_string(static_cast<int>(r.max.y)) + ")";
}

// The default shop with both queues open and the player standing at one
// desk (its camera brought along), after the first customers have come.
struct ShopAtDesk : testing::ShopPicture {
  bool Start(glm::vec2 pad) {
    // The scene's camera stands this far from the player.
    const glm::vec3 offset{-6.53f, 11.47f, 0.0f};
    const std::vector<std::string> sets = {
        "Shop/Queue2:active=true",
        "Shop/Player:position=[" + std::to_string(pad.x) + ",0," + std::to_string(pad.y) + "]",
        "Shop/MainCamera:position=[" + std::to_string(pad.x + offset.x) + "," + std::to_string(offset.y) +
            "," + std::to_string(pad.y + offset.z) + "]",
    };
    if (!ShopPicture::Start(sets)) return false;
    Run(12);
    return true;
  }

  // The drawn badge card of the customer standing nearest `place`, on the screen.
  std::optional<PixelRect> BadgeNear(const DrawList& frame, glm::vec2 screen, glm::vec3 place) const {
    const ShopDecor::Badge* best = nullptr;
    for (const ShopDecor::Badge& b : decor->Badges()) {
      const glm::vec2 d(b.position.x - place.x, b.position.z - place.z);
      if (glm::length(d) < 0.5f && (!best || b.position.y > best->position.y)) best = &b;
    }
    if (!best) return std::nullopt;
    TextLayout layout;
    LayoutText(DefaultFont(), best->text, 0.5f, layout);
    const float s = best->size;
    const float half_w = (s * 0.8f + s * 0.25f + layout.size.x * s + s * 0.8f) * 0.5f, half_h = s * 0.65f;
    const glm::vec3 right = frame.camera.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = frame.camera.rotation * glm::vec3(0, 1, 0);
    PixelRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const float x : {-half_w, half_w}) {
      for (const float y : {-half_h, half_h}) {
        const auto p = WorldToScreen(frame.camera, screen, best->position + right * x + up * y);
        if (!p) return std::nullopt;
        r.min = glm::min(r.min, *p);
        r.max = glm::max(r.max, *p);
      }
    }
    return r;
  }
};

struct Desk {
  const char* name;
  glm::vec2 pad;    // where the player stands
  glm::vec3 front;  // the front customer's place
};
const Desk kDesks[] = {
    {"desk 1", {9.15f, -4.0f}, {10.8f, 0.0f, -4.0f}},
    {"desk 2", {9.15f, 2.5f}, {10.8f, 0.0f, 2.5f}},
};

TEST(HudClearance, TheFrontCustomersBadgeIsOnScreenAndClearOfTheInterfaceAtEachDesk) {
  for (const Desk& desk : kDesks) {
    SCOPED_TRACE(desk.name);
    ShopAtDesk shop;
    ASSERT_TRUE(shop.Start(desk.pad)) << shop.loader.Problems().front();
    ASSERT_TRUE(shop.world->Find("UI/TutorialBanner")->ActiveInHierarchy()) << "the banner is up";
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(s.name);
      const DrawList& frame = shop.Build(s);
      const PixelRect safe = SafeRect(s.Pixels(), s.Insets());
      const auto badge = shop.BadgeNear(frame, s.Pixels(), desk.front);
      ASSERT_TRUE(badge) << "the front customer shows a badge";
      EXPECT_TRUE(badge->min.x >= safe.min.x && badge->max.x <= safe.max.x && badge->min.y >= safe.min.y &&
                  badge->max.y <= safe.max.y)
          << "the badge " << Text(*badge) << " lies inside the safe area " << Text(safe);
      for (const LabelBox& b : LabelBoxes(frame, s.Pixels())) {
        if (b.on_screen) {
          EXPECT_FALSE(Overlap(b.rect, *badge))
              << "\"" << b.text << "\" " << Text(b.rect) << " covers the badge " << Text(*badge);
        }
      }
      for (const ScreenImage& i : frame.screen_images) {
        const PixelRect r = PlaceRect(frame.canvas, safe, i.anchor, i.offset, i.size);
        EXPECT_FALSE(Overlap(r, *badge)) << "an image " << Text(r) << " covers the badge " << Text(*badge);
      }
      if (s.gear) {
        EXPECT_FALSE(Overlap(s.Gear(), *badge)) << "the gear covers the badge " << Text(*badge);
      }
    }
  }
}

TEST(HudClearance, OnAPhoneOnItsSideTheInterfaceIsOneLineHighAtTheTop) {
  ShopAtDesk shop;
  ASSERT_TRUE(shop.Start({1.5f, 0.6f})) << shop.loader.Problems().front();  // the start
  for (const Shape& s : kShapes) {
    if (s.css.x <= s.css.y) continue;
    SCOPED_TRACE(s.name);
    const DrawList& frame = shop.Build(s);
    const PixelRect safe = SafeRect(s.Pixels(), s.Insets());
    float line = 0.0f, bottom = safe.min.y;
    // The interface along the top (the first seconds' hint to walk keeps to
    // the lower left corner).
    const auto along_top = [&](const PixelRect& r) { return r.min.y < safe.Centre().y; };
    for (const LabelBox& b : LabelBoxes(frame, s.Pixels())) {
      if (!b.on_screen || !along_top(b.rect)) continue;
      line = std::max(line, b.line_height);
      bottom = std::max(bottom, b.rect.max.y);
    }
    for (const ScreenImage& i : frame.screen_images) {
      const PixelRect r = PlaceRect(frame.canvas, safe, i.anchor, i.offset, i.size);
      if (along_top(r)) bottom = std::max(bottom, r.max.y);
    }
    ASSERT_GT(line, 0.0f) << "the money and the banner are up";
    // One line of the largest text, and the gap above it.
    EXPECT_LE(bottom - safe.min.y, 1.5f * line)
        << "the interface reaches " << bottom - safe.min.y << " px down, lines are " << line << " px";
  }
}

}  // namespace
}  // namespace sr::render
