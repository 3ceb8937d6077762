/*
 * Gives the registry the text names of the two enums and the fields of VisualShape and Visual. The
 * EnumNames specialisations stand above the registrations because a specialisation must be
 * declared before anything instantiates it.
 */
#include "platform/visual.h"

#include "platform/registry.h"

namespace sr {

template <>
struct EnumNames<VisualShapeKind> {
  // Lower-case, as scene files write them. The compiler does not check the list against the enum,
  // so a new kind needs its pair added here.
  static constexpr std::pair<const char*, VisualShapeKind> values[] = {
      {"box", VisualShapeKind::Box},       {"cylinder", VisualShapeKind::Cylinder},
      {"sphere", VisualShapeKind::Sphere}, {"capsule", VisualShapeKind::Capsule},
      {"plane", VisualShapeKind::Plane},
  };
};

template <>
struct EnumNames<VisualSymbol> {
  static constexpr std::pair<const char*, VisualSymbol> values[] = {
      {"none", VisualSymbol::None},       {"circle", VisualSymbol::Circle},
      {"square", VisualSymbol::Square},   {"triangle", VisualSymbol::Triangle},
      {"diamond", VisualSymbol::Diamond}, {"star", VisualSymbol::Star},
      {"cross", VisualSymbol::Cross},     {"ring", VisualSymbol::Ring},
      {"plus", VisualSymbol::Plus},       {"hexagon", VisualSymbol::Hexagon},
  };
};

// Describes one element of Visual::shapes, which is registered below.
SR_RECORD(VisualShape) {
  type.Field("shape", &VisualShape::shape)
      .Field("size", &VisualShape::size)
      .Field("offset", &VisualShape::offset)
      .Field("rotation", &VisualShape::rotation)
      .Field("color", &VisualShape::color)
      .Field("symbol", &VisualShape::symbol);
}

SR_COMPONENT(Visual) {
  type.Field("shapes", &Visual::shapes).Field("shadow", &Visual::shadow).Field("visible", &Visual::visible);
}

}  // namespace sr
