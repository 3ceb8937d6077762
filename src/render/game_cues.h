#pragma once
// GameCues: the moments of play that the player hears (and, some of them,
// feels), read off a running World after each frame. It only looks: it
// keeps the last values of a few public states and compares.
//
// - a box lands on the player's stack: the stack count rises;
// - a box goes into a rack: the stack count falls while the racks' filled
//   slots rise;
// - a box goes to a customer: the stack count falls with no rack filling
//   (a discard into the bin sounds the same);
// - the cash pile is collected: the money rises;
// - a purchase ticks: a station's pay-in progress grows (FillShare tells how
//   far the fullest of those stations is, so the tick can rise with it);
// - a purchase completes: the money falls (the price is debited at once);
//   an upgrade level bought sounds as an upgrade instead;
// - a tutorial step is done: the tutorial's step index rises.
//
// The first Update only takes the values (a restored save is no purchase).
//
//   GameCues cues(world);
//   each frame, after world.Frame(dt): unsigned bits = cues.Update();
//   if (bits & CueBit(Cue::CashCollected)) vibrate();
#include <vector>

#include "platform/ref.h"

namespace sr {
class World;
class PlayerStackBox;
class Rack;
class Wallet;
class PurchaseStation;
class Tutorial;
class UpgradeHeroSpeed;
class UpgradeHeroStack;
class UpgradeRobotSpeed;
class UpgradeRobotStack;
}  // namespace sr

namespace sr::render {

// In bit order (the page's sound list follows it).
enum class Cue {
  BoxOnStack,
  BoxIntoRack,
  BoxToCustomer,
  CashCollected,
  PurchaseTick,
  PurchaseDone,
  UpgradeBought,
  TutorialStep,
};

constexpr unsigned CueBit(Cue cue) { return 1u << static_cast<unsigned>(cue); }

class GameCues {
 public:
  // Finds the components it watches, switched on or not.
  explicit GameCues(World& world);

  // The cues of the frame just run, as bits (CueBit).
  unsigned Update();
  // With a PurchaseTick in the last Update: how full the fullest station
  // that ticked is, 0..1; 0 otherwise.
  float FillShare() const { return fill_; }

 private:
  struct Values {
    int stack = 0;
    int filled = 0;
    int money = 0;
    int upgrades = 0;
    int step = 0;
    std::vector<float> payIn;
    std::vector<float> fill;  // payIn / waitingTime
  };
  Values Read() const;

  Ref<PlayerStackBox> player_;
  Ref<Wallet> wallet_;
  Ref<Tutorial> tutorial_;
  std::vector<Ref<Rack>> racks_;
  std::vector<Ref<PurchaseStation>> stations_;
  Ref<UpgradeHeroSpeed> heroSpeed_;
  Ref<UpgradeHeroStack> heroStack_;
  Ref<UpgradeRobotSpeed> robotSpeed_;
  Ref<UpgradeRobotStack> robotStack_;
  Values last_;
  bool first_ = true;
  float fill_ = 0.0f;
};

}  // namespace sr::render
