#pragma once
// ShopAudit: the books of a long run, kept from outside the game by looking
// at it after every frame (Observe) and checked once a simulated minute
// (Check), the way a soak test wants them:
// - boxes: every box ever seen is now in the warehouse, on a stack (the
//   player's, a robot's, a customer's), in a rack slot, on its way to the
//   bin, or loose on the floor after the truck dropped it — or it was
//   destroyed, and then it was last seen in the bin or with a customer;
//   seen = live + destroyed, exactly; no box lies off the floor;
// - money: every change of the wallet is explained — a rise by banknotes
//   that left a cash pile (their count times the pile's amountMoney), a fall
//   by the price of a station or upgrade the player was paying; so the
//   wallet is the start money plus all collected minus all spent;
// - no object has a NaN or infinite position;
// - the live objects, timed routines and tweens stay under their bounds.
// It reads only; it never changes the world.
//
//   ShopAudit audit;
//   audit.Observe(world);  // after each frame
//   if (minute) for (const std::string& p : audit.Check(world)) ADD_FAILURE() << p;
#include <map>
#include <string>
#include <vector>

#include "platform/ref.h"

namespace sr {

class Object;
class World;

class ShopAudit {
 public:
  // --- bounds ---
  size_t maxObjects = 4000;
  size_t maxRoutines = 2000;
  size_t maxTweens = 2000;

  // --- public state ---
  int Seen() const { return seen_; }
  int Live() const { return live_; }
  int Binned() const { return binned_; }
  int Sold() const { return sold_; }
  int StartMoney() const { return startMoney_; }
  long Collected() const { return collected_; }
  long Spent() const { return spent_; }

  // --- operations ---
  // Looks at the world after a frame: follows every box and the wallet.
  void Observe(World& world);
  // The problems found since the last check and those visible now; empty
  // when the books add up.
  std::vector<std::string> Check(World& world);

 private:
  enum class Place : uint8_t { Loose, Warehouse, Rack, Stack, Customer, Bin };
  struct Tracked {
    Ref<Object> object;
    Place place = Place::Loose;
  };
  void Gone(World& world, Place last);  // a box was destroyed: counts it by where it was last

  std::map<const Object*, Tracked> boxes_;
  std::vector<std::string> problems_;
  int seen_ = 0, live_ = 0, binned_ = 0, sold_ = 0;
  bool started_ = false;
  int startMoney_ = 0, lastMoney_ = 0;
  long collected_ = 0, spent_ = 0;
  std::string noteName_;                                 // the customers' banknote
  std::map<const Object*, Ref<Object>> collectedNotes_;  // banknotes counted as collected, still flying
  std::vector<int> pricesInReach_;  // prices the player could have been paying last frame
};

}  // namespace sr
