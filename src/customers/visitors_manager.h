#pragma once
// VisitorsManager: the spawner of one customer queue in front of one desk.
//
// While the queue has a free place it copies a random customer template at
// its own position, gives the customer the place of its index in `points`
// (the first is the front place at the desk) and an order: one colour drawn
// evenly from the colours with an active rack, 1 to 3 boxes when that
// colour's racks hold fewer than maxBoxVisitor boxes, otherwise
// maxBoxVisitor − 5 to maxBoxVisitor − 1. The first customer comes in the
// spawner's first frame, the others 2 to 4 s apart.
//
// When the front customer walks off (its NextVisitor), the others move up
// one place each, the new front one becomes first, Next is raised, and the
// freed place at the back is refilled at once.
//
// With no active colour at all the spawner creates nobody until a needs
// broadcast brings one back.
//
// The second queue's spawner (visitor2) is switched on long after start-up;
// at its creation it asks the hub for a broadcast to fill its colour table.
#include <string>
#include <vector>

#include "customers/visitor.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace sr {

class CheckingRacks;
class PlayerStackBox;
class StotageDollars;

class VisitorsManager : public ComponentOf<VisitorsManager> {
 public:
  // One row of the colour table, rebuilt on every needs broadcast.
  struct rack {
    std::string name;         // the colour name
    int quantityFilled = 0;   // filled slots of that colour over all active racks
    bool isActivate = false;  // the colour has an active rack; only such colours are ordered
  };

  // --- fields the scene sets ---
  std::vector<TemplateRef<Visitor>> visitorTemplates;
  std::vector<Ref<Object>> points;  // queue places, the front one first
  Ref<CheckingRacks> checkingRacks;
  Ref<PlayerStackBox> player;
  Ref<StotageDollars> stotageDollars;
  int maxBoxVisitor = 0;  // 6..21
  bool visitor2 = false;  // the second queue's spawner
  bool visitor3 = false;  // a third queue's spawner (a bigger shop's): its customers' own order list

  // --- public state ---
  const std::vector<Ref<Visitor>>& Visitors() const { return _visitors; }
  const std::vector<rack>& Racks() const { return racks; }

  // --- events ---
  Event<VisitorsManager> Next;  // the queue has moved up

  // --- operations ---
  // Handler of the needs broadcast: rebuilds the colour table.
  void SetMeaning(CheckingRacks& hub);
  // Handler of a customer's NextVisitor: out of the queue, the rest move up.
  void NextVisitor(Visitor& visitor);

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  Routine SpawnVisitor();
  // True when a customer could be created (some colour is active).
  bool CanOrder() const;
  void GenerateOrder(Visitor& visitor);
  void Place(Visitor& visitor, size_t index);

  std::vector<Ref<Visitor>> _visitors;
  std::vector<rack> racks;
  bool _isSpawn = true;
};

}  // namespace sr
