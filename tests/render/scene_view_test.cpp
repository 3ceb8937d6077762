// The scene bridge: what a running World looks like as a draw list, which
// button a tap reaches, and how figures are posed from their animators.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/joystick.h"
#include "platform/line_renderer.h"
#include "platform/text_label.h"
#include "platform/visual.h"
#include "platform/world.h"
#include "render/camera.h"
#include "render/scene_input.h"
#include "render/scene_view.h"

namespace sr::render {
namespace {

// Portrait framebuffer size in pixels. Its centre, (390, 844), is where the overlapping buttons
// below sit and where many of the taps land.
constexpr glm::vec2 kScreen{780.0f, 1688.0f};

VisualShape box(Vec3 size, Vec3 offset = Vec3(0.0f), Color color = {}) {
  return {.shape = VisualShapeKind::Box, .size = size, .offset = offset, .color = color};
}

// Compares per axis within 1e-4, because positions that went through a rotation carry rounding
// error and would fail an exact comparison.
void expect_near(glm::vec3 a, glm::vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Members are initialised in declaration order, so the world has to stay above the view that
// refers to it and the shop object created in it. Derived fixtures rely on the same order when
// their own initialisers create objects under shop.
struct SceneViewTest : ::testing::Test {
  World world;
  SceneView view{world};

  Object& shop = world.CreateObject("Shop");

  const DrawList& Build() { return view.Build(kScreen); }
};

TEST_F(SceneViewTest, ShapesTakeTheirObjectsPoseAndScaleAndOnlyActiveVisibleOnesAreDrawn) {
  Object& crate = world.CreateObject("Crate", &shop);
  crate.SetLocalPosition({1, 0, 2});
  crate.SetLocalRotation(FromEuler({0, 90, 0}));
  crate.SetLocalScale({2, 2, 2});
  crate.Add<Visual>().shapes = {{.shape = VisualShapeKind::Box,
                                 .size = {0.2f, 0.3f, 0.4f},
                                 .offset = {0, 0, 0.5f},
                                 .color = {0.1f, 0.2f, 0.3f, 1},
                                 .symbol = VisualSymbol::Star}};

  // Three ways to be left out: the object is switched off, its parent is, or the visual itself is
  // not visible. The single shape asserted below shows that each one works, since any that failed
  // would raise the count.
  Object& off = world.CreateObject("Off", &shop);
  off.Add<Visual>().shapes = {box(Vec3(1))};
  Object& under_off = world.CreateObject("UnderOff", &off);
  under_off.Add<Visual>().shapes = {box(Vec3(1))};
  off.SetActive(false);
  Object& hidden = world.CreateObject("Hidden", &shop);
  auto& hidden_visual = hidden.Add<Visual>();
  hidden_visual.shapes = {box(Vec3(1))};
  hidden_visual.visible = false;

  const DrawList& frame = Build();
  ASSERT_EQ(frame.shapes.size(), 1u);
  const WorldShape& s = frame.shapes[0];
  // Offset (0, 0, 0.5) scaled by 2 and turned to face +X.
  expect_near(s.position, {2, 0, 2}, "position");
  // The object's scale multiplies the shape's own size per axis, so 0.2, 0.3 and 0.4 become 0.4,
  // 0.6 and 0.8.
  expect_near(s.size, {0.4f, 0.6f, 0.8f}, "size");
  // Checked through the direction +Z is turned to, not by quaternion components, since a
  // quaternion and its negative are the same rotation.
  expect_near(s.rotation * glm::vec3(0, 0, 1), {1, 0, 0}, "forward");
  EXPECT_EQ(s.kind, ShapeKind::Box);
  EXPECT_EQ(s.symbol, Symbol::Star);
  EXPECT_FLOAT_EQ(s.colour.y, 0.2f);
}

TEST_F(SceneViewTest, EachBuildDrawsTheTreeAsItIsNow) {
  Object& rack = world.CreateObject("Rack", &shop);
  Object& crate = world.CreateObject("Crate", &shop);
  crate.Add<Visual>().shapes = {box(Vec3(1))};
  Object& off = world.CreateObject("Off", &shop);
  off.SetActive(false);
  ASSERT_EQ(Build().shapes.size(), 1u);

  // Each change between two builds, and what the second one draws.
  const auto shapes = [&] { return Build().shapes.size(); };
  // Only the parent changes here; the crate's own active flag stays on. The count can drop to 0
  // only if the new ancestor's state is taken into account at the next build.
  crate.SetParent(&off);
  EXPECT_EQ(shapes(), 0u) << "moved under a switched-off object";
  off.SetActive(true);
  EXPECT_EQ(shapes(), 1u) << "that object switched on";
  rack.Add<Visual>().shapes = {box(Vec3(2)), box(Vec3(1))};
  EXPECT_EQ(shapes(), 3u) << "a component added to an object already drawn";
  // Neither the rack nor the shop above it has a Canvas, so the text counts as a world label.
  rack.Add<TextLabel>().text = "rack";
  EXPECT_EQ(Build().world_labels.size(), 1u) << "a second one";
  // The copy brings the rack's two boxes along, so 3 shapes become 5. It hangs under the crate,
  // which is itself under the object switched on above.
  Object& copy = world.Instantiate(rack, &crate);
  EXPECT_EQ(shapes(), 5u) << "a copy";
  world.Destroy(copy);
  // Destroy alone does not finish the removal; running a frame sweeps the object, and only then
  // can its memory be reused by the next one created.
  world.Frame(0.02f);
  world.CreateObject("Empty", &shop);  // may take the freed object's place in memory
  EXPECT_EQ(shapes(), 3u) << "the copy freed";
  crate.SetParent(nullptr);
  EXPECT_EQ(shapes(), 3u) << "moved to the top level";
  // The crate's box has no offset, so the centre of its shape is the object's own position.
  expect_near(Build().shapes.back().position, crate.Position(), "drawn where it stands");
}

TEST_F(SceneViewTest, AVisualCastsOneShadowUnderItsWidestShape) {
  auto& visual = world.CreateObject("Desk", &shop).Add<Visual>();
  // The second box has the widest footprint, 1.5 by 0.8 against 0.2 by 0.2 and 0.3 by 0.3, so it
  // carries the shadow even though it sits a unit above the floor.
  visual.shapes = {box({0.2f, 1, 0.2f}), box({1.5f, 0.1f, 0.8f}, {0, 1, 0}), box({0.3f, 0.3f, 0.3f})};
  visual.shadow = 0.8f;
  const DrawList& frame = Build();
  ASSERT_EQ(frame.shapes.size(), 3u);
  // The value must be below zero, not just zero: a negative shadow also rules out the contact
  // shadow a shape would otherwise get.
  EXPECT_LT(frame.shapes[0].shadow, 0.0f) << "no contact shadow of its own either";
  EXPECT_FLOAT_EQ(frame.shapes[1].shadow, 0.8f);
  EXPECT_LT(frame.shapes[2].shadow, 0.0f);
}

TEST_F(SceneViewTest, LabelsAndImagesAreScreenItemsUnderACanvasAndWorldItemsElsewhere) {
  Object& hud = world.CreateObject("HUD", &shop);
  hud.Add<sr::Canvas>();
  auto& money = world.CreateObject("Money", &hud).Add<TextLabel>();
  money.text = "10";
  money.anchor = sr::Anchor::Top;
  money.offset = {0, -80};
  auto& bar = world.CreateObject("Bar", &hud).Add<Image>();
  bar.fillMethod = FillMethod::Horizontal;
  bar.SetFillAmount(0.25f);
  world.CreateObject("Empty", &hud).Add<TextLabel>();  // no text: nothing drawn

  // One object carries both an image and a label here, and no ancestor has a Canvas, so each has
  // to appear once in its world list and not in the screen lists checked above.
  Object& pad = world.CreateObject("Pad", &shop);
  pad.SetLocalPosition({5, 0.01f, 1.5f});
  pad.SetLocalScale({2, 2, 2});
  auto& disc = pad.Add<Image>();
  disc.size = {0.5f, 0.5f};
  disc.fillMethod = FillMethod::Radial;
  auto& price = pad.Add<TextLabel>();
  price.text = "50";
  price.size = 0.3f;
  auto& line = world.CreateObject("Guide", &shop).Add<LineRenderer>();
  line.SetPositionCount(3);
  line.SetPosition(1, {1, 0, 0});
  line.SetPosition(2, {1, 0, 1});

  const DrawList& frame = Build();
  ASSERT_EQ(frame.screen_labels.size(), 1u);
  EXPECT_EQ(frame.screen_labels[0].text, "10");
  EXPECT_EQ(frame.screen_labels[0].anchor, ScreenAnchor::Top);
  EXPECT_EQ(frame.screen_labels[0].offset, glm::vec2(0, -80));
  ASSERT_EQ(frame.screen_images.size(), 1u);
  EXPECT_EQ(frame.screen_images[0].fill_method, Fill::Horizontal);
  EXPECT_FLOAT_EQ(frame.screen_images[0].fill, 0.25f);

  ASSERT_EQ(frame.world_labels.size(), 1u);
  EXPECT_EQ(frame.world_labels[0].text, "50");
  expect_near(frame.world_labels[0].position, {5, 0.01f, 1.5f}, "label");
  ASSERT_EQ(frame.world_images.size(), 1u);
  // World images are sized by the object's scale: 0.5 times 2 gives 1.0 on each side.
  EXPECT_EQ(frame.world_images[0].size, glm::vec2(1.0f, 1.0f));
  EXPECT_EQ(frame.world_images[0].fill_method, Fill::Radial);
  ASSERT_EQ(frame.lines.size(), 2u);  // three points, two segments
  expect_near(frame.lines[1].from, {1, 0, 0}, "segment");
  expect_near(frame.lines[1].to, {1, 0, 1}, "segment");
}

TEST_F(SceneViewTest, TheViewIsTheMainCameras) {
  Object& eye = world.CreateObject("Camera", &shop);
  eye.SetLocalPosition({-5, 9, 0});
  eye.SetLocalRotation(FromEuler({50, 90, 0}));
  auto& camera = eye.Add<sr::Camera>();
  camera.fieldOfView = 42.0f;
  const DrawList& frame = Build();
  expect_near(frame.camera.position, {-5, 9, 0}, "eye");
  // Pitch and yaw are both set, so comparing the turned +Z with the object's Forward shows that
  // the rotation reaches the draw list whole.
  expect_near(frame.camera.rotation * glm::vec3(0, 0, 1), eye.Forward(), "looking");
  EXPECT_FLOAT_EQ(frame.camera.vertical_fov_degrees, 42.0f);

  // No camera left: the origin seen from -X and above, so that the stick's
  // up (+X) is up the screen.
  eye.SetActive(false);
  const DrawList& fallback = Build();
  const std::optional<glm::vec2> origin = WorldToScreen(fallback.camera, kScreen, {0, 0, 0});
  const std::optional<glm::vec2> ahead = WorldToScreen(fallback.camera, kScreen, {1, 0, 0});
  // WorldToScreen returns an optional, so both results are asserted before they are dereferenced.
  ASSERT_TRUE(origin && ahead);
  EXPECT_NEAR(origin->x, kScreen.x * 0.5f, 1.0f);
  EXPECT_NEAR(origin->y, kScreen.y * 0.5f, 1.0f);
  // Framebuffer y grows downwards, so a point further up the screen has the smaller y.
  EXPECT_LT(ahead->y, origin->y - 10.0f);
  EXPECT_NEAR(ahead->x, origin->x, 1.0f);
}

// A canvas with two buttons that overlap at the screen centre.
struct ButtonsTest : SceneViewTest {
  Object& hud = world.CreateObject("HUD", &shop);
  // Counts the clicks a button's Clicked event delivers.
  struct Clicks {
    int n = 0;
    void Heard() { ++n; }
  };
  // These counters must be declared before the buttons: the initialisers of low and high pass
  // their addresses to button(), which hands them to the Clicked events. For the same reason hud
  // comes before all of them.
  Clicks low_clicks, high_clicks, label_clicks;
  Object& low = button("Low", {400, 200}, 0, low_clicks);
  Object& high = button("High", {200, 100}, 1, high_clicks);
  Object& text = world.CreateObject("TextButton", &hud);

  // The text button has no Image, so the area that takes a tap has to come from its label. At 80
  // canvas units the line is about 64 px high, which leaves room for the tap made near the top
  // right corner.
  ButtonsTest() {
    hud.Add<sr::Canvas>();
    auto& label = text.Add<TextLabel>();
    label.text = "CLOSE";
    label.anchor = sr::Anchor::TopRight;
    label.size = 80.0f;
    text.Add<Button>().Clicked.Add<&Clicks::Heard>(&label_clicks);
  }
  // Sets no anchor or offset, so each face lies centred on the screen and only size and layer tell
  // the buttons apart. The size is in canvas units, not pixels.
  Object& button(const char* name, Vec2 size, int layer, Clicks& clicks) {
    Object& o = world.CreateObject(name, &hud);
    auto& face = o.Add<Image>();
    face.size = size;
    face.layer = layer;
    o.Add<Button>().Clicked.Add<&Clicks::Heard>(&clicks);
    return o;
  }
};

TEST_F(ButtonsTest, TheTopmostClickableButtonUnderThePointIsHit) {
  // ButtonAt is given a point only; the screen size reaches the view through Build, so a build has
  // to come before any lookup.
  Build();
  const glm::vec2 centre = kScreen * 0.5f;
  // The canvas scale at 780x1688 against 1080x1920 (match 0.5).
  const float scale = std::sqrt((780.0f / 1080.0f) * (1688.0f / 1920.0f));
  // At a scale of about 0.797 this is 120 px right of the centre: beyond the narrow button's half
  // width of 80 px but within the wide one's 159 px.
  const glm::vec2 inside_low_only = centre + glm::vec2(150.0f * scale, 0.0f);
  struct Case {
    const char* name;
    glm::vec2 point;
    Object* expected;
  } cases[] = {
      {"both overlap: the higher layer", centre, &high},
      {"only the wide one", inside_low_only, &low},
      {"no button", {10.0f, kScreen.y - 10.0f}, nullptr},
      {"a label-only button", {kScreen.x - 20.0f, 20.0f * scale}, &text},
  };
  for (const Case& c : cases) {
    Button* hit = view.ButtonAt(c.point);
    EXPECT_EQ(hit, c.expected ? c.expected->Get<Button>() : nullptr) << c.name;
  }

  // No Build runs between this change and the lookup, so interactable has to be read when the
  // point is tested, not when the frame was built.
  high.Get<Button>()->interactable = false;  // not clickable: the one below takes it
  EXPECT_EQ(view.ButtonAt(centre), low.Get<Button>());
  high.SetActive(false);
  Build();
  EXPECT_EQ(view.ButtonAt(centre), low.Get<Button>());
}

TEST_F(ButtonsTest, AHigherCanvasIsAboveALowerOnesLayers) {
  Object& popup = world.CreateObject("Popup", &shop);
  popup.Add<sr::Canvas>().sortOrder = 2;
  Clicks popup_clicks;
  // The cover keeps its default layer while High has layer 1 on the other canvas, and both lie
  // under the centre point. The cover can win only if the canvas's sortOrder is compared before
  // the layer.
  Object& cover = world.CreateObject("Cover", &popup);
  cover.Add<Image>().size = {50, 50};
  cover.Add<Button>().Clicked.Add<&Clicks::Heard>(&popup_clicks);
  Build();
  EXPECT_EQ(view.ButtonAt(kScreen * 0.5f), cover.Get<Button>());
}

// A draw list carries one canvas scaling, so items of a second canvas must be re-expressed in the
// first one's units. Here the second scale is 780 / 1920 = 0.406 and the first about 0.797, so a
// width of 300 units is 122 px and is stored as roughly 153.
TEST_F(SceneViewTest, ACanvasWithItsOwnReferenceLandsWhereItWouldAlone) {
  Object& first = world.CreateObject("HUD", &shop);
  first.Add<sr::Canvas>();  // 1080x1920, match 0.5: the list's canvas
  Object& second = world.CreateObject("Landscape", &shop);
  auto& c = second.Add<sr::Canvas>();
  c.referenceResolution = {1920, 1080};
  c.match = 0.0f;
  Object& face = world.CreateObject("Face", &second);
  auto& image = face.Add<Image>();
  image.anchor = sr::Anchor::BottomLeft;
  image.offset = {100, 50};
  image.size = {300, 120};
  face.Add<Button>();

  const DrawList& frame = Build();
  ASSERT_EQ(frame.screen_images.size(), 1u);
  const ScreenImage& drawn = frame.screen_images[0];
  // Placed with the list's canvas, as a renderer of the list would do it, while the rectangle
  // below uses the second canvas's own scaling. Equal pixels mean the conversion cancels out.
  const PixelRect got = PlaceRect(frame.canvas, kScreen, drawn.anchor, drawn.offset, drawn.size);
  const PixelRect alone = PlaceRect({.reference = {1920, 1080}, .match = 0.0f}, kScreen,
                                    ScreenAnchor::BottomLeft, {100, 50}, {300, 120});
  EXPECT_NEAR(got.min.x, alone.min.x, 0.01f);
  EXPECT_NEAR(got.min.y, alone.min.y, 0.01f);
  EXPECT_NEAR(got.max.x, alone.max.x, 0.01f);
  EXPECT_NEAR(got.max.y, alone.max.y, 0.01f);
  // Taps must go through the same conversion as drawing, or the button would answer somewhere
  // other than where it shows.
  EXPECT_EQ(view.ButtonAt(alone.Centre()), face.Get<Button>());
}

// Taps and drags as a player makes them.
struct InputTest : ButtonsTest {
  // With a radius of 100 px, a drag of n pixels along one axis deflects the stick by n / 100,
  // which makes the expected values below easy to read off.
  SceneInput input{view, {.radius = 100.0f}};
  Object& stick_object = world.CreateObject("Stick", &shop);
  // The input object is never handed this component; Feed receives only the world and has to find
  // the joystick there.
  sr::Joystick& joystick = stick_object.Add<sr::Joystick>();

  // Builds once up front, so the presses in the tests have placed buttons to hit.
  InputTest() { Build(); }
};

TEST_F(InputTest, ATapOnAButtonClicksItOnceWhenLiftedOverIt) {
  const glm::vec2 centre = kScreen * 0.5f;
  input.Press(0, centre);
  EXPECT_EQ(high_clicks.n, 0) << "pressing alone does not click";
  EXPECT_FALSE(input.Stick().Held()) << "a button's press never starts the stick";
  input.Drag(0, centre + glm::vec2(5, 0));
  input.Release(0, centre + glm::vec2(5, 0));
  EXPECT_EQ(high_clicks.n, 1);
  EXPECT_EQ(low_clicks.n, 0);

  // Lifted away from the button, or cancelled: no click.
  input.Press(0, centre);
  // The lift is in the lower left corner, where no button lies. Both this and the cancelled press
  // must also leave nothing counted as pressed, as the last check shows.
  input.Release(0, {10.0f, kScreen.y - 10.0f});
  input.Press(1, centre);
  input.Cancel(1);
  EXPECT_EQ(high_clicks.n, 1);
  EXPECT_EQ(input.PressedButtons(), 0u);
}

TEST_F(InputTest, ADragOutsideButtonsFeedsTheJoystickAndASecondFingerTapsAButton) {
  // Well below the buttons: the taller one ends about 80 px under the centre, near y 924.
  const glm::vec2 start{200.0f, 1400.0f};
  input.Press(0, start);
  input.Drag(0, start + glm::vec2(100.0f, 0.0f));  // full right
  input.Press(1, kScreen * 0.5f);                  // another finger on a button
  input.Release(1, kScreen * 0.5f);
  // Dragging changes only the input's own stick; the joystick component sees the new value once
  // Feed has run, so each check below feeds first.
  input.Feed(world, world.Time());
  EXPECT_FLOAT_EQ(joystick.Horizontal(), 1.0f);
  EXPECT_FLOAT_EQ(joystick.Vertical(), 0.0f);
  EXPECT_EQ(high_clicks.n, 1);
  EXPECT_TRUE(input.Stick().Held()) << "the tap left the stick alone";

  input.Release(0, start);
  input.Feed(world, world.Time());
  EXPECT_EQ(joystick.Horizontal(), 0.0f);

  input.Key(StickKey::Up, true);  // keys steer while no finger holds the stick
  input.Feed(world, world.Time());
  EXPECT_FLOAT_EQ(joystick.Vertical(), 1.0f);
  // Reset has to let go of the held key by itself, since no key-up event follows here.
  input.Reset();
  input.Feed(world, world.Time());
  EXPECT_EQ(joystick.Vertical(), 0.0f);
}

TEST_F(InputTest, AFingerSlidingOffAButtonDragsTheStickFromWhereItPressed) {
  const glm::vec2 centre = kScreen * 0.5f;
  input.Press(0, centre);
  input.Drag(0, centre + glm::vec2(25.0f, 0.0f));  // a tap's wobble: still the button's
  EXPECT_FALSE(input.Stick().Held());
  EXPECT_EQ(input.PressedButtons(), 1u);
  // High reaches only about 40 px above the centre, so the finger has left it, though it is still
  // over Low, which reaches 80 px. Low must not take over the press.
  input.Drag(0, centre + glm::vec2(0.0f, -60.0f));  // past it: the stick's, from the press
  EXPECT_TRUE(input.Stick().Held());
  EXPECT_EQ(input.PressedButtons(), 0u);
  input.Feed(world, world.Time());
  EXPECT_FLOAT_EQ(joystick.Vertical(), 0.6f) << "60 px up of a 100 px radius";
  input.Release(0, centre);
  EXPECT_EQ(high_clicks.n + low_clicks.n, 0) << "lifted back over the button, it is still not clicked";
  EXPECT_FALSE(input.Stick().Held());
}

TEST_F(InputTest, AButtonGoneBeforeTheFingerLiftsIsNotClicked) {
  const glm::vec2 centre = kScreen * 0.5f;
  input.Press(0, centre);
  // The press is still pending when its button is destroyed, so the release has to cope with a
  // button that no longer exists. It lands over Low, which must not inherit the click.
  world.Destroy(high);
  world.Frame(1.0f / 60);  // swept
  Build();
  input.Release(0, centre);
  EXPECT_EQ(high_clicks.n, 0);
  EXPECT_EQ(low_clicks.n, 0) << "the button below was not the one pressed";
}

// A figure: body, head, two legs, two arms, and a carried box on a child.
struct FigureTest : SceneViewTest {
  Object& player = world.CreateObject("Player", &shop);
  Animator& animator = player.Add<Animator>();
  Object& stack = world.CreateObject("Stack", &player);

  FigureTest() {
    // Naming these two parameters is what makes the animator a figure; the tests that clear or
    // rename them depend on that.
    animator.walkParameter = "Velocity";
    animator.carryParameter = "RunBox";
    player.SetLocalPosition({3, 0, 1});
    // The order matters: the tests index parts() by it, with 0 the body, 2 and 3 the legs, 4 and 5
    // the arms. The box on the child object comes last, as 6.
    player.Add<Visual>().shapes = {
        box({0.4f, 0.5f, 0.3f}, {0, 0.6f, 0}),          // body
        box({0.3f, 0.3f, 0.3f}, {0, 1.0f, 0}),          // head
        box({0.12f, 0.35f, 0.12f}, {-0.1f, 0.18f, 0}),  // left leg
        box({0.12f, 0.35f, 0.12f}, {0.1f, 0.18f, 0}),   // right leg
        box({0.1f, 0.4f, 0.1f}, {-0.27f, 0.6f, 0}),     // left arm
        box({0.1f, 0.4f, 0.1f}, {0.27f, 0.6f, 0}),      // right arm
    };
    stack.SetLocalPosition({0, 0.5f, 0.35f});
    stack.Add<Visual>().shapes = {box(Vec3(0.22f))};
  }
  // WorldShape positions relative to the figure's feet.
  std::vector<glm::vec3> parts() {
    const DrawList& frame = Build();
    std::vector<glm::vec3> out;
    // Subtracts the position the constructor gave the player, so the results read like the local
    // offsets above. A test that moved the player would have to change this too.
    for (const WorldShape& s : frame.shapes) out.push_back(s.position - glm::vec3(3, 0, 1));
    return out;
  }
};

TEST_F(FigureTest, StandingStillLeavesTheFigureAsTheSceneHasIt) {
  animator.SetFloat("Velocity", 0.0f);
  const auto p = parts();
  ASSERT_EQ(p.size(), 7u);
  expect_near(p[2], {-0.1f, 0.18f, 0}, "left leg");
  expect_near(p[5], {0.27f, 0.6f, 0}, "right arm");
}

TEST_F(FigureTest, RunningSwingsLegsAgainstEachOtherAndArmsAgainstLegs) {
  animator.SetFloat("Velocity", 1.0f);
  // Sample the stride until the legs are well apart.
  std::vector<glm::vec3> p;
  // The swing passes through zero, so a single fixed moment could catch the legs together. Up to a
  // second of frames is tried, stopping once the left leg is more than 0.05 from its rest
  // position.
  for (int i = 0; i < 60; ++i) {
    world.Frame(1.0f / 60);
    p = parts();
    if (std::abs(p[2].z) > 0.05f) break;
  }
  ASSERT_GT(std::abs(p[2].z), 0.05f) << "the legs swing";
  // A negative product means opposite signs, so this holds whichever leg happens to be in front
  // when the loop stops.
  EXPECT_LT(p[2].z * p[3].z, 0.0f) << "one leg forward, one back";
  EXPECT_LT(p[2].z * p[4].z, 0.0f) << "the left arm against the left leg";
  EXPECT_GT(p[0].y, 0.6f - 1e-4f) << "the body bobs up, never down";
  expect_near(p[6], {0, 0.5f, 0.35f}, "the carried stack is drawn as the scene has it");
}

TEST_F(FigureTest, CarryingHoldsBothArmsForwardWhateverTheStride) {
  animator.SetBool("RunBox", true);
  for (float run : {0.0f, 1.0f}) {
    animator.SetFloat("Velocity", run);
    const auto p = parts();
    for (int arm : {4, 5}) {
      // At rest an arm is at z 0 and y 0.6, so both limits demand a real change of pose and not
      // just rounding.
      EXPECT_GT(p[arm].z, 0.15f) << "arm " << arm << " forward at run " << run;
      EXPECT_GT(p[arm].y, 0.6f) << "arm " << arm << " raised at run " << run;
    }
    EXPECT_NEAR(p[4].z, p[5].z, 1e-4f) << "both arms alike at run " << run;
  }
}

TEST_F(FigureTest, AnAnimatorThatNamesNoFigureParametersPosesNothing) {
  animator.walkParameter.clear();
  animator.carryParameter.clear();
  // Values under the names other figures use do not make this one a figure.
  animator.SetFloat("Velocity", 1.0f);
  animator.SetBool("RunBox", true);
  EXPECT_FALSE(SceneView::IsFigure(animator));
  // Lets some time pass, so that a stride applied by mistake would have moved the legs.
  world.Frame(0.1f);
  const auto p = parts();
  expect_near(p[2], {-0.1f, 0.18f, 0}, "left leg");
  expect_near(p[0], {0, 0.6f, 0}, "body");
}

TEST_F(FigureTest, OnlyTheNamedParametersPoseTheFigure) {
  animator.walkParameter = "velosity";
  animator.carryParameter = "Box";
  animator.SetFloat("Velocity", 1.0f);
  animator.SetBool("RunBox", true);
  // PoseOf is asked directly, without a build. The parameters named above have not been set yet,
  // so they read as 0 and false, whatever is stored under the other names.
  EXPECT_EQ(SceneView::PoseOf(animator, 0.0).run, 0.0f);
  EXPECT_FALSE(SceneView::PoseOf(animator, 0.0).carry);
  // The sign is dropped: -0.5 gives a run of 0.5. Velocity still holds 1, so the result also shows
  // which of the two was read.
  animator.SetFloat("velosity", -0.5f);
  animator.SetBool("Box", true);
  EXPECT_FLOAT_EQ(SceneView::PoseOf(animator, 0.0).run, 0.5f);
  EXPECT_TRUE(SceneView::PoseOf(animator, 0.0).carry);
}

}  // namespace
}  // namespace sr::render
