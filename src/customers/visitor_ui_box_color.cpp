/*
 * Puts the count text built by Visitor::CheckUIColor into the badge label, and drops it when no
 * label is set.
 */
#include "customers/visitor_ui_box_color.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(VisitorUIBoxColor) { type.Field("text", &VisitorUIBoxColor::text); }

void VisitorUIBoxColor::SetText(const std::string& count) {
  if (TextLabel* label = text.Get()) label->text = count;
}

}  // namespace sr
