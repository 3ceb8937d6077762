/*
 * Registers the label's fields and tells screen labels from world labels. OnScreen() asks
 * Canvas::Of() on every call and stores nothing, so it follows the object's current place.
 */
#include "platform/text_label.h"

#include "platform/canvas.h"

namespace sr {

bool TextLabel::OnScreen() const { return Canvas::Of(GetObject()) != nullptr; }

SR_COMPONENT(TextLabel) {
  type.Field("text", &TextLabel::text)
      .Field("size", &TextLabel::size)
      .Field("colour", &TextLabel::colour)
      .Field("outline", &TextLabel::outline)
      .Field("enabled", &TextLabel::enabled)
      .Field("anchor", &TextLabel::anchor)
      .Field("offset", &TextLabel::offset)
      .Field("layer", &TextLabel::layer)
      .Field("faceCamera", &TextLabel::faceCamera);
}

}  // namespace sr
