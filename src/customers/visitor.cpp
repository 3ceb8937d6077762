/*
 * Drives one customer from its queue place through delivery and payment to its removal. The frame
 * handler feeds the animator, steers and places the order; once boxes arrive, control runs in
 * routines: TakeBox starts one MoveToStack per box, and the landing that empties ColorBox awaits
 * Pay and then starts MoveToExit. ColorBox is the countdown those landings share, while
 * StartColorBox stays whole as the badge's total. A null _point stops the frame handler from
 * steering, which leaves the exit routine in charge of the destination.
 */
#include "customers/visitor.h"

#include <algorithm>

#include "customers/stotage_dollars.h"
#include "customers/visitor_ui_box_color.h"
#include "goods/box.h"
#include "goods/checking_racks.h"
#include "goods/item_catalogue_entry.h"
#include "goods/player_stack_box.h"
#include "platform/animator.h"
#include "platform/nav_agent.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(Visitor) {
  type.Field("canvas", &Visitor::canvas)
      .Field("uiBoxColors", &Visitor::uiBoxColors)
      .Field("stackPosition", &Visitor::stackPosition)
      .Field("dollarTemplate", &Visitor::dollarTemplate)
      .Field("pointSpawnDollar", &Visitor::pointSpawnDollar)
      .Field("delaySpawnDollar", &Visitor::delaySpawnDollar)
      .State("ColorBox", &Visitor::ColorBox)
      .State("StartColorBox", &Visitor::StartColorBox)
      .State("OrderAccepted", [](const Visitor& v) { return v.OrderAccepted(); })
      .State("visitor2", &Visitor::visitor2)
      .State("visitor3", &Visitor::visitor3)
      .OmittedWhileEmpty()
      .State("first", [](const Visitor& v) { return v.First(); });
}

namespace {

constexpr float kFlightSeconds = 0.2f;
constexpr float kAsideSeconds = 0.2f;
constexpr float kWalkOffSeconds = 5.0f;
constexpr float kAside = 0.5f;
constexpr float kWalkOff = 7.0f;

}  // namespace

// Runs again whenever the queue moves up, so it can change the place and the first flag of a
// customer already walking. It leaves _orderAccepted alone, so a repeated call cannot cause a
// second order.
void Visitor::SetField(Object* point, StotageDollars* stotageDollars, CheckingRacks* checkingRacks,
                       PlayerStackBox* player, bool first, bool num) {
  _point = point;
  _stotageDollars = stotageDollars;
  _checkingRacks = checkingRacks;
  _player = player;
  visitor2 = num;
  _first = first;
}

void Visitor::OnStart() {
  _nav = Get<NavAgent>();
  _anim = Get<Animator>();
}

void Visitor::OnFrame() {
  NavAgent* nav = _nav.Get();
  if (Animator* anim = _anim.Get()) anim->SetFloat("velosity", nav ? glm::length(nav->Velocity()) : 0.0f);
  // The animator is fed before this return, so a leaving customer, whose _point is null, still
  // gets its walking speed.
  if (!_point || !nav) return;
  nav->SetDestination(_point->Position());
  if (nav->RemainingDistance() <= nav->stoppingDistance && !nav->PathPending() && _first && !_orderAccepted)
    PlaceOrder();
}

void Visitor::PlaceOrder() {
  if (PlayerStackBox* player = _player.Get()) {
    for (const std::string& color : ColorBox) {
      // The third queue is tested first, so visitor3 wins if both flags are set.
      if (visitor3) player->SetColor3(color);
      else if (visitor2) player->SetColor2(color);
      else player->SetColor(color);
    }
  }
  CheckUIColor();
  _orderAccepted = true;
}

void Visitor::CheckUIColor() {
  // Because of this return, MoveToStack has to refresh the badge before it erases the landed
  // colour; otherwise a one-box order would stay at "0/1".
  if (ColorBox.empty()) return;
  for (const std::string& entry : StartColorBox) {
    for (const Ref<VisitorUIBoxColor>& line : uiBoxColors) {
      if (!line || line->GetObject().Name() != entry) continue;
      Object& lineObject = line->GetObject();
      lineObject.SetActive(true);
      // StartColorBox has one entry per box, so a three-box order comes through here three times
      // with the same result: two boxes under the anchor give "2/3", three hide the line.
      const auto ordered = std::count(StartColorBox.begin(), StartColorBox.end(), lineObject.Name());
      long received = 0;
      if (stackPosition)
        for (const Object* child : stackPosition->Children())
          if (const Box* box = child->Get<Box>(); box && box->ColorBox == lineObject.Name()) ++received;
      line->SetText(std::to_string(received) + "/" + std::to_string(ordered));
      if (received == ordered) lineObject.SetActive(false);
    }
  }
}

void Visitor::TakeBox(Object& box) {
  if (!stackPosition) return;
  // Parenting before the flight is what lets CheckUIColor count a box still in the air.
  box.SetParent(stackPosition.Get(), /*keepWorldPose=*/true);
  StartRoutine(MoveToStack(Ref<Object>(&box)));
}

void Visitor::UpdateStack() {
  if (stackPosition) _stack.LayOut(*stackPosition);
}

Routine Visitor::MoveToStack(Ref<Object> obj) {
  co_await CarriedStack::Fly(stackPosition, obj, {.duration = kFlightSeconds});
  // The box or the anchor may have gone during the flight, so both are checked again.
  if (!obj || !stackPosition) co_return;
  UpdateStack();
  CheckUIColor();
  const Box* box = obj->Get<Box>();
  const std::string color = box ? box->ColorBox : std::string();
  const auto found = std::find(ColorBox.begin(), ColorBox.end(), color);
  // Only the landing that takes the last entry pays, so the payment runs once.
  if (found == ColorBox.end()) co_return;
  ColorBox.erase(found);
  if (!ColorBox.empty()) co_return;
  co_await Pay();
  StartRoutine(MoveToExit());
}

Routine Visitor::Pay() {
  if (canvas) canvas->SetActive(false);
  CheckingRacks* hub = _checkingRacks.Get();
  // Without a hub nothing is paid, yet MoveToStack carries on and the customer still leaves.
  if (!hub) co_return;
  hub->CheckingFullness();
  // Anchor and child count are read afresh on each pass, since the pauses below let other code
  // run. With a colour listed once at 3 notes, two boxes give six notes and six pauses.
  for (int i = 0; stackPosition && i < stackPosition->ChildCount(); ++i) {
    const Box* box = stackPosition->Child(i)->Get<Box>();
    if (!box) continue;
    const std::string color = box->ColorBox;
    for (size_t e = 0; e < hub->itemCatalogue.size(); ++e) {
      const ItemCatalogueEntry* entry = hub->itemCatalogue[e].Get();
      if (!entry || entry->NameRack != color) continue;
      const int notes = entry->amountDollars;
      for (int n = 0; n < notes; ++n) {
        if (dollarTemplate && pointSpawnDollar) {
          Object& note = GetWorld().Instantiate(*dollarTemplate, pointSpawnDollar->Position(), Identity());
          // The template is an inactive part of the customer; the copy shows.
          note.SetActive(true);
          if (StotageDollars* pile = _stotageDollars.Get()) pile->TakeItem(note);
        }
        co_await WaitSeconds{delaySpawnDollar};
      }
    }
  }
}

Routine Visitor::MoveToExit() {
  if (Animator* anim = _anim.Get()) anim->SetBool("Box", true);
  // Must come before the new destination is set, or the next OnFrame would steer back to the queue
  // place.
  _point = nullptr;
  const Vec3 aside = GetObject().Position() + Vec3(0.0f, 0.0f, visitor2 ? kAside : -kAside);
  if (NavAgent* nav = _nav.Get()) nav->SetDestination(aside);
  co_await WaitSeconds{kAsideSeconds};
  NextVisitor.Raise(*this);
  // Measured from the stored aside point, not the current position: a first-queue customer
  // starting at x 2, z 5 heads for z 4.5, then for x 9 at that same z.
  if (NavAgent* nav = _nav.Get()) nav->SetDestination(aside + Vec3(kWalkOff, 0.0f, 0.0f));
  co_await WaitSeconds{kWalkOffSeconds};
  GetWorld().Destroy(GetObject());
}

}  // namespace sr
