/*
 * Follows the wallet and the boxes from look to look by walking the object trees, and turns what
 * the running counts cannot explain into text problems. Observe compares each look with the one
 * before: the wallet's last amount, the prices then in reach and each box's last place, so a
 * skipped frame blurs the account. Boxes that vanished go through Gone, which books them by that
 * last place. Check hands over the problems gathered since the previous call, then compares the
 * totals and examines positions and object counts. The totals are never reset, so a mismatch comes
 * up again at later checks.
 */
#include "run/shop_audit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "customers/stotage_dollars.h"
#include "customers/visitor.h"
#include "economy/purchase_station.h"
#include "economy/upgrade_track.h"
#include "economy/wallet.h"
#include "goods/box.h"
#include "goods/item_warehousing.h"
#include "goods/player_stack_box.h"
#include "goods/shelving_shelf.h"
#include "goods/trashcan.h"
#include "platform/button.h"
#include "platform/collider.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/routine_scheduler.h"
#include "platform/tweens.h"
#include "platform/world.h"

namespace sr {

namespace {

// Visits a parent before its children. An object being destroyed is skipped with its whole
// subtree, so for the audit it is already gone.
template <class F>
void Walk(const std::vector<Object*>& objects, const F& f) {
  for (Object* o : objects) {
    if (o->IsDestroying()) continue;
    f(*o);
    Walk(o->Children(), f);
  }
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Indexed by the numeric value of Place, so the names must stay in the order of that enum.
const char* Name(int place) {
  static const char* names[] = {"loose", "the warehouse", "a rack", "a stack", "a customer", "the bin"};
  return names[place];
}

// A robot is any component whose type is named after one.
bool IsRobot(const Object& o) {
  for (const auto& c : o.Components()) {
    const Component& component = *c;
    // The form of a type's name depends on the compiler, so the code searches for a part of it
    // instead of comparing the whole.
    const std::string type = typeid(component).name();
    if (type.find("Rabot") != std::string::npos || type.find("Robot") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// The order matters: the wallet's change is judged against the prices noted at the previous look,
// and then the list is refilled for the next one.
void ShopAudit::Observe(World& world) {
  Wallet* wallet = nullptr;
  const Object* playerAnchor = nullptr;
  std::vector<int> prices;
  Vec3 playerPos{0.0f};
  // The banknote's name is taken once, from the first visitor that has a note template, and kept.
  // Templates are tried first because no customer may be in the scene yet.
  Walk(world.Templates(), [&](Object& o) {
    if (auto* v = o.Get<Visitor>(); v && v->dollarTemplate && noteName_.empty())
      noteName_ = v->dollarTemplate->Name();
  });
  Walk(world.Roots(), [&](Object& o) {
    if (auto* w = o.Get<Wallet>()) {
      wallet = w;
      playerPos = o.Position();
    }
    if (auto* stack = o.Get<PlayerStackBox>()) playerAnchor = stack->stackPosition.Get();
    if (noteName_.empty())
      if (auto* v = o.Get<Visitor>(); v && v->dollarTemplate) noteName_ = v->dollarTemplate->Name();
  });

  // Money: rises by banknotes leaving piles (a banknote that left its pile
  // still hangs under it while it flies to the player, so one paid and
  // collected within a frame is seen too), falls by a price in reach.
  int credited = 0;
  // Forgets notes that no longer exist, so a new note that gets the same address is counted as
  // new.
  for (auto it = collectedNotes_.begin(); it != collectedNotes_.end();)
    it = it->second ? std::next(it) : collectedNotes_.erase(it);
  Walk(world.Roots(), [&](Object& o) {
    const auto* pile = o.Get<StotageDollars>();
    if (!pile) return;
    // A child with the note's name that is no longer in the pile's own list has been collected. It
    // is credited when first entered in collectedNotes_, so a flight of several frames counts
    // once.
    std::set<const Object*> onPile;
    for (const Ref<Object>& item : pile->Items())
      if (item) onPile.insert(item.Get());
    for (Object* c : o.Children()) {
      if (onPile.count(c) || c->IsDestroying() || c->Name() != noteName_) continue;
      if (collectedNotes_.try_emplace(c, Ref<Object>(c)).second) credited += pile->amountMoney;
    }
  });
  if (wallet) {
    const int money = wallet->MoneyValue();
    // The first look with a wallet just sets the starting point; there is no earlier amount to
    // compare with.
    if (!started_) {
      started_ = true;
      startMoney_ = lastMoney_ = money;
    } else {
      // Example: from 57 to 17 with 10 collected, delta is -40 and debit is 10 + 40 = 50, so a
      // price of 50 must have been in reach.
      const int delta = money - lastMoney_;
      const int debit = credited - delta;  // what went out this frame
      collected_ += credited;
      if (debit > 0) {
        spent_ += debit;
        if (std::find(pricesInReach_.begin(), pricesInReach_.end(), debit) == pricesInReach_.end()) {
          std::ostringstream p;
          p << "money: at " << world.Time() << " s the wallet went from " << lastMoney_ << " to " << money
            << " (" << credited << " collected), " << debit << " out with no purchase of that price in reach";
          problems_.push_back(p.str());
        }
      } else if (debit < 0) {
        std::ostringstream p;
        p << "money: at " << world.Time() << " s the wallet gained " << -debit << " more than the piles gave";
        problems_.push_back(p.str());
        // The unexplained gain is booked as collected, so that the balance in Check does not
        // report the same money again.
        collected_ += -debit;
      }
      lastMoney_ = money;
    }
  }
  pricesInReach_.clear();
  Walk(world.Roots(), [&](Object& o) {
    // An upgrade's buy button on the shown panel: the next level's price.
    if (const auto* button = o.Get<Button>(); button && button->CanClick())
      for (const Call& call : button->onClick)
        if (const auto* track = dynamic_cast<const UpgradeTrack*>(call.target.Get());
            track && !track->IsMax())
          pricesInReach_.push_back(track->NextPrice());
    // Stations that are inactive in the hierarchy, or have no current price, add nothing to the
    // list.
    const auto* station = o.Get<PurchaseStation>();
    if (!station || !o.ActiveInHierarchy()) return;
    if (const std::optional<int> price = station->CurrentPrice()) pricesInReach_.push_back(*price);
  });
  (void)playerPos;

  // Boxes.
  std::set<const Object*> now;
  live_ = 0;
  Walk(world.Roots(), [&](Object& o) {
    if (!o.Get<Box>()) return;
    // The direct parent decides first: warehouse, shelf or the player's stack. Otherwise the
    // nearest ancestor that is a visitor, a bin or a robot decides, and with none of them the box
    // is loose. The null test on parent keeps a box without one from matching a player anchor that
    // was not found.
    Place place = Place::Loose;
    const Object* parent = o.Parent();
    if (parent && parent->Get<ItemWarehousing>()) {
      place = Place::Warehouse;
    } else if (parent && parent->Get<ShelvingShelf>()) {
      place = Place::Rack;
    } else if (parent && parent == playerAnchor) {
      place = Place::Stack;
    } else {
      for (const Object* up = parent; up; up = up->Parent()) {
        if (up->Get<Visitor>()) place = Place::Customer;
        else if (up->Get<Trashcan>()) place = Place::Bin;
        else if (IsRobot(*up)) place = Place::Stack;
        else continue;
        break;
      }
    }
    ++live_;
    now.insert(&o);
    // try_emplace leaves a known address untouched; its Ref then tells whether this is still the
    // same box.
    auto [it, added] = boxes_.try_emplace(&o, Tracked{Ref<Object>(&o), place});
    if (!added && !it->second.object) {
      // A new box where a destroyed one was (the memory was reused between
      // two looks): the old one is gone, the new one is seen.
      Gone(world, it->second.place);
      it->second = Tracked{Ref<Object>(&o), place};
      added = true;
    }
    if (added) ++seen_;
    it->second.place = place;
  });
  // Entries not met in this walk are booked by their last place and erased, so that each is
  // counted once.
  for (auto it = boxes_.begin(); it != boxes_.end();) {
    if (it->second.object && now.count(it->first)) {
      ++it;
      continue;
    }
    Gone(world, it->second.place);
    it = boxes_.erase(it);
  }
}

void ShopAudit::Gone(World& world, Place last) {
  // Only the bin and the customers destroy boxes.
  if (last == Place::Bin) {
    ++binned_;
  } else if (last == Place::Customer) {
    ++sold_;
  } else {
    // Neither counter rises here, so seen_ also stays above live_ plus destroyed in Check.
    std::ostringstream p;
    p << "boxes: at " << world.Time() << " s a box vanished from " << Name(static_cast<int>(last));
    problems_.push_back(p.str());
  }
}

std::vector<std::string> ShopAudit::Check(World& world) {
  std::vector<std::string> problems = std::move(problems_);
  // A moved-from vector has no specified content, so it is cleared before new problems are added.
  problems_.clear();
  const double t = world.Time();
  const auto Say = [&](const std::string& what) {
    std::ostringstream p;
    p << what << " (at " << t << " s)";
    problems.push_back(p.str());
  };
  // Example: 12 seen with 9 live, 2 sold and 1 binned adds up.
  const int destroyed = binned_ + sold_;
  if (seen_ != live_ + destroyed) {
    Say("boxes: " + std::to_string(seen_) + " seen, " + std::to_string(live_) + " live + " +
        std::to_string(destroyed) + " destroyed");
  }
  if (started_) {
    int money = lastMoney_;
    if (money != startMoney_ + collected_ - spent_)
      Say("money: wallet " + std::to_string(money) + " is not " + std::to_string(startMoney_) + " + " +
          std::to_string(collected_) + " - " + std::to_string(spent_));
    if (money < 0) Say("money: the wallet is negative");
  }
  // The floor: the navigation area, grown a little (the truck's road runs
  // beside it); nothing falls through it.
  Navigation& nav = world.Service<Navigation>();
  const NavSettings& ns = nav.Settings();
  Walk(world.Roots(), [&](Object& o) {
    const Vec3 p = o.Position();
    // This test comes first because comparisons with NaN are false, so such a position would pass
    // the range test below.
    if (!Finite(p)) {
      Say("position: " + o.Path() + " is not finite");
      return;
    }
    // Boxes may stand up to 1 unit outside the area and 0.5 below zero height. Inactive boxes, and
    // worlds without an area, are not tested.
    if (o.Get<Box>() && o.ActiveInHierarchy() && nav.HasArea() &&
        (p.x < ns.minX - 1.0f || p.x > ns.maxX + 1.0f || p.z < ns.minZ - 1.0f || p.z > ns.maxZ + 1.0f ||
         p.y < -0.5f)) {
      std::ostringstream s;
      s << "boxes: " << o.Path() << " lies off the floor at (" << p.x << ", " << p.y << ", " << p.z << ")";
      Say(s.str());
    }
  });
  if (world.ObjectCount() > maxObjects) Say("objects: " + std::to_string(world.ObjectCount()) + " live");
  if (world.GetRoutineScheduler().Count() > maxRoutines)
    Say("routines: " + std::to_string(world.GetRoutineScheduler().Count()) + " live");
  if (world.GetTweens().Count() > maxTweens)
    Say("tweens: " + std::to_string(world.GetTweens().Count()) + " live");
  return problems;
}

}  // namespace sr
