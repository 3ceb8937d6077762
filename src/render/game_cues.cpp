/*
 * Turns changes in the game's state into cue bits. The constructor walks the object tree once and
 * keeps references to what it finds. Each Update then takes a fresh snapshot with Read, compares
 * it with the previous one and stores it for the next call, so changes that cancel out between two
 * calls go unnoticed.
 */
#include "render/game_cues.h"

#include <algorithm>

#include "economy/purchase_station.h"
#include "economy/upgrade_hero_speed.h"
#include "economy/upgrade_hero_stack.h"
#include "economy/upgrade_robot_speed.h"
#include "economy/upgrade_robot_stack.h"
#include "economy/wallet.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "platform/object.h"
#include "platform/world.h"
#include "tutorial/tutorial.h"

namespace sr::render {

namespace {

template <class T>
void Take(Component& c, Ref<T>& into) {
  // The first match in the walk wins; later ones are ignored while it is still there.
  if (auto* t = dynamic_cast<T*>(&c); t && !into.Get()) into = t;
}

}  // namespace

GameCues::GameCues(World& world) {
  // Walks the tree with an explicit stack. Objects added to the world afterwards are not picked
  // up.
  std::vector<Object*> todo(world.Roots().begin(), world.Roots().end());
  while (!todo.empty()) {
    Object* o = todo.back();
    todo.pop_back();
    for (const auto& c : o->Components()) {
      Take(*c, player_);
      Take(*c, wallet_);
      Take(*c, tutorial_);
      Take(*c, heroSpeed_);
      Take(*c, heroStack_);
      Take(*c, robotSpeed_);
      Take(*c, robotStack_);
      if (auto* rack = dynamic_cast<Rack*>(c.get())) racks_.emplace_back(rack);
      if (auto* station = dynamic_cast<PurchaseStation*>(c.get())) stations_.emplace_back(station);
    }
    todo.insert(todo.end(), o->Children().begin(), o->Children().end());
  }
}

GameCues::Values GameCues::Read() const {
  // Whatever is missing leaves its value at zero.
  Values v;
  if (PlayerStackBox* p = player_.Get()) v.stack = p->Count();
  for (const Ref<Rack>& r : racks_)
    if (Rack* rack = r.Get()) v.filled += rack->FilledSpaces;
  if (Wallet* w = wallet_.Get()) v.money = w->MoneyValue();
  if (auto* u = heroSpeed_.Get()) v.upgrades += u->Level();
  if (auto* u = heroStack_.Get()) v.upgrades += u->Level();
  if (auto* u = robotSpeed_.Get()) v.upgrades += u->Level();
  if (auto* u = robotStack_.Get()) v.upgrades += u->Level();
  if (Tutorial* t = tutorial_.Get()) v.step = t->CurrentAction();
  for (const Ref<PurchaseStation>& s : stations_) {
    const PurchaseStation* station = s.Get();
    // A station that is gone still gets an entry, so that indices match between snapshots.
    v.payIn.push_back(station ? station->PayInTime() : 0.0f);
    // The test on waitingTime also avoids dividing by zero.
    v.fill.push_back(station && station->waitingTime > 0.0f
                         ? std::clamp(station->PayInTime() / station->waitingTime, 0.0f, 1.0f)
                         : 0.0f);
  }
  return v;
}

unsigned GameCues::Update() {
  Values now = Read();
  if (first_) {
    first_ = false;
    last_ = std::move(now);
    return 0;
  }
  unsigned bits = 0;
  if (now.stack > last_.stack) bits |= CueBit(Cue::BoxOnStack);
  // A stack going from 3 to 2 while the racks go from 4 to 5 is BoxIntoRack; with the racks still
  // at 4 it is BoxToCustomer.
  if (now.stack < last_.stack)
    bits |= now.filled > last_.filled ? CueBit(Cue::BoxIntoRack) : CueBit(Cue::BoxToCustomer);
  if (now.money > last_.money) bits |= CueBit(Cue::CashCollected);
  // Checked before the money, which an upgrade may lower in the same frame; the `else` keeps that
  // from sounding as PurchaseDone too.
  if (now.upgrades > last_.upgrades) bits |= CueBit(Cue::UpgradeBought);
  else if (now.money < last_.money) bits |= CueBit(Cue::PurchaseDone);
  fill_ = 0.0f;
  for (size_t i = 0; i < now.payIn.size() && i < last_.payIn.size(); ++i)
    if (now.payIn[i] > last_.payIn[i]) {
      bits |= CueBit(Cue::PurchaseTick);
      // Only stations that grew count: with one now at 0.5, another at 0.9 and a full one standing
      // still, the share is 0.9.
      fill_ = std::max(fill_, now.fill[i]);
    }
  if (now.step > last_.step) bits |= CueBit(Cue::TutorialStep);
  last_ = std::move(now);
  return bits;
}

}  // namespace sr::render
