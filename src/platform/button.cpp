/*
 * Runs a button's bound calls, then its Clicked event, when it can be clicked.
 */
#include "platform/button.h"

namespace sr {

Button::Button(const Button& other)
    : ComponentOf<Button>(other),
      interactable(other.interactable),
      enabled(other.enabled),
      onClick(other.onClick) {}

bool Button::Click() {
  if (!CanClick()) return false;
  // Iterates a copy, so a handler that changes onClick cannot invalidate the loop.
  const std::vector<Call> calls = onClick;
  for (const Call& call : calls) call();
  Clicked.Raise();
  return true;
}

SR_COMPONENT(Button) {
  type.Field("interactable", &Button::interactable)
      .Field("enabled", &Button::enabled)
      .Field("onClick", &Button::onClick)
      .Operation("Click", &Button::Press);
}

}  // namespace sr
