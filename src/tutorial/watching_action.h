#pragma once
// WatchingAction: the one shape of every tutorial step kind. A kind names
// the component it references (a field the scene sets) and the event of
// that component it watches; the step completes on the first raise of that
// event after StartAction() and ignores every raise before and after.
//
// Rules:
// - StartAction() subscribes CheckAction to the watched event of the
//   referenced component; CompleteAction() takes it off again before
//   raising _onComplete, so the sequencer hears of the step once.
// - A step completes at most once per start, also when the event is raised
//   again from inside its own delivery (the outer delivery still holds the
//   step's handler: the watching flag, not the subscription, decides).
// - Other handlers of the event are never touched.
// - A step whose reference is unset or destroyed watches nothing.
//
//   class OnBuyRackAction : public WatchingAction<OnBuyRackAction, BuyRack, &BuyRack::OnBuy> {
//    public:
//     Ref<BuyRack> buyRack;
//     static constexpr Ref<BuyRack> OnBuyRackAction::*kWatched = &OnBuyRackAction::buyRack;
//   };
#include "platform/event.h"
#include "platform/ref.h"
#include "tutorial/tutorial_action.h"

namespace sr {

template <class Self, class Source, Event<Source> Source::*Watched>
class WatchingAction : public ComponentOf<Self, TutorialAction> {
 public:
  // --- public state ---
  bool Watching() const { return _watching; }

  // --- operations ---
  void StartAction() override {
    if (_watching) return;
    Source* source = (static_cast<Self*>(this)->*Self::kWatched).Get();
    if (!source) return;
    _source = source;
    _watching = true;
    (source->*Watched).template Add<&WatchingAction::CheckAction>(this);
  }
  // Handler of the watched event.
  virtual void CheckAction() {
    if (_watching) CompleteAction();
  }

 protected:
  void CompleteAction() override {
    _watching = false;
    if (Source* source = _source.Get())
      (source->*Watched).template Remove<&WatchingAction::CheckAction>(this);
    _source = nullptr;
    TutorialAction::CompleteAction();
  }

 private:
  Ref<Source> _source;  // where CheckAction is subscribed while watching
  bool _watching = false;
};

}  // namespace sr
