/*
 * Every frame, Show recomputes the whole display from the current shop state: it takes the goal
 * from Choose, derives the text, target, line ends and banner colour from it, and keeps them in
 * members that the state getters read. Choose runs each candidate through one comparison and keeps
 * the cheapest. AllBought walks the same stations without asking whether they are active, so it
 * can be false while Choose finds nothing, for instance when the remaining stations are still
 * hidden.
 */
#include "tutorial/next_goal.h"

#include <cctype>

#include "economy/buy_queue.h"
#include "economy/buy_rack.h"
#include "economy/buy_robot.h"
#include "economy/money_format.h"
#include "economy/upgrade_robot_speed.h"
#include "economy/upgrade_robot_stack.h"
#include "economy/upgrade_track.h"
#include "economy/wallet.h"
#include "goods/rack.h"
#include "platform/image.h"
#include "platform/line_renderer.h"
#include "platform/registry.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/player_move.h"
#include "robots/rabot_manager.h"
#include "tutorial/tutorial.h"

namespace sr {

SR_COMPONENT(NextGoal) {
  type.Field("wallet", &NextGoal::wallet)
      .Field("tutorial", &NextGoal::tutorial)
      .Field("buyRack", &NextGoal::buyRack)
      .Field("buyRobot", &NextGoal::buyRobot)
      .Field("buyQueue", &NextGoal::buyQueue)
      .Field("buyQueue2", &NextGoal::buyQueue2)
      .OmittedWhileEmpty()
      .Field("rabotManager", &NextGoal::rabotManager)
      .Field("tracks", &NextGoal::tracks)
      .Field("trackNames", &NextGoal::trackNames)
      .Field("upgradeZone", &NextGoal::upgradeZone)
      .Field("player", &NextGoal::player)
      .Field("line", &NextGoal::line)
      .Field("banner", &NextGoal::banner)
      .Field("bannerText", &NextGoal::bannerText)
      .Field("bannerImage", &NextGoal::bannerImage)
      .Field("affordableColour", &NextGoal::affordableColour)
      .Field("robotName", &NextGoal::robotName)
      .Field("queueName", &NextGoal::queueName)
      .State("Text", [](const NextGoal& g) { return g.Text(); })
      .State("Target", [](const NextGoal& g) { return Ref<Object>(const_cast<Object*>(g.Target())); })
      .State("From", [](const NextGoal& g) { return g.From(); })
      .State("To", [](const NextGoal& g) { return g.To(); });
}

namespace {

// "GREEN" -> "Green".
std::string ColourWord(const std::string& colour) {
  std::string word;
  for (char c : colour)
    word += static_cast<char>(word.empty() ? std::toupper(static_cast<unsigned char>(c))
                                           : std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// The level counts the racks sold and is also the index of the next one: with 4 racks, level 3
// still offers racks[3], while level 4 offers none. Choose relies on this check before it indexes
// the list.
bool RackLeft(const BuyRack& station) { return station.Level() < static_cast<int>(station.racks.size()); }

}  // namespace

std::optional<NextGoal::Goal> NextGoal::Choose() const {
  std::optional<Goal> best;
  // The name is made only for an offer cheaper than the best so far.
  const auto Offer = [&](const auto& name, std::optional<int> price, Object* station) {
    // Strictly less, so the earlier of two equal offers stays and the order of the blocks below
    // decides ties: prices 150, 100, 100 leave the second. An offer without a price is passed
    // over.
    if (price && (!best || *price < best->price)) best = Goal{name(), *price, station};
  };
  if (const BuyRack* station = buyRack.Get()) {
    const int level = station->Level();
    if (station->ActiveInHierarchy() && RackLeft(*station))
      if (const Rack* rack = station->racks[static_cast<size_t>(level)].Get())
        Offer([&] { return ColourWord(rack->ColorRack) + " rack"; }, station->CurrentPrice(),
              &station->GetObject());
    // Shelves are looked at even when the rack station is inactive or sold out, because each has
    // its own upgrade station with its own price.
    for (const Ref<Rack>& r : station->racks) {
      const Rack* rack = r.Get();
      const UpgradeRack* shelf = rack ? rack->upgradeRack.Get() : nullptr;
      if (rack && rack->ActiveInHierarchy() && shelf && shelf->ActiveInHierarchy())
        Offer([&] { return ColourWord(rack->ColorRack) + " rack shelf"; }, shelf->CurrentPrice(),
              &shelf->GetObject());
    }
  }
  if (const BuyRobot* station = buyRobot.Get(); station && station->ActiveInHierarchy()) {
    const RabotManager* manager = rabotManager.Get();
    // Without a manager the number of robots is unknown, so whether there is an offer rests on
    // CurrentPrice alone.
    if (!manager || station->Level() < static_cast<int>(manager->robots.size()))
      Offer([&] { return robotName; }, station->CurrentPrice(), &station->GetObject());
  }
  for (const Ref<BuyQueue>* queue : {&buyQueue, &buyQueue2})
    if (const BuyQueue* station = queue->Get();
        station && station->ActiveInHierarchy() && station->Level() == 0)
      Offer([&] { return queueName; }, station->CurrentPrice(), &station->GetObject());
  const RabotManager* manager = rabotManager.Get();
  const bool robots = manager && manager->IsRobots();
  for (size_t i = 0; i < tracks.size(); ++i) {
    const UpgradeTrack* track = tracks[i].Get();
    if (!track || track->IsMax()) continue;
    // Robot tracks are recognised by their type, so their position in the list does not matter.
    const bool robotTrack = dynamic_cast<const UpgradeRobotSpeed*>(track) ||
                            dynamic_cast<const UpgradeRobotStack*>(track);
    if (robotTrack && !robots) continue;  // its panel entry opens with the first robot
    Offer(
        [&] {
          // Names the level being bought, not the one owned: a "Speed" track at level 1 reads
          // "Speed lvl 2". A track beyond the end of trackNames goes by its object's name.
          return (i < trackNames.size() ? trackNames[i] : track->GetObject().Name()) + " lvl " +
                 std::to_string(track->Level() + 1);
        },
        track->NextPrice(), upgradeZone.Get());
  }
  return best;
}

// References that are unset count as bought, so a shop without some of these stations can still be
// complete.
bool NextGoal::AllBought() const {
  if (const BuyRack* station = buyRack.Get()) {
    if (RackLeft(*station)) return false;
    // Compares shelf counts directly instead of asking for a price, so racks that are not shown
    // yet count too.
    for (const Ref<Rack>& r : station->racks)
      if (const Rack* rack = r.Get(); rack && rack->levelRack < static_cast<int>(rack->shelves.size()))
        return false;
  }
  if (const BuyRobot* station = buyRobot.Get())
    if (const RabotManager* manager = rabotManager.Get();
        manager && station->Level() < static_cast<int>(manager->robots.size()))
      return false;
  for (const Ref<BuyQueue>* queue : {&buyQueue, &buyQueue2})
    if (const BuyQueue* station = queue->Get(); station && station->Level() == 0) return false;
  for (const Ref<UpgradeTrack>& t : tracks)
    if (const UpgradeTrack* track = t.Get(); track && !track->IsMax()) return false;
  return true;
}

void NextGoal::OnStart() { Show(); }

void NextGoal::OnFrame() { Show(); }

void NextGoal::Show() {
  const Tutorial* guide = tutorial.Get();
  const std::optional<Goal> goal = guide && guide->Tutor() ? std::nullopt : Choose();
  const Wallet* purse = wallet.Get();
  // A missing wallet counts as 0 money, so the goal is still shown with its progress.
  const int money = purse ? purse->MoneyValue() : 0;
  const bool affordable = goal && money >= goal->price;
  if (!goal) {
    _text.clear();
  } else if (affordable) {
    _text = "You can buy the " + goal->name + "!";
  } else {
    const std::string separator = GetWorld().GetDeviceLocale().decimalSeparator;
    _text = "Next: " + goal->name + " \u2014 " + CompactMoney(money, separator) + " / " +
            CompactMoney(goal->price, separator);
  }
  _target = goal ? goal->station : Ref<Object>();
  Object* station = _target.Get();
  if (const PlayerMove* p = player.Get()) _from = p->GetObject().Position();
  if (station) _to = station->Position();

  // Visibility follows the station, not the goal: an upgrade goal with no upgradeZone set shows
  // neither banner nor line. SetActive is called only on a change, as this runs every frame.
  if (Object* b = banner.Get(); b && b->ActiveSelf() != (station != nullptr))
    b->SetActive(station != nullptr);
  if (TextLabel* label = bannerText.Get()) label->text = _text;
  if (Image* image = bannerImage.Get()) {
    // The scene's colour has to be taken before the first overwrite below, and only once; a later
    // reading could pick up affordableColour and the banner would never change back.
    if (!_colourTaken) _bannerColour = image->colour, _colourTaken = true;
    image->colour = affordable ? affordableColour : _bannerColour;
  }
  if (LineRenderer* l = line.Get()) {
    if (l->GetObject().ActiveSelf() != (station != nullptr)) l->GetObject().SetActive(station != nullptr);
    // Both ends are written, so a line with fewer than two points is left alone.
    if (station && l->PositionCount() > 1) {
      l->SetPosition(0, _from);
      l->SetPosition(1, _to);
    }
  }
}

}  // namespace sr
