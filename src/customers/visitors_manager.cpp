/*
 * Keeps one queue stocked with customers and their orders. Hub broadcasts rebuild the colour table
 * through SetMeaning, and the spawning routine reads that table to decide whether a customer can
 * be created and what it orders. OnFrame starts the routine whenever _isSpawn is set; the routine
 * sets the flag again when it finishes, so a full queue is polled frame by frame. A customer's
 * index in _visitors is also its index in points, which is why a departure makes NextVisitor place
 * everyone again.
 */
#include "customers/visitors_manager.h"

#include "customers/stotage_dollars.h"
#include "goods/checking_racks.h"
#include "goods/item_catalogue_entry.h"
#include "goods/player_stack_box.h"
#include "platform/world.h"

namespace sr {

SR_RECORD_AS(VisitorsManager::rack, rack) {
  type.Field("name", &VisitorsManager::rack::name)
      .Field("quantityFilled", &VisitorsManager::rack::quantityFilled)
      .Field("isActivate", &VisitorsManager::rack::isActivate);
}

SR_COMPONENT(VisitorsManager) {
  type.Field("visitorTemplates", &VisitorsManager::visitorTemplates)
      .Field("points", &VisitorsManager::points)
      .Field("checkingRacks", &VisitorsManager::checkingRacks)
      .Field("player", &VisitorsManager::player)
      .Field("stotageDollars", &VisitorsManager::stotageDollars)
      .Field("maxBoxVisitor", &VisitorsManager::maxBoxVisitor, SceneCount, kSceneCountExpected)
      .Field("visitor2", &VisitorsManager::visitor2)
      .Field("visitor3", &VisitorsManager::visitor3)
      .OmittedWhileEmpty()
      .State("Visitors", [](const VisitorsManager& m) { return m.Visitors(); })
      .State("racks", [](const VisitorsManager& m) { return m.Racks(); });
}

namespace {
constexpr int kSmallOrderMin = 1;
constexpr int kSmallOrderEnd = 4;  // 1 to 3 boxes
// Range leaves out its upper end, so with maxBoxVisitor at 10 a large order is 5 to 9 boxes; at 6,
// the lowest value the scene should set, it is 1 to 5.
constexpr int kLargeOrderSpan = 5;
constexpr int kPauseMin = 2;
constexpr int kPauseEnd = 5;  // 2, 3 or 4 s
}  // namespace

void VisitorsManager::OnCreate() {
  if (CheckingRacks* hub = checkingRacks.Get()) {
    // Subscribing has to come before the request below, or this spawner would miss the broadcast
    // it asks for.
    hub->QuantitySpaces.Add<&VisitorsManager::SetMeaning>(this);
    // A queue opened later than start-up counts the racks at once.
    if (visitor2 || visitor3) hub->CheckingFullness();
  }
}

void VisitorsManager::SetMeaning(CheckingRacks& hub) {
  racks.clear();
  // An unset entry still gets an inactive row, so row i always matches catalogue entry i; the
  // second loop relies on that when it copies the active flags by index.
  for (const Ref<ItemCatalogueEntry>& entry : hub.itemCatalogue)
    racks.push_back({entry ? entry->NameRack : std::string(), entry ? entry->Filled : 0, false});
  for (size_t i = 0; i < racks.size() && i < hub.itemCatalogue.size(); ++i)
    if (const ItemCatalogueEntry* entry = hub.itemCatalogue[i].Get()) racks[i].isActivate = entry->IsActivate;
}

void VisitorsManager::OnFrame() {
  if (!_isSpawn) return;
  // Cleared before the routine starts, so later frames do not start another one while it is
  // pausing between customers.
  _isSpawn = false;
  StartRoutine(SpawnVisitor());
}

bool VisitorsManager::CanOrder() const {
  for (const rack& r : racks)
    if (r.isActivate) return true;
  return false;
}

Routine VisitorsManager::SpawnVisitor() {
  // All three conditions are checked again after each pause, so a colour table or queue that
  // changed in the meantime is respected.
  while (_visitors.size() < points.size() && !visitorTemplates.empty() && CanOrder()) {
    Random& random = GetWorld().GetRandom();
    const int pick = random.Range(0, static_cast<int>(visitorTemplates.size()));
    Object* original = visitorTemplates[static_cast<size_t>(pick)].Root();
    if (!original) break;
    Object& copy = GetWorld().Instantiate(*original, GetObject().Position(), GetObject().Rotation());
    Visitor* visitor = copy.Get<Visitor>();
    if (!visitor) break;
    // The size before insertion is the newcomer's index: in an empty queue it is 0, which also
    // makes the customer first.
    Place(*visitor, _visitors.size());
    visitor->NextVisitor.Add<&VisitorsManager::NextVisitor>(this);
    _visitors.emplace_back(visitor);
    // The order is filled in before the routine first suspends; a customer that reached PlaceOrder
    // with an empty ColorBox would count as having ordered nothing.
    GenerateOrder(*visitor);
    co_await WaitSeconds{static_cast<float>(random.Range(kPauseMin, kPauseEnd))};
  }
  // Full queue (or nothing to order): look again next frame.
  _isSpawn = true;
  co_await NextFrame{};
}

void VisitorsManager::GenerateOrder(Visitor& visitor) {
  std::vector<const std::string*> candidates;
  for (const rack& r : racks)
    if (r.isActivate) candidates.push_back(&r.name);
  if (candidates.empty()) return;
  Random& random = GetWorld().GetRandom();
  const std::string color =
      *candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
  const rack* record = nullptr;
  for (const rack& r : racks)
    if (r.name == color) record = &r;  // the last one of that name decides
  // With maxBoxVisitor at 10, a colour with 12 filled slots draws from 5 to 9 boxes, one with 4
  // filled slots from 1 to 3.
  const int count = record && record->quantityFilled >= maxBoxVisitor
                        ? random.Range(maxBoxVisitor - kLargeOrderSpan, maxBoxVisitor)
                        : random.Range(kSmallOrderMin, kSmallOrderEnd);
  for (int i = 0; i < count; ++i) {
    visitor.ColorBox.push_back(color);
    visitor.StartColorBox.push_back(color);
  }
}

// Serves newcomers and customers moving up alike. The index must be below points.size(): the
// spawning loop checks this, and a departure only lowers indices.
void VisitorsManager::Place(Visitor& visitor, size_t index) {
  visitor.SetField(points[index].Get(), stotageDollars.Get(), checkingRacks.Get(), player.Get(), index == 0,
                   visitor2);
  visitor.visitor3 = visitor3;
}

void VisitorsManager::NextVisitor(Visitor& visitor) {
  visitor.NextVisitor.Remove<&VisitorsManager::NextVisitor>(this);
  // Expired references are dropped along with the leaving customer, so the loop below can
  // dereference every remaining one. The customer at index 1 becomes index 0 and, being first now,
  // may order on arrival.
  std::erase_if(_visitors, [&visitor](const Ref<Visitor>& v) { return v.Get() == &visitor || !v; });
  for (size_t i = 0; i < _visitors.size(); ++i) Place(*_visitors[i], i);
  Next.Raise();
  StartRoutine(SpawnVisitor());
}

}  // namespace sr
