// Screen items placed for the screen's shape: a group with a WideLayout
// moves as one on a screen wider than tall (drawing and taps alike) and
// nothing moves on any other; the default shop's interface on phones held
// sideways keeps to a strip at the top, clear of the station ahead, and on
// portrait screens stays exactly where the scene puts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/object.h"
#include "platform/text_label.h"
#include "platform/wide_layout.h"
#include "platform/world.h"
#include "render/camera.h"
#include "render/label_boxes.h"
#include "render/scene_view.h"
#include "render/screen_placement.h"
#include "render/shop_decor.h"
#include "scene/scene_loader.h"
#include "support/shop_picture.h"

namespace sr::render {
namespace {

using Shape = testing::ScreenShape;
using testing::Overlap;

// Compares edges in framebuffer pixels. The tolerance of 0.05 absorbs float rounding from
// different orders of scaling, yet is far below a visible shift.
void ExpectRect(const PixelRect& got, const PixelRect& want, const std::string& what) {
  EXPECT_NEAR(got.min.x, want.min.x, 0.05f) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 0.05f) << what;
  EXPECT_NEAR(got.max.x, want.max.x, 0.05f) << what;
  EXPECT_NEAR(got.max.y, want.max.y, 0.05f) << what;
}

// Uses the anchor, offset and size stored in the frame, so the result already includes any wide
// placement the view applied.
PixelRect ImageRect(const DrawList& frame, const PixelRect& safe, const ScreenImage& i) {
  return PlaceRect(frame.canvas, safe, i.anchor, i.offset, i.size);
}

// A panel with a title, a button and a badge that has a wide place of its
// own, and a money label outside any group.
struct PanelWorld {
  // The world has to be declared before the references, because members are initialised in
  // declaration order and each object is created in it. Parents come before their children for the
  // same reason.
  World world;
  Object& ui = world.CreateObject("UI");
  Object& panel = world.CreateObject("Panel", &ui);
  Object& title = world.CreateObject("Title", &panel);
  Object& buy = world.CreateObject("Buy", &panel);
  Object& badge = world.CreateObject("Badge", &panel);
  Object& money = world.CreateObject("Money", &ui);
  Button* buy_button = nullptr;

  PanelWorld() {
    ui.Add<Canvas>();
    Image& back = panel.Add<Image>();
    back.anchor = Anchor::Bottom;
    back.offset = {0, 30};
    back.size = {600, 400};
    WideLayout& wide = panel.Add<WideLayout>();
    wide.anchor = Anchor::BottomRight;
    wide.offset = {-30, 24};
    // Applies to the group as a whole: the 600x400 panel becomes 300x200, and its title and button
    // shrink about the same corner.
    wide.scale = 0.5f;
    TextLabel& heading = title.Add<TextLabel>();
    heading.text = "UPGRADES";
    heading.size = 50;
    heading.anchor = Anchor::Bottom;
    heading.offset = {-100, 350};
    Image& face = buy.Add<Image>();
    face.anchor = Anchor::Bottom;
    face.offset = {150, 100};
    face.size = {200, 100};
    buy_button = &buy.Add<Button>();
    Image& mark = badge.Add<Image>();
    mark.anchor = Anchor::TopLeft;
    mark.offset = {40, -40};
    mark.size = {100, 100};
    // A nested layout takes the badge out of the panel's group. No scale is set here, and the
    // badge is expected to keep its full 100x100 size.
    WideLayout& own = badge.Add<WideLayout>();
    own.anchor = Anchor::TopLeft;
    own.offset = {10, -10};
    TextLabel& amount = money.Add<TextLabel>();
    amount.text = "10";
    amount.size = 96;
    amount.anchor = Anchor::Top;
    amount.offset = {0, -110};
  }
};

TEST(ScreenPlacement, AGroupTakesItsWidePlaceAsOneOnWideScreensOnly) {
  struct Case {
    Shape shape;
    // Whether the safe area is wider than tall; a square one is not. The last case is 1000x1120
    // pixels, but insets of 80 at the top and bottom leave 1000x960, which is wide.
    bool wide;
  } cases[] = {
      {{"portrait 390x844 @2", {390, 844}, 2, {}}, false},
      {{"square 500x500 @2", {500, 500}, 2, {}}, false},
      {{"sideways 844x390 @2, notch at the side", {844, 390}, 2, {.right = 47, .bottom = 21, .left = 47}},
       true},
      {{"sideways 932x430 @3", {932, 430}, 3, {}}, true},
      // By the safe area's shape, not the screen's.
      {{"tall screen, tall insets: a wide safe area", {500, 560}, 2, {.top = 40, .bottom = 40}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape.name);
    PanelWorld w;
    SceneView view(w.world);
    // Set before Build, since the picture is laid out for the shape known at that moment. The
    // insets go in as framebuffer pixels, not CSS pixels.
    view.SetScreenShape(c.shape.ratio, c.shape.Insets());
    const DrawList& frame = view.Build(c.shape.Pixels());
    const PixelRect safe = SafeRect(c.shape.Pixels(), c.shape.Insets());
    EXPECT_EQ(IsWide(safe), c.wide);
    // These are assertions that stop the test, because the code below indexes both lists by this
    // order.
    ASSERT_EQ(frame.screen_images.size(), 3u);  // panel, button face, badge
    ASSERT_EQ(frame.screen_labels.size(), 2u);  // title, money
    const std::vector<LabelBox> labels = LabelBoxes(frame, c.shape.Pixels());

    // Where the scene's fields put each item.
    const auto authored = [&](ScreenAnchor anchor, glm::vec2 offset, glm::vec2 size) {
      return PlaceRect(frame.canvas, safe, anchor, offset, size);
    };
    const PixelRect panel = authored(ScreenAnchor::Bottom, {0, 30}, {600, 400});
    const PixelRect face = authored(ScreenAnchor::Bottom, {150, 100}, {200, 100});
    const PixelRect badge = authored(ScreenAnchor::TopLeft, {40, -40}, {100, 100});
    const PixelRect money = labels[1].rect;
    const glm::vec2 title_size = labels[0].rect.Size();

    // On a screen that is not wide the layout components must have no effect, on drawing or on
    // taps.
    if (!c.wide) {
      ExpectRect(ImageRect(frame, safe, frame.screen_images[0]), panel, "panel");
      ExpectRect(ImageRect(frame, safe, frame.screen_images[1]), face, "button face");
      ExpectRect(ImageRect(frame, safe, frame.screen_images[2]), badge, "badge");
      EXPECT_EQ(view.ButtonAt(face.Centre()), w.buy_button);
      continue;
    }
    // The panel at its wide place, half its size; the title and the button
    // where they were on the panel, scaled alike; the badge at its own place.
    const PixelRect moved = authored(ScreenAnchor::BottomRight, {-30, 24}, {300, 200});
    ExpectRect(ImageRect(frame, safe, frame.screen_images[0]), moved, "panel");
    // Takes a corner's distance from the authored panel's top-left, halves it and applies it from
    // the moved panel's top-left. The button's left edge is 350 canvas units from the panel's left
    // and its top 230 below the panel's top, so they end up 175 and 115 away.
    const auto on_panel = [&](const PixelRect& r) {
      return PixelRect{moved.min + (r.min - panel.min) * 0.5f, moved.min + (r.max - panel.min) * 0.5f};
    };
    const PixelRect moved_face = on_panel(face);
    ExpectRect(ImageRect(frame, safe, frame.screen_images[1]), moved_face, "button face");
    ExpectRect(ImageRect(frame, safe, frame.screen_images[2]),
               authored(ScreenAnchor::TopLeft, {10, -10}, {100, 100}), "badge");
    EXPECT_NEAR(labels[0].rect.Size().x, title_size.x, 0.05f);
    EXPECT_NEAR(labels[0].line_height, 50 * 0.5f * CanvasScale(frame.canvas, safe.Size()), 0.01f)
        << "the title's text is scaled with its panel";
    // The measured title already includes the panel's half scale and the canvas scale. Dividing by
    // both recovers its authored size in canvas units, which is what PlaceRect expects.
    const PixelRect title_authored = authored(ScreenAnchor::Bottom, {-100, 350},
                                              title_size / 0.5f / CanvasScale(frame.canvas, safe.Size()));
    ExpectRect(labels[0].rect, on_panel(title_authored), "title");
    ExpectRect(money,
               authored(ScreenAnchor::Top, {0, -110}, money.Size() / CanvasScale(frame.canvas, safe.Size())),
               "money, in no group, stays");
    // Taps go where the button is drawn.
    EXPECT_EQ(view.ButtonAt(moved_face.Centre()), w.buy_button);
    EXPECT_EQ(view.ButtonAt(face.Centre()), nullptr) << "nothing is left where the button was";
    // The scene's own fields are untouched.
    EXPECT_EQ(w.panel.Get<Image>()->anchor, Anchor::Bottom);
    // Were the wide place written back into the components, the next Build would start from it and
    // move the item a second time.
    EXPECT_EQ(w.buy.Get<Image>()->offset, Vec2(150, 100));
  }
}

TEST(ScreenPlacement, AGroupWithoutAnItemOfItsOwnStaysWhereItIs) {
  PanelWorld w;
  w.panel.Get<Image>()->enabled = false;  // the group's own item
  SceneView view(w.world);
  // Wide enough for the layout to apply, so only the missing panel image can keep the group in
  // place. The layout needs that image's rectangle as the origin from which the other items are
  // moved.
  const glm::vec2 screen{1688, 780};
  const DrawList& frame = view.Build(screen);
  const PixelRect safe = SafeRect(screen, {});
  // The button face and the badge; the switched-off panel image is not drawn, so the face is now
  // first.
  ASSERT_EQ(frame.screen_images.size(), 2u);
  ExpectRect(ImageRect(frame, safe, frame.screen_images[0]),
             PlaceRect(frame.canvas, safe, ScreenAnchor::Bottom, {150, 100}, {200, 100}), "button face");
}

// The default shop pictured with its decor on a screen of a given shape,
// at its first seconds (the tutorial's banner up, the player at the start).
struct ShopPicture : testing::ShopPicture {
  bool Start() {
    if (!testing::ShopPicture::Start()) return false;
    Run(1.5);
    return true;
  }
};

struct ItemRect {
  std::string what;
  PixelRect rect;
};

// Labels come first and then images, and labels off the screen are left out. An image is numbered
// by its place in the combined list, so after two labels the first is "image 2".
std::vector<ItemRect> ScreenItems(const DrawList& frame, glm::vec2 screen) {
  std::vector<ItemRect> out;
  const PixelRect safe = SafeRect(screen, frame.safe);
  for (const LabelBox& b : LabelBoxes(frame, screen))
    if (b.on_screen) out.push_back({"\"" + b.text + "\"", b.rect});
  for (const ScreenImage& i : frame.screen_images)
    out.push_back({"image " + std::to_string(out.size()), ImageRect(frame, safe, i)});
  return out;
}

const Shape kSideways[] = {
    {"phone on its side 844x390 @2, notch at the side",
     {844, 390},
     2,
     {.right = 47, .bottom = 21, .left = 47}},
    {"phone on its side 844x390 @3", {844, 390}, 3, {}},
    {"phone on its side 932x430 @3, notch at the side",
     {932, 430},
     3,
     {.right = 59, .bottom = 21, .left = 59}},
    {"phone on its side 932x430 @2", {932, 430}, 2, {}},
};
// At most this share of the safe area's height, from its top, holds the
// money and the tutorial's banner on a sideways phone.
constexpr float kStrip = 0.15f;

TEST(ScreenPlacement, OnSidewaysPhonesTheShopsInterfaceKeepsToAStripAtTheTop) {
  ShopPicture shop;
  ASSERT_TRUE(shop.Start()) << shop.loader.Problems().front();
  Object* banner = shop.world->Find("UI/TutorialBanner");
  Object* panel = shop.world->Find("UI/UpgradePanel");
  Object* station = shop.world->Find("Shop/Stations/BuyRack");
  Object* player = shop.world->Find("Shop/Player");
  ASSERT_TRUE(banner && panel && station && player);
  ASSERT_TRUE(banner->ActiveInHierarchy()) << "the first step's banner is up";
  for (const Shape& s : kSideways) {
    SCOPED_TRACE(s.name);
    panel->SetActive(false);
    const DrawList& frame = shop.Build(s);
    const PixelRect safe = SafeRect(s.Pixels(), s.Insets());
    const float strip = safe.min.y + kStrip * safe.Size().y;
    // The interface along the top (the first seconds' hint to walk keeps to
    // the lower left corner).
    std::vector<ItemRect> hud = ScreenItems(frame, s.Pixels());
    std::erase_if(hud, [&](const ItemRect& i) { return i.rect.min.y > safe.Centre().y; });
    ASSERT_GE(hud.size(), 4u) << "the coin, the amount, the banner and its text";
    for (const ItemRect& item : hud) {
      EXPECT_LE(item.rect.max.y, strip) << item.what << " is in the strip at the top";
      EXPECT_TRUE(item.rect.min.x >= safe.min.x && item.rect.max.x <= safe.max.x &&
                  item.rect.min.y >= safe.min.y)
          << item.what << " is inside the safe area";
    }
    for (const LabelBox& b : LabelBoxes(frame, s.Pixels())) {
      if (b.on_screen) {
        EXPECT_GE(b.line_height / s.ratio, 14.0f) << b.text;
      }
    }
    // The station ahead of the player, and its price over it, are on the
    // screen above the player and under no item.
    const auto feet = WorldToScreen(frame.camera, s.Pixels(), player->Position());
    ASSERT_TRUE(feet);
    for (const glm::vec3 at : {station->Position(), station->Position() + glm::vec3(0, 1.1f, 0)}) {
      const auto p = WorldToScreen(frame.camera, s.Pixels(), at);
      ASSERT_TRUE(p && safe.Contains(*p) && p->y < feet->y);
      for (const ItemRect& item : hud)
        EXPECT_FALSE(item.rect.Contains(*p)) << "the station is under " << item.what;
    }

    // The upgrade panel beside the player, clear of the strip.
    panel->SetActive(true);
    const DrawList& open = shop.Build(s);
    const std::vector<ItemRect> all = ScreenItems(open, s.Pixels());
    ASSERT_GT(all.size(), hud.size());
    const auto head = WorldToScreen(open.camera, s.Pixels(), player->Position() + glm::vec3(0, 1.35f, 0));
    const auto feet_now = WorldToScreen(open.camera, s.Pixels(), player->Position());
    ASSERT_TRUE(head && feet_now);
    for (size_t i = 0; i < all.size(); ++i) {
      const ItemRect& item = all[i];
      const bool strip_item = item.rect.max.y <= strip;
      EXPECT_TRUE(item.rect.min.x >= safe.min.x && item.rect.max.x <= safe.max.x &&
                  item.rect.min.y >= safe.min.y && item.rect.max.y <= safe.max.y)
          << item.what << " is inside the safe area";
      if (strip_item) continue;
      for (const ItemRect& top : hud)
        EXPECT_FALSE(Overlap(item.rect, top.rect)) << item.what << " over " << top.what;
      EXPECT_FALSE(item.rect.Contains(*head) || item.rect.Contains(*feet_now))
          << item.what << " hides the player";
    }
    for (const LabelBox& b : LabelBoxes(open, s.Pixels())) {
      if (b.on_screen) {
        EXPECT_GE(b.line_height / s.ratio, 14.0f) << b.text;
      }
    }
  }
}

TEST(ScreenPlacement, OnPortraitScreensTheShopsInterfaceIsWhereTheSceneSetsIt) {
  ShopPicture shop;
  ASSERT_TRUE(shop.Start()) << shop.loader.Problems().front();
  const Shape portrait[] = {
      {"phone 390x844 @2, notch", {390, 844}, 2, {.top = 47, .bottom = 34}},
      {"phone 390x844 @3, notch", {390, 844}, 3, {.top = 47, .bottom = 34}},
      {"tablet 820x1180 @2", {820, 1180}, 2, {.top = 24, .bottom = 20}},
      {"desktop window 450x900", {450, 900}, 1, {}},
  };
  // Every item of the interface, shown or not.
  std::vector<const Object*> items;
  // A lambda cannot name itself, so it is passed in as self. The return type is written out
  // because the recursive call needs it before it could be deduced.
  const auto collect = [&](const auto& self, const Object& o) -> void {
    // Neither the active nor the enabled state is asked about, so hidden items are collected too.
    // An object with both an image and a label is added once and checked for each kind below.
    if (o.Get<Image>() || o.Get<TextLabel>()) items.push_back(&o);
    for (const Object* child : o.Children()) self(self, *child);
  };
  collect(collect, *shop.world->Find("UI"));
  ASSERT_GT(items.size(), 10u);
  for (const Shape& s : portrait) {
    SCOPED_TRACE(s.name);
    // Only the canvas settings are taken from this picture. Hidden items are not in it, which is
    // why PlaceItem is called directly for each object.
    const DrawList& frame = shop.Build(s);
    const PixelRect safe = SafeRect(s.Pixels(), s.Insets());
    for (const Object* o : items) {
      for (const ItemKind kind : {ItemKind::Image, ItemKind::Label}) {
        const auto* image = o->Get<Image>();
        const auto* label = o->Get<TextLabel>();
        // Skips a kind the object does not have. The lines below dereference only the pointer for
        // the chosen kind, so this check must stay ahead of them.
        if (kind == ItemKind::Image ? !image : !label) continue;
        const ScreenPlacement at = PlaceItem(*o, kind, frame.canvas, safe);
        const Anchor anchor = kind == ItemKind::Image ? image->anchor : label->anchor;
        const Vec2 offset = kind == ItemKind::Image ? image->offset : label->offset;
        EXPECT_EQ(static_cast<int>(at.anchor), static_cast<int>(anchor)) << o->Name();
        // Exact equality is meant here and below: on portrait screens the authored values pass
        // through unchanged, with both factors at exactly 1.
        EXPECT_EQ(at.offset, glm::vec2(offset)) << o->Name();
        EXPECT_EQ(at.scale, 1.0f) << o->Name();
        EXPECT_EQ(at.ratio, 1.0f) << o->Name();
      }
    }
  }
}

}  // namespace
}  // namespace sr::render
