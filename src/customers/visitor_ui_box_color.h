#pragma once
// VisitorUIBoxColor: one line of a customer's order badge. The line's object
// is named exactly as the colour it counts; it shows "received/ordered"
// ("0/3") while the customer is still short of boxes of that colour.
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/text_label.h"

namespace sr {

class VisitorUIBoxColor : public ComponentOf<VisitorUIBoxColor> {
 public:
  // --- fields the template sets ---
  Ref<TextLabel> text;  // a label on the badge canvas

  // --- operations ---
  void SetText(const std::string& count);
};

}  // namespace sr
