/*
 * Finds the layout that governs an object by climbing its parents, and registers the component's
 * fields by name, with a check on the scale.
 */
#include "platform/wide_layout.h"

#include <cmath>

#include "platform/object.h"
#include "platform/registry.h"

namespace sr {

const WideLayout* WideLayout::Of(const Object& object) {
  // The climb starts at the object itself, so an inner group's layout wins over an outer one.
  for (const Object* o = &object; o; o = o->Parent())
    if (const auto* wide = o->Get<WideLayout>()) return wide;
  return nullptr;
}

SR_COMPONENT(WideLayout) {
  type.Field("anchor", &WideLayout::anchor)
      .Field("offset", &WideLayout::offset)
      .Field(
          "scale", &WideLayout::scale, [](float s) { return std::isfinite(s) && s > 0.0f; },
          "a number above 0")
      .Field("dodge", &WideLayout::dodge)
      .Field("dodgeAnchor", &WideLayout::dodgeAnchor)
      .Field("dodgeOffset", &WideLayout::dodgeOffset);
}

}  // namespace sr
