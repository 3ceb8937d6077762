#pragma once
// Button: something the player presses. Its face and hit area are the
// Image (else the TextLabel) on the same object; the renderer hit-tests it
// and calls Click(), exactly as a headless input script's press does.
//
// Rules:
// - Click() runs the handlers only while the button is interactable and
//   enabled and its object is active in the hierarchy; it says whether it did.
// - Handlers run in order: the scene's onClick calls (component operations
//   bound by name, "Shop/UpgradeHeroSpeed.BuyUpgrade"), then the handlers of
//   the Clicked event, added in code. A handler may switch the button off,
//   add handlers or click again; the click still runs the handlers that were
//   subscribed when its event was raised.
// - Clicked is an Event: a handler whose component is destroyed is dropped,
//   so a click never reaches a destroyed listener.
// - A button copied from a template keeps its onClick calls (re-aimed at the
//   copy's own components) but not the Clicked handlers.
//
//   closeButton->Clicked.Add<&UpgradePanel::ClickClosePanel>(this);
//   if (button.Click()) ...
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/registry.h"

namespace sr {

class Button : public ComponentOf<Button> {
 public:
  Button() = default;
  Button(const Button& other);

  // --- fields the scene sets ---
  bool interactable = true;
  bool enabled = true;
  std::vector<Call> onClick;

  // --- public state ---
  bool CanClick() const { return interactable && enabled && ActiveInHierarchy(); }
  size_t ListenerCount() const { return onClick.size() + Clicked.Count(); }

  // --- events ---
  Event<Button> Clicked;  // after the scene's onClick calls

  // --- operations ---
  bool Click();
  void Press() { Click(); }  // Click for callers that ignore the answer (bound calls)
};

}  // namespace sr
