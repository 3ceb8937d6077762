/*
 * Finds the canvas an object belongs to by climbing from the object through its parents, and
 * registers the canvas fields.
 */
#include "platform/canvas.h"

#include "platform/ui_layout.h"

namespace sr {

Canvas* Canvas::Of(const Object& object) {
  for (const Object* o = &object; o; o = o->Parent())
    if (Canvas* c = o->Get<Canvas>()) return c;
  return nullptr;
}

SR_COMPONENT(Canvas) {
  type.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("match", &Canvas::match)
      .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace sr
