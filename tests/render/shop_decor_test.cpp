// The shop's decor: the money counter's count-up, the order badges, the rack
// signs and their FULL mark, the motion tweaks, the least on-screen text
// sizes on a phone, and that drawing all of it changes nothing in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "customers/visitor.h"
#include "customers/visitor_ui_box_color.h"
#include "customers/visitors_manager.h"
#include "economy/buy_robot.h"
#include "economy/wallet.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "platform/canvas.h"
#include "platform/object.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "render/camera.h"
#include "render/palette.h"
#include "render/scene_view.h"
#include "render/shop_decor.h"
#include "robots/robot.h"
#include "run/autoplay.h"
#include "scene/scene_loader.h"
#include "scene/state_dump.h"
#include "support/goods.h"
#include "support/repo.h"
#include "support/station_world.h"

namespace sr::render {
namespace {

// A hand-made rack: its sign's colour, symbol and FULL follow its slots.
TEST(ShopDecor, RackSignShowsItsColourAndFullWhenNoSlotIsFree) {
  World world;
  // The template's child named RED carries the only look set up in this test, so the colour and
  // square expected on the sign come from here.
  Object& box_template = world.CreateTemplate("Box");
  Object& red = world.CreateObject("RED", &box_template);
  Visual& look = red.Add<Visual>();
  look.shapes.push_back({.color = {0.9f, 0.2f, 0.2f, 1.0f}, .symbol = VisualSymbol::Square});
  // This rack has two slots, so the second box dropped below fills it.
  Rack& rack = testing::MakeRack(world, "RackRed", "RED", 1, 2);
  Rack& off = testing::MakeRack(world, "RackOff", "RED", 1, 2);
  off.GetObject().SetActive(false);
  ShopDecor decor(world);
  SceneView view(world);
  view.SetDecor(&decor);

  // Builds a picture first, because the signs are refreshed by drawing. A failed count does not
  // stop the test, so an empty list gives a default sign instead of calling front() on it.
  auto sign = [&]() {
    view.Build({780, 1688});
    EXPECT_EQ(decor.RackSigns().size(), 1u) << "only racks switched on have a sign";
    return decor.RackSigns().empty() ? ShopDecor::RackSign{} : decor.RackSigns().front();
  };
  // Counts in the last picture built and does not build one itself, so it must be called after
  // sign() to see the rack's current state.
  auto full_labels = [&]() {
    int n = 0;
    for (const WorldLabel& l : view.Frame().world_labels) n += l.text == "FULL";
    return n;
  };
  ShopDecor::RackSign s = sign();
  EXPECT_EQ(s.colour, "RED");
  EXPECT_EQ(s.box.symbol, Symbol::Square);
  EXPECT_NEAR(s.box.colour.x, 0.9f, 1e-6f);
  EXPECT_FALSE(s.full);

  Box& a = testing::MakeColouredBox(world, "RED");
  rack.DropBox(a);
  EXPECT_FALSE(sign().full) << "one slot still free";
  Box& b = testing::MakeColouredBox(world, "RED");
  rack.DropBox(b);
  EXPECT_TRUE(sign().full);
  EXPECT_EQ(full_labels(), 1);
  Box* taken = rack.TakeBox();
  ASSERT_NE(taken, nullptr);
  // No world frame runs in this test, so the rack is told by hand to look over its slots after the
  // box is taken.
  rack.CheckEmptySpaces();
  EXPECT_FALSE(sign().full) << "a box taken out frees a slot";
  EXPECT_EQ(full_labels(), 0);
  EXPECT_EQ(decor.LookOf("PINK").symbol, Symbol::None) << "an unknown colour has no look";
}

// A rack bought pops in from nothing a little past its size, with pieces of
// its colour and a nudge of the camera; a shelf gained lights up. Effects
// down: the rack only grows, no pieces, no nudge. None of it outlasts a
// second, and the rack itself is never moved or scaled.
TEST(ShopDecor, ARackBoughtPopsInWithPiecesOfItsColourAndANudge) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full effects" : "effects down");
    World world;
    Object& box_template = world.CreateTemplate("Box");
    world.CreateObject("RED", &box_template)
        .Add<Visual>()
        .shapes.push_back({.color = {0.9f, 0.2f, 0.2f, 1.0f}});
    Rack& rack = testing::MakeRack(world, "RackRed", "RED", 2, 2);
    rack.GetObject().SetActive(false);  // for sale
    ShopDecor decor(world);
    decor.SetEffects(full);
    SceneView view(world);
    view.SetDecor(&decor);
    view.Build({780, 1688});
    const glm::vec3 camera = view.Frame().camera.position;

    rack.GetObject().SetActive(true);  // bought
    float smallest = 1.0f, largest = 1.0f, nudge = 0.0f;
    int pieces = 0, red_pieces = 0;
    for (int frame = 0; frame < 60; ++frame) {
      world.Frame(1.0f / 60.0f);
      view.Build({780, 1688});
      if (const DisplayTweak* t = decor.TweakOf(rack.GetObject())) {
        smallest = std::min(smallest, t->scale.y);
        largest = std::max(largest, t->scale.y);
      }
      pieces = std::max(pieces, decor.Effects().pieces);
      nudge = std::max(nudge, decor.Effects().nudge);
      for (const WorldShape& shape : view.Frame().shapes)
        red_pieces += shape.size.x < 0.2f && std::abs(shape.colour.x - 0.9f) < 1e-4f;
    }
    EXPECT_LT(smallest, 0.3f) << "grows from nothing";
    EXPECT_EQ(largest > 1.05f, full) << "overshoots only with full effects";
    EXPECT_EQ(pieces > 0, full);
    EXPECT_EQ(red_pieces > 0, full) << "the pieces take the rack's colour";
    EXPECT_EQ(nudge > 0.0f, full);
    for (int frame = 0; frame < 30; ++frame) world.Frame(1.0f / 60.0f);
    view.Build({780, 1688});
    EXPECT_EQ(decor.TweakOf(rack.GetObject()), nullptr) << "settled";
    EXPECT_EQ(view.Frame().camera.position, camera) << "the camera is back";
    EXPECT_EQ(decor.Effects().pieces, 0);
    EXPECT_EQ(rack.GetObject().LocalScale(), Vec3(1.0f));

    // A shelf gained: a glow in front of it for a moment.
    const size_t images = view.Frame().world_images.size();
    rack.Upgrade();
    world.Frame(1.0f / 60.0f);
    view.Build({780, 1688});
    EXPECT_EQ(view.Frame().world_images.size(), images + 1);
    EXPECT_EQ(decor.Effects().pieces > 0, full);
    for (int frame = 0; frame < 60; ++frame) world.Frame(1.0f / 60.0f);
    view.Build({780, 1688});
    EXPECT_EQ(view.Frame().world_images.size(), images);
  }
}

// A robot switched on jumps out once and lands; the robot itself never moves for it.
TEST(ShopDecor, ARobotSwitchedOnJumpsOut) {
  World world;
  Object& robot = world.CreateObject("Robot");
  robot.SetActive(false);
  robot.Add<Robot>();
  ShopDecor decor(world);
  SceneView view(world);
  view.SetDecor(&decor);
  view.Build({780, 1688});
  robot.SetActive(true);
  float highest = 0.0f;
  for (int frame = 0; frame < 45; ++frame) {
    world.Frame(1.0f / 60.0f);
    view.Build({780, 1688});
    if (const DisplayTweak* t = decor.TweakOf(robot)) highest = std::max(highest, t->lift.y);
    EXPECT_EQ(robot.Position(), Vec3(0.0f));
  }
  EXPECT_GT(highest, 0.3f);
  const DisplayTweak* landed = decor.TweakOf(robot);  // its look may stay
  EXPECT_TRUE(!landed || (landed->lift == glm::vec3(0.0f) && landed->scale == glm::vec3(1.0f))) << "landed";
}

// The wallet's label is the decor's: one coin, one number, counting up.
TEST(ShopDecor, TheWalletLabelBecomesACoinAndACountingNumber) {
  World world;
  Object& ui = world.CreateObject("UI");
  ui.Add<Canvas>();
  Object& money = world.CreateObject("Money", &ui);
  TextLabel& label = money.Add<TextLabel>();
  label.size = 96;
  label.anchor = Anchor::Top;
  label.offset = {0, -110};
  Wallet& wallet = world.CreateObject("Player").Add<Wallet>();
  wallet.moneyText = &label;
  wallet.LoadSave(10);
  ShopDecor decor(world);
  SceneView view(world);
  view.SetDecor(&decor);

  // The "$" drawn on the coin is also a screen label, so it is left out. Comparing the whole list
  // then catches a second copy of the amount as well as a wrong one.
  auto numbers = [&]() {
    std::vector<std::string> out;
    for (const ScreenLabel& l : view.Frame().screen_labels)
      if (l.text != "$") out.push_back(l.text);
    return out;
  };
  view.Build({780, 1688});
  EXPECT_EQ(numbers(), std::vector<std::string>{"10"}) << "the wallet's own label is not drawn twice";
  ASSERT_EQ(view.Frame().screen_images.size(), 2u) << "the coin: a rim and a face";
  const PixelRect coin = PlaceRect(view.Frame().canvas, {780, 1688}, view.Frame().screen_images[0].anchor,
                                   view.Frame().screen_images[0].offset, view.Frame().screen_images[0].size);
  const ScreenLabel& number = view.Frame().screen_labels.back();
  // A square as wide as the text is high serves as the number's box. Its true width is not needed,
  // since only the centre is used below.
  const PixelRect text = PlaceRect(view.Frame().canvas, {780, 1688}, number.anchor, number.offset,
                                   glm::vec2(number.size));
  EXPECT_LT(coin.max.x, text.Centre().x) << "the coin is left of the number";
  EXPECT_NEAR(coin.Centre().y, text.Centre().y, 1.0f) << "on the same line";

  wallet.AddMoney(90);
  view.Build({780, 1688});  // the count starts with the first picture of the new amount
  world.Frame(0.1f);
  view.Build({780, 1688});
  // At a tenth of a second the count from 10 to 100 must be strictly between its ends. If no
  // number was drawn, at(0) throws instead of reading past the list.
  const int during = std::stoi(numbers().at(0));
  EXPECT_GT(during, 10);
  EXPECT_LT(during, 100) << "counting, not jumping";
  // One more second of frames lets the count reach its target, which must be exactly 100.
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  view.Build({780, 1688});
  EXPECT_EQ(numbers(), std::vector<std::string>{"100"});
  EXPECT_EQ(label.text, "100") << "the game's label is left as the game wrote it";
}

// A station bounces when its pay-in completes, not when the player walks off early.
TEST(ShopDecor, AStationBouncesWhenItCompletesOnly) {
  testing::StationWorld w;
  // The first purchase costs 100 and takes a full second of standing at the station. The wallet's
  // 150 covers it and leaves 50.
  BuyRobot& station = w.MakeStation<BuyRobot>("BuyRobot", {0, 0, 0}, [](BuyRobot& s) {
    s.money = {100, 200};
    s.waitingTime = 1.0f;
  });
  w.wallet->LoadSave(150);
  ShopDecor decor(w.world);
  SceneView view(w.world);
  view.SetDecor(&decor);
  // Frames run, each pictured; how many showed the station bouncing.
  auto play = [&](float seconds) {
    int bouncing = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      w.world.Frame(1.0f / 60.0f);
      view.Build({780, 1688});
      // A station without a tweak gives null, which counts as not bouncing, as does a vertical
      // scale of exactly 1.
      const DisplayTweak* t = decor.TweakOf(station.GetObject());
      bouncing += t && t->scale.y != 1.0f;
    }
    return bouncing;
  };
  // A few frames with the player elsewhere, so the world has started before the player steps onto
  // the station.
  play(0.1f);
  w.player->SetPosition(station.GetObject().Position());
  // 0.6 of the one second needed, so the payment is under way but not complete.
  EXPECT_EQ(play(0.6f), 0) << "paying in";
  // Shows that paying had really begun; otherwise the missing bounce after walking off would prove
  // nothing.
  ASSERT_TRUE(station.IsBuy());
  w.player->SetPosition(w.away);
  EXPECT_EQ(play(1.0f), 0) << "walked off before the end: no purchase, no bounce";
  // The amount is whole again after leaving early, so an unfinished payment costs nothing.
  EXPECT_EQ(w.wallet->MoneyValue(), 150);
  w.player->SetPosition(station.GetObject().Position());
  // Two seconds leave room for a whole payment from the start and for the bounce that follows it.
  EXPECT_GT(play(2.0f), 0) << "bought";
  EXPECT_EQ(w.wallet->MoneyValue(), 50);
  // The bounce must end on its own, with the scale back at exactly 1 and the player still standing
  // there.
  EXPECT_EQ(play(1.0f), 0) << "settled";
}

// One headless stretch of the default shop played by the autoplay bot,
// pictured on a 390 x 844 phone at pixel ratio 2 every frame.
struct PhoneRun {
  static constexpr glm::vec2 kScreen{780, 1688};
  static constexpr float kRatio = 2.0f;  // framebuffer pixels per CSS pixel

  SceneLoader loader{testing::Asset("scenes/shop.json")};
  std::unique_ptr<World> world;
  Autoplay bot;

  // The settings are read from the file before the world is made from them. False means that
  // reading or building failed, and Step must not be called then.
  bool Start() {
    if (!loader.ReadFile(testing::Asset("scenes/shop.json"))) return false;
    WorldSettings settings = loader.Settings();
    world = std::make_unique<World>(settings);
    return loader.Build(*world);
  }
  void Step() {
    // The bot's input goes in before the frame runs, so that same frame acts on it. It is given
    // the world's time, not the clock, which keeps runs repeatable.
    bot.Feed(*world, world->Time());
    world->Frame(1.0f / 60.0f);
  }
};

// A world label's line height on the screen, CSS pixels.
float CssHeight(const DrawList& frame, const WorldLabel& l) {
  // The height is measured along the camera's up direction, since a line along the world's up
  // would look shorter from a tilted camera.
  const glm::vec3 up = frame.camera.rotation * glm::vec3(0, 1, 0);
  const auto a = WorldToScreen(frame.camera, PhoneRun::kScreen, l.position);
  const auto b = WorldToScreen(frame.camera, PhoneRun::kScreen, l.position + up * l.size);
  // If either end cannot be projected the height is 0, which pulls the smallest size down and
  // fails the test instead of going unnoticed.
  return a && b ? glm::length(*a - *b) / PhoneRun::kRatio : 0.0f;
}

TEST(ShopDecor, OnAPhoneBadgesPricesAndMoneyReadAndMove) {
  PhoneRun run;
  ASSERT_TRUE(run.Start()) << ::testing::PrintToString(run.loader.Problems());
  ShopDecor decor(*run.world);
  SceneView view(*run.world);
  view.SetDecor(&decor);
  PlayerStackBox* player = run.world->Find("Shop/Player")->Get<PlayerStackBox>();
  Wallet* wallet = run.world->Find("Shop/Player")->Get<Wallet>();
  VisitorsManager* queue = run.world->Find("Shop/Queue1/Spawner")->Get<VisitorsManager>();
  ASSERT_TRUE(player && wallet && queue);

  int badges = 0, rises = 0, squashes = 0, leans = 0, bounces = 0, station_bounces = 0, prices = 0;
  int smiles = 0, straight_faces = 0;
  float smallest = 1e9f, smallest_badge = 1e9f;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    run.Step();
    const DrawList& list = view.Build(PhoneRun::kScreen);
    for (const ShopDecor::Badge& b : decor.Badges()) {
      ++badges;
      EXPECT_NE(b.box.symbol, Symbol::None) << b.colour;
      // "received/ordered" of a customer in the queue who ordered that colour.
      bool ordered = false;
      for (const Ref<Visitor>& v : queue->Visitors()) {
        if (!v.Get() || !v.Get()->OrderAccepted()) continue;
        const auto& order = v.Get()->StartColorBox;
        const auto n = std::count(order.begin(), order.end(), b.colour);
        ordered = ordered || (n > 0 && b.text.ends_with("/" + std::to_string(n)));
      }
      EXPECT_TRUE(ordered) << b.colour << " " << b.text;
    }
    for (const WorldLabel& l : list.world_labels) {
      const float h = CssHeight(list, l);
      if (l.text == "$") continue;  // the mark on a coin
      smallest = std::min(smallest, h);
      if (l.text.find('/') != std::string::npos) smallest_badge = std::min(smallest_badge, h);
      if (!l.text.empty() && l.text[0] == '+') ++rises;
      if (!l.text.empty() && std::isdigit(static_cast<unsigned char>(l.text[0]))) ++prices;
      EXPECT_EQ(l.text.find('$'), std::string::npos) << "prices show a coin, not \"$\": " << l.text;
    }
    if (const Object* anchor = player->stackPosition.Get()) {
      for (const Object* box : anchor->Children())
        if (const DisplayTweak* t = decor.TweakOf(*box); t && t->scale.y < 0.95f) ++squashes;
      if (const DisplayTweak* t = decor.TweakOf(*anchor); t && std::abs(glm::angle(t->turn)) > 0.01f) ++leans;
    }
    for (const char* rack : {"Shop/Racks/RackBlue", "Shop/Racks/RackRed"})
      if (const DisplayTweak* t = decor.TweakOf(*run.world->Find(rack)); t && t->scale.y != 1.0f) ++bounces;
    for (const char* station : {"Shop/Stations/BuyRack", "Shop/Stations/BuyRobot", "Shop/Stations/BuyQueue"})
      if (const DisplayTweak* t = decor.TweakOf(*run.world->Find(station)); t && t->scale.y != 1.0f)
        ++station_bounces;
    // A customer smiles once every box it ordered has landed (a smile is a
    // mouth of three pieces, a straight one of one).
    std::optional<std::size_t> straight;
    for (const Ref<Visitor>& v : queue->Visitors()) {
      const Visitor* c = v.Get();
      const DisplayTweak* t = c ? decor.TweakOf(c->GetObject()) : nullptr;
      if (!c || !t || !t->look) continue;
      const bool served = !c->StartColorBox.empty() && c->ColorBox.empty();
      (served ? smiles : straight_faces) += 1;
      if (!served && !straight) straight = t->look->parts.size();
      if (served && straight) {
        EXPECT_EQ(t->look->parts.size(), *straight + 2);
      }
    }
    // The counter never shows more than there is.
    EXPECT_LE(decor.Counter().Shown(run.world->Time()), wallet->MoneyValue());
  }
  EXPECT_GT(badges, 0) << "a customer ordered";
  EXPECT_GT(rises, 0) << "a cash pile was collected";
  EXPECT_GT(squashes, 0) << "boxes landed on the stack";
  EXPECT_GT(leans, 0) << "the player turned while carrying";
  EXPECT_GT(bounces, 0) << "the first rack was bought";
  EXPECT_GT(station_bounces, 0) << "its station completed";
  EXPECT_GT(prices, 0) << "a station showed its price";
  EXPECT_GT(smiles, 0) << "a served customer smiled";
  EXPECT_GT(straight_faces, smiles) << "customers waiting do not";
  EXPECT_GE(smallest, 14.0f) << "every world text at least 14 CSS px high";
  EXPECT_GE(smallest_badge, 20.0f) << "the order badge reads at arm's length";
}

// The shop's surfaces are drawn in their materials, and a robot is drawn
// round with an antenna light of its work: red idle, green carrying.
TEST(ShopDecor, SurfacesHaveTheirMaterialsAndRobotsShowTheirWork) {
  PhoneRun run;
  ASSERT_TRUE(run.Start()) << ::testing::PrintToString(run.loader.Problems());
  ShopDecor decor(*run.world);
  SceneView view(*run.world);
  view.SetDecor(&decor);
  Object* robot = run.world->Find("Shop/Robots/RobotBlue");
  ASSERT_TRUE(robot);
  robot->SetActive(true);
  run.Step();
  auto count = [&](auto match) {
    const DrawList& frame = view.Build(PhoneRun::kScreen);
    return std::count_if(frame.shapes.begin(), frame.shapes.end(), match);
  };
  auto of = [](Material m) { return [m](const WorldShape& s) { return s.material == m; }; };
  EXPECT_EQ(count(of(Material::Tiles)), 1) << "the floor";
  EXPECT_GE(count(of(Material::Panels)), 6) << "the walls";
  EXPECT_GE(count(of(Material::Wood)), 1) << "the first desk's counter (no rack bought yet)";
  auto lit = [](Colour c) {
    return [c](const WorldShape& s) { return s.kind == ShapeKind::Sphere && s.colour == c; };
  };
  EXPECT_EQ(count(lit(palette::kRobotIdle)), 1);
  Box& box = testing::MakeColouredBox(*run.world, "BLUE");
  box.GetObject().SetParent(robot->Find("StackPosition"), false);
  EXPECT_EQ(count(lit(palette::kRobotIdle)), 0);
  EXPECT_EQ(count(lit(palette::kRobotCarrying)), 1);
}

// Drawing the decor every frame leaves the game exactly as it would be.
TEST(ShopDecor, PicturingTheShopChangesNothingInIt) {
  // Both runs load the shop afresh and construct a decor and a view, so the calls to Build are the
  // only difference between them.
  auto play = [](bool pictured) {
    PhoneRun run;
    EXPECT_TRUE(run.Start());
    ShopDecor decor(*run.world);
    SceneView view(*run.world);
    view.SetDecor(&decor);
    for (int frame = 0; frame < 60 * 40; ++frame) {
      run.Step();
      if (pictured) view.Build(PhoneRun::kScreen);
    }
    return DumpState(*run.world).dump();
  };
  // The states are compared as text. This works because the step is fixed and the bot follows the
  // world's time, so two equal runs give equal dumps.
  EXPECT_EQ(play(true), play(false));
}

}  // namespace
}  // namespace sr::render
