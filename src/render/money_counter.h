#pragma once
// MoneyCounter: the amount the money counter shows, which runs up to a new
// amount instead of jumping there, so the player sees a sale land.
//
// Rules:
// - The first amount is shown at once (a game starts, a save is restored).
// - A rise counts up from what is shown at that moment to the new amount over
//   `duration` seconds, eased out (quick at first, settling on the amount);
//   a rise during a count goes on from the number on screen.
// - A fall (a purchase) is shown at once: the player must never read more
//   money than there is when deciding to buy.
// - Times are the world's (seconds of play), so a paused game pauses it.
//
//   MoneyCounter counter;
//   counter.Set(wallet.MoneyValue(), world.Time());   // after each frame
//   draw(counter.Shown(world.Time()));

namespace sr::render {

class MoneyCounter {
 public:
  explicit MoneyCounter(double duration = 0.6) : duration_(duration) {}

  // The amount there is now.
  void Set(int amount, double time);
  // The amount to show at `time` (never before the last Set).
  int Shown(double time) const;
  int Target() const { return to_; }
  // 0..1 into the count, 1 when standing still.
  double Progress(double time) const;

 private:
  double duration_;
  bool started_ = false;
  int from_ = 0;
  int to_ = 0;
  double since_ = 0.0;
};

}  // namespace sr::render
