#pragma once
// Visitor: a customer. Created by its queue's spawner (VisitorsManager),
// which gives it its place and its order (one colour, one entry per box, in
// ColorBox and StartColorBox).
//
// Walking and ordering: every frame it steers its NavAgent to its place;
// once it is first in the queue and has arrived (remaining distance within
// the stopping distance, no path pending) it places its order once: every
// entry of ColorBox goes to the player's first-queue list (SetColor), or the
// second-queue list (SetColor2) for a second-queue customer, and the badge
// shows "0/n" for the ordered colour.
//
// Receiving: the player's stack hands boxes over through TakeBox; each flies
// for 0.2 s onto the customer's stack anchor (raised by the boxes below it,
// following the moving anchor). A box counts on the badge from the moment it
// is handed over; its colour leaves ColorBox when it lands.
//
// Paying and leaving: the landing that empties ColorBox hides the badge,
// asks the hub for a needs broadcast and pays, for every received box, its
// colour's amountDollars banknotes onto the cash pile, one per
// delaySpawnDollar seconds. Then it steps 0.5 aside along world z (−z in the
// first queue, +z in the second), raises NextVisitor 0.2 s later (the queue
// moves up), walks 7 along world x and is destroyed 5 s after that, with the
// received boxes under its anchor.
//
// A customer whose boxes never come waits at the front for good.
#include <string>
#include <vector>

#include "goods/carried_stack.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace sr {

class Animator;
class CheckingRacks;
class NavAgent;
class PlayerStackBox;
class StotageDollars;
class VisitorUIBoxColor;

class Visitor : public ComponentOf<Visitor> {
 public:
  // --- fields the template sets ---
  // The order badge: the object holding the lines, a world-space group over
  // the customer (a Canvas would put its labels on the screen).
  Ref<Object> canvas;
  std::vector<Ref<VisitorUIBoxColor>> uiBoxColors;  // badge lines, each named as a colour
  Ref<Object> stackPosition;                        // anchor of the received boxes
  Ref<Object> dollarTemplate;                       // the banknote to copy (part of the customer)
  Ref<Object> pointSpawnDollar;                     // where banknotes appear
  float delaySpawnDollar = 0.0f;                    // pause after each banknote

  // --- public state ---
  std::vector<std::string> ColorBox;       // colours still to be received, one per box
  std::vector<std::string> StartColorBox;  // the order as generated, never shortened
  bool OrderAccepted() const { return _orderAccepted; }
  bool visitor2 = false;  // belongs to the second queue (set by SetField)
  bool visitor3 = false;  // belongs to a third queue (set by its spawner after SetField)
  bool First() const { return _first; }
  Object* Point() const { return _point.Get(); }  // the place walked to; none once leaving

  // --- events ---
  Event<Visitor, Visitor&> NextVisitor;  // the customer starts to walk away

  // --- operations ---
  // Place, cash pile, hub, player stack, first in the queue, second queue.
  void SetField(Object* point, StotageDollars* stotageDollars, CheckingRacks* checkingRacks,
                PlayerStackBox* player, bool first, bool num);
  // Refreshes the badge lines of the ordered colours.
  void CheckUIColor();
  // Receives one box from the player's stack.
  void TakeBox(Object& box);
  // Lays the received boxes out as a column on the anchor.
  void UpdateStack();

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void PlaceOrder();
  Routine MoveToStack(Ref<Object> obj);
  Routine Pay();
  Routine MoveToExit();

  Ref<Object> _point;
  Ref<NavAgent> _nav;
  Ref<Animator> _anim;
  Ref<PlayerStackBox> _player;
  CarriedStack _stack;  // flights and layout, with the _parentPickup cursor
  Ref<StotageDollars> _stotageDollars;
  Ref<CheckingRacks> _checkingRacks;
  bool _first = false;
  bool _orderAccepted = false;
};

}  // namespace sr
