#pragma once
// Placement on the screen for the interface model (labels and images under
// a Canvas), shared by its components and read by the renderer.
//
// Screen items are authored on the canvas's reference resolution (portrait
// 1080 x 1920 by default) and measured from one of nine anchors: the point
// of the screen and the point of the item that coincide (a TopLeft item
// hangs down and right from the top-left corner). Offsets are reference
// pixels, x to the right and y up.
//
//   label.anchor = Anchor::Top;
//   label.offset = {0, -80};     // 80 reference pixels below the top edge
#include <utility>

#include "platform/math.h"
#include "platform/registry.h"

namespace sr {

enum class Anchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

// How an image shows its fill amount.
enum class FillMethod {
  None,        // the whole image, whatever the amount
  Horizontal,  // from the left edge
  Vertical,    // from the bottom edge
  Radial,      // clockwise from twelve o'clock
};

template <>
struct EnumNames<Anchor> {
  static constexpr std::pair<const char*, Anchor> values[] = {
      {"TopLeft", Anchor::TopLeft},        {"Top", Anchor::Top},
      {"TopRight", Anchor::TopRight},      {"Left", Anchor::Left},
      {"Centre", Anchor::Centre},          {"Right", Anchor::Right},
      {"BottomLeft", Anchor::BottomLeft},  {"Bottom", Anchor::Bottom},
      {"BottomRight", Anchor::BottomRight}};
};

template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<const char*, FillMethod> values[] = {{"None", FillMethod::None},
                                                                  {"Horizontal", FillMethod::Horizontal},
                                                                  {"Vertical", FillMethod::Vertical},
                                                                  {"Radial", FillMethod::Radial}};
};

}  // namespace sr
