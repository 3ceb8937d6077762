#pragma once
// ShopFinale: the moment that marks the end of the shop. When nothing is
// left to buy (NextGoal::AllBought), the "Shop complete!" card comes up over
// the game with this save's time played, customers served, boxes sold and
// money earned (ShopStats); a tap anywhere on it (its button calls Close)
// puts it away and the shop plays on.
//
// It is shown once per save: the stored setting "ShopComplete" is 1 from
// the moment it shows. A save that was complete before the key existed
// shows it once at its next start. A stored value other than 0 or 1 is
// damage of that key (StoredSettings::GetWithin): logged and taken as 0
// (the card shows once more). The card
// changes nothing in the game; it only shows.
//
//   finale.Shown();     // the card is up
//   finale.ShownAt();   // game seconds when it came up in this run; none before
#include <optional>

#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class NextGoal;
class ShopStats;
class TextLabel;

class ShopFinale : public ComponentOf<ShopFinale> {
 public:
  static constexpr const char* kStoredKey = "ShopComplete";

  // --- fields the scene sets ---
  Ref<NextGoal> nextGoal;   // tells when everything is bought
  Ref<ShopStats> stats;     // what the card tells
  Ref<Object> card;         // starts switched off
  Ref<TextLabel> timeText;  // "Time played: 41 min"
  Ref<TextLabel> customersText;
  Ref<TextLabel> boxesText;
  Ref<TextLabel> moneyText;

  // --- public state ---
  bool Shown() const;
  std::optional<double> ShownAt() const { return _shownAt; }

  // --- operations ---
  // Puts the card away.
  void Close();
  // Starting over: "ShopComplete" deleted, so the next save's finale shows.
  void DeleteSave();

  // "41 min", "1 h 05 min".
  static std::string PlayTime(double seconds);

 protected:
  void OnFrame() override;

 private:
  void Show();

  bool _decided = false;  // the shop was found complete (shown or not) in this run
  std::optional<double> _shownAt;
};

}  // namespace sr
