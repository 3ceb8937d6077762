/*
 * Keeps an image's fill amount in range, looks for the canvas above it and registers its fields by
 * name. SetFillAmount stores the raw amount and passes it through FillAmount, so both share one
 * rule: 1.7 becomes 1, NaN 0.
 */
#include "platform/image.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"

namespace sr {

float Image::FillAmount() const {
  return std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
}

void Image::SetFillAmount(float amount) {
  fillAmount = amount;
  fillAmount = FillAmount();
}

bool Image::OnScreen() const { return Canvas::Of(GetObject()) != nullptr; }

SR_COMPONENT(Image) {
  type.Field("colour", &Image::colour)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillMethod", &Image::fillMethod)
      .Field("size", &Image::size)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("enabled", &Image::enabled)
      .Field("anchor", &Image::anchor)
      .Field("offset", &Image::offset)
      .Field("layer", &Image::layer);
}

}  // namespace sr
