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
      {"TopLeft", Anchor::TopLeft},       {"Top", Anchor::Top},
      {"TopRight", Anchor::TopRight},     {"Left", Anchor::Left},
      {"Centre", Anchor::Centre},         {"Right", Anchor::Right},
      {"BottomLeft", Anchor::BottomLeft}, {"Bottom", Anchor::Bottom},
      {"BottomRight", Anchor::BottomRight}};
};

template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<const char*, FillMethod> values[] = {
      {"None", FillMethod::None},
      {"Horizontal", FillMethod::Horizontal},
      {"Vertical", FillMethod::Vertical},
      {"Radial", FillMethod::Radial}};
};

// Screen sizes and offsets in scene files: [x, y].
template <>
struct HasOwnCodec<Vec2> : std::true_type {};

template <>
struct Codec<Vec2> {
  static std::string Name() { return "[x, y]"; }
  static void Read(const Json& j, Vec2& out, ReadContext& ctx) {
    double x = 0, y = 0;
    if (j.is_array() && j.size() == 2 && SceneNumber(j[0], x) && SceneNumber(j[1], y))
      out = {static_cast<float>(x), static_cast<float>(y)};
    else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
      ctx.Expected(Name() + ", each from -1000000 to 1000000");
    else
      ctx.Expected(Name());
  }
  static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

}  // namespace sr
