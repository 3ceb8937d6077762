#include "platform/button.h"

namespace sr {

Button::Button(const Button& other)
    : ComponentOf<Button>(other),
      interactable(other.interactable),
      enabled(other.enabled),
      onClick(other.onClick) {}

void Button::AddListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::Click() {
  if (!CanClick()) return false;
  const std::vector<Call> calls = onClick;
  const std::vector<std::function<void()>> listeners = listeners_;
  for (const Call& call : calls) call();
  for (const auto& listener : listeners)
    if (listener) listener();
  return true;
}

SR_COMPONENT(Button) {
  type.Field("interactable", &Button::interactable)
      .Field("enabled", &Button::enabled)
      .Field("onClick", &Button::onClick)
      .Operation("Click", &Button::Press);
}

}  // namespace sr
