#pragma once
// Button: something the player presses. Its face and hit area are the
// Image (else the TextLabel) on the same object; the renderer hit-tests it
// and calls Click(), exactly as a headless input script's press does.
//
// Rules:
// - Click() runs the handlers only while the button is interactable and
//   enabled and its object is active in the hierarchy; it says whether it did.
// - Handlers run in order: the scene's onClick calls (component operations
//   bound by name, "Shop/UpgradeHeroSpeed.BuyUpgrade"), then those added in
//   code. A handler may switch the button off or add handlers; the click
//   still runs the list as it was when it began.
// - A button copied from a template keeps its onClick calls (re-aimed at the
//   copy's own components) but not handlers added in code.
//
//   button.AddListener([this] { Close(); });
//   if (button.Click()) ...
#include <functional>
#include <vector>

#include "platform/component.h"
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
  size_t ListenerCount() const { return onClick.size() + listeners_.size(); }

  // --- operations ---
  void AddListener(std::function<void()> handler);
  void RemoveAllListeners();  // those added in code
  bool Click();
  void Press() { Click(); }  // Click for callers that ignore the answer (bound calls)

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace sr
