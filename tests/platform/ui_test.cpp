// The interface model: buttons reaching (or not) their handlers, screen and
// world items, groups hidden by their canvas object, fill amounts, lines,
// the main camera, and the joystick's clamping and switching off.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/joystick.h"
#include "platform/line_renderer.h"
#include "platform/registry.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace sr {

// A component with an operation a scene binds a button to.
class UiTestUpgrade : public ComponentOf<UiTestUpgrade> {
 public:
  int bought = 0;
  void BuyUpgrade() { ++bought; }
};

// Bind looks up this type and operation by the same strings, so a rename has to be made in both
// places.
SR_COMPONENT(UiTestUpgrade) { type.Operation("BuyUpgrade", &UiTestUpgrade::BuyUpgrade); }

namespace {

// Builds the kind of call a scene file would put in onClick. It relies on the registration above,
// since the type found is used without a check.
Call Bind(UiTestUpgrade& target) {
  const TypeInfo* t = Registry::Instance().Find("UiTestUpgrade");
  return {.target = &target, .operation = t->FindOperation("BuyUpgrade"), .text = "UiTestUpgrade.BuyUpgrade"};
}

// Hears a button's clicks through its Clicked event; what else it does on a
// click is set per test.
class ClickListener : public ComponentOf<ClickListener> {
 public:
  // Runs after heard has gone up, and may click, add listeners or destroy objects in the middle of
  // a delivery. Left empty, the listener only counts.
  std::function<void()> also;
  int heard = 0;
  void Heard() {
    ++heard;
    if (also) also();
  }
};

// Each listener gets an object of its own, outside the button's hierarchy, so a test can hide the
// panel or destroy one listener without affecting the others. Lambdas passed in capture test
// locals by reference, so clicks must happen while those are alive.
ClickListener& Listen(World& world, Button& button, std::function<void()> also = {}) {
  ClickListener& l = world.CreateObject("Listener").Add<ClickListener>();
  l.also = std::move(also);
  button.Clicked.Add<&ClickListener::Heard>(&l);
  return l;
}

struct ClickCase {
  // Also becomes the suffix of the generated test's name, so it must be unique and free of spaces.
  const char* name;
  bool interactable, enabled, selfActive, panelActive;
  bool clicks;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, ReachesTheHandlersOnlyWhenItCan) {
  const ClickCase c = GetParam();
  World world;
  Object& shop = world.CreateObject("Shop");
  UiTestUpgrade& upgrade = shop.Add<UiTestUpgrade>();
  Object& panel = world.CreateObject("Panel");
  panel.Add<Canvas>();
  Object& buy = world.CreateObject("Buy", &panel);
  Button& button = buy.Add<Button>();
  // Both routes are covered: a bound call in onClick and a code handler on Clicked. Their targets
  // sit outside the panel, so hiding it can only stop the button itself.
  button.onClick.push_back(Bind(upgrade));
  ClickListener& code = Listen(world, button);

  button.interactable = c.interactable;
  button.enabled = c.enabled;
  buy.SetActive(c.selfActive);
  panel.SetActive(c.panelActive);
  EXPECT_EQ(button.Click(), c.clicks);
  EXPECT_EQ(upgrade.bought, c.clicks ? 1 : 0);
  EXPECT_EQ(code.heard, c.clicks ? 1 : 0);
}

// Each failing case turns off a single flag, so a failure points at the condition that was missed.
// The last value is the expected result of Click.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonClick,
                         ::testing::Values(ClickCase{"Ready", true, true, true, true, true},
                                           ClickCase{"NotInteractable", false, true, true, true, false},
                                           ClickCase{"Disabled", true, false, true, true, false},
                                           ClickCase{"SwitchedOff", true, true, false, true, false},
                                           ClickCase{"PanelHidden", true, true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Button, AHandlerClosingThePanelDoesNotCutTheClickShort) {
  World world;
  Object& panel = world.CreateObject("Panel");
  Button& button = world.CreateObject("Close", &panel).Add<Button>();
  std::string order;
  // The first handler hides the button's own panel and adds a listener while the click is still
  // being delivered; "b" must be reached all the same.
  Listen(world, button, [&] {
    order += "a";
    panel.SetActive(false);
    Listen(world, button, [&] { order += "late"; });
  });
  Listen(world, button, [&] { order += "b"; });
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(order, "ab") << "a handler added during the click counts from the next one";
  EXPECT_FALSE(button.Click()) << "the panel is hidden now";
  // The first handler hid the panel, so it has to be shown again before another click can count.
  // That click runs a, b and the "late" listener from the first click; the one it adds itself
  // waits in turn.
  panel.SetActive(true);
  button.Click();
  EXPECT_EQ(order,
            "ab"
            "ab"
            "late");
}

TEST(Button, ACopyCallsItsOwnComponentsAndDropsCodeHandlers) {
  World world;
  Object& tpl = world.CreateTemplate("Offer");
  UiTestUpgrade& original = tpl.Add<UiTestUpgrade>();
  Button& button = tpl.Add<Button>();
  button.onClick.push_back(Bind(original));
  ClickListener& code = Listen(world, button);

  Object& copy = world.Instantiate(tpl, nullptr);
  ASSERT_TRUE(copy.Get<Button>()->Click());
  // The bound call was made for the template's component, yet the copy's click lands on the copy's
  // own one: the target is redirected on instantiation.
  EXPECT_EQ(copy.Get<UiTestUpgrade>()->bought, 1);
  EXPECT_EQ(original.bought, 0);
  EXPECT_EQ(code.heard, 0);
  // The one listener left is the bound call, as ListenerCount covers both kinds; the handler added
  // in code stayed with the template.
  EXPECT_EQ(copy.Get<Button>()->ListenerCount(), 1u);
}

TEST(Button, AClickNeverReachesADestroyedListener) {
  World world;
  Button& button = world.CreateObject("Buy").Add<Button>();
  ClickListener& gone = Listen(world, button);
  ClickListener& stays = Listen(world, button);
  // Destruction is deferred, so the frame below has to run before the count drops. Nothing
  // unsubscribes by hand.
  world.Destroy(gone.GetObject());
  world.Frame(0.02f);  // swept at the end of the frame
  EXPECT_EQ(button.ListenerCount(), 1u);
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(stays.heard, 1);
}

TEST(Button, AListenerDestroyedDuringAClickIsNotCalledAfterwardsAndAClickInsideAClickRunsToo) {
  World world;
  Button& button = world.CreateObject("Buy").Add<Button>();
  std::string order;
  // A Ref and not a plain pointer, because the third handler still tests it on the last click,
  // when the object is already gone.
  Ref<ClickListener> second;
  // The first handler clicks again once; the third destroys the second.
  int depth = 0;
  Listen(world, button, [&] {
    order += "a";
    // Only the very first call clicks again; without the counter each inner click would start
    // another and the recursion would not end.
    if (depth++ == 0) {
      EXPECT_TRUE(button.Click());
    }
  });
  second = &Listen(world, button, [&] { order += "b"; });
  Listen(world, button, [&] {
    order += "c";
    // The third handler runs in the inner click and again in the outer one. The second time the
    // listener is already marked for destruction, so Destroy is not called twice.
    if (second && !second->GetObject().IsDestroying()) world.Destroy(second->GetObject());
  });
  EXPECT_TRUE(button.Click());
  // The inner click delivers in full before the outer one goes on; the
  // second listener is destroyed at the end of the frame, so both hear it.
  EXPECT_EQ(order,
            "a"
            "abc"
            "bc");
  world.Frame(0.02f);
  order.clear();
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(order, "ac");
}

TEST(Interface, ScreenOrWorldByCanvasAndHiddenWithTheirGroup) {
  World world;
  Object& hud = world.CreateObject("HUD");
  hud.Add<Canvas>();
  // The panel has no canvas of its own: its items count as on screen through the HUD above it.
  Object& panel = world.CreateObject("UpgradePanel", &hud);
  TextLabel& price = world.CreateObject("Price", &panel).Add<TextLabel>();
  price.text = "60$";
  Image& bar = world.CreateObject("Bar", &panel).Add<Image>();
  TextLabel& badge = world.CreateObject("Badge").Add<TextLabel>();
  badge.text = "0/3";

  EXPECT_TRUE(price.OnScreen());
  EXPECT_TRUE(bar.OnScreen());
  EXPECT_FALSE(badge.OnScreen()) << "a label outside any canvas is a world label";
  EXPECT_TRUE(price.Visible() && bar.Visible() && badge.Visible());
  panel.SetActive(false);
  EXPECT_FALSE(price.Visible());
  EXPECT_FALSE(bar.Visible());
  EXPECT_TRUE(badge.Visible());
  badge.text.clear();
  EXPECT_FALSE(badge.Visible()) << "an empty label draws nothing";

  struct Fill {
    float in, out;
  };
  // NaN needs its own case because it compares false with both bounds, so an ordinary clamp would
  // let it through. The results can be compared exactly, since 0.25, 0 and 1 have exact float
  // values.
  for (const Fill f : {Fill{0.25f, 0.25f}, Fill{-0.5f, 0.0f}, Fill{1.5f, 1.0f},
                       Fill{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    bar.SetFillAmount(f.in);
    EXPECT_EQ(bar.FillAmount(), f.out) << f.in;
    EXPECT_EQ(bar.fillAmount, f.out) << f.in;
  }
  // The field is public and can skip the setter, so the getter has to limit the value as well: 7
  // reads as 1.
  bar.fillAmount = 7.0f;  // written directly
  EXPECT_EQ(bar.FillAmount(), 1.0f);
}

TEST(Interface, LineKeepsItsPointsInRange) {
  World world;
  // Quiet mode still records messages, which the Contains check below depends on.
  world.GetLog().SetQuiet(true);
  LineRenderer& line = world.CreateObject("Pointer").Add<LineRenderer>();
  EXPECT_EQ(line.PositionCount(), 2);
  line.SetPosition(0, {1, 0, 2});
  line.SetPosition(1, {3, 0, 4});
  // A new line has two points, so 2 is the first index past the end and -1 lies before the start.
  // Both writes are dropped: they neither grow the line nor change its points.
  line.SetPosition(2, {9, 9, 9});
  line.SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line.GetPosition(0), Vec3(1, 0, 2));
  EXPECT_EQ(line.GetPosition(1), Vec3(3, 0, 4));
  EXPECT_EQ(line.PositionCount(), 2);
  EXPECT_TRUE(world.GetLog().Contains("no position 2"));
  EXPECT_TRUE(line.Visible());
  line.enabled = false;
  EXPECT_FALSE(line.Visible());
}

TEST(Interface, MainCameraIsTheFirstEnabledMainOne) {
  World world;
  EXPECT_EQ(Camera::Main(world), nullptr);
  Camera& overview = world.CreateObject("Overview").Add<Camera>();
  // Created first but not marked main, so the search has to pass over it and return the next
  // camera.
  overview.main = false;
  Camera& first = world.CreateObject("Main").Add<Camera>();
  Camera& second = world.CreateObject("Spare").Add<Camera>();
  EXPECT_EQ(Camera::Main(world), &first);
  // The camera stays enabled here; switching off its object is enough to make the search move on
  // to the spare.
  first.GetObject().SetActive(false);
  EXPECT_EQ(Camera::Main(world), &second);
  world.Destroy(second.GetObject());
  world.Frame(1.0f / 60);
  EXPECT_EQ(Camera::Main(world), nullptr) << "a destroyed camera is gone";
  first.GetObject().SetActive(true);
  EXPECT_EQ(Camera::Main(world), &first);
}

TEST(JoystickAxes, ClampedToTheUnitRange) {
  World world;
  Joystick& stick = world.CreateObject("Joystick").Add<Joystick>();
  EXPECT_EQ(Joystick::Main(world), &stick);
  struct Case {
    float h, v, wantH, wantV;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Finite values are cut to the range from -1 to 1, so 2 becomes 1 and -3 becomes -1. Infinity is
  // not cut to 1 but reads as 0, like NaN.
  for (const Case c : {Case{0.3f, -0.7f, 0.3f, -0.7f}, Case{2.0f, -3.0f, 1.0f, -1.0f},
                       Case{-1.0f, 1.0f, -1.0f, 1.0f}, Case{nan, inf, 0.0f, 0.0f}}) {
    stick.SetAxes(c.h, c.v);
    EXPECT_EQ(stick.Horizontal(), c.wantH) << c.h;
    EXPECT_EQ(stick.Vertical(), c.wantV) << c.v;
    EXPECT_EQ(stick.Axis("Horizontal"), c.wantH);
    EXPECT_EQ(stick.Axis("Vertical"), c.wantV);
  }
  stick.SetAxes(0.5f, 0.5f);
  stick.Reset();
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  EXPECT_EQ(stick.Vertical(), 0.0f);
}

TEST(JoystickAxes, SwitchedOffReadsZeroAndIgnoresInput) {
  World world;
  Object& holder = world.CreateObject("Joystick");
  Joystick& stick = holder.Add<Joystick>();
  // Non-zero on both axes, so the zeros read below can only come from switching off.
  stick.SetAxes(0.5f, 1.0f);
  stick.SetInteractable(false);
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  EXPECT_EQ(stick.Vertical(), 0.0f);
  // Input given while off is dropped, not stored for later; the reads after switching on again
  // would show it otherwise.
  stick.SetAxes(1.0f, 1.0f);
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  stick.SetInteractable(true);
  EXPECT_EQ(stick.Horizontal(), 0.0f) << "input from before (or while off) does not come back";
  EXPECT_EQ(stick.Vertical(), 0.0f);
  // Fresh input counts again, and it leaves a non-zero value for the next part to lose.
  stick.SetAxes(-0.25f, 0.0f);
  EXPECT_EQ(stick.Horizontal(), -0.25f);

  // Deactivating the object acts like switching the stick off, and also hides it from Main. The
  // earlier -0.25 does not return on reactivation.
  holder.SetActive(false);
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  EXPECT_EQ(Joystick::Main(world), nullptr);
  holder.SetActive(true);
  EXPECT_EQ(stick.Horizontal(), 0.0f);
  EXPECT_EQ(Joystick::Main(world), &stick);
}

}  // namespace
}  // namespace sr
