#pragma once
// Visual: what an object looks like, as data for the renderer — one or a
// few basic shapes (box, cylinder, sphere, capsule, plane), each with a size,
// an offset and a rotation in the object's local space, a colour and, on
// boxes, a symbol printed on the faces (so colours can be told apart without
// seeing colour). The renderer draws every Visual on an object active in the
// hierarchy, in the object's world pose and lossy scale; the game may change
// the shapes at run time (a box takes its colour's look).
//
// Shape sizes are full extents: box edge lengths; cylinder and capsule
// diameter (x, z) and total height (y); sphere diameters; plane x and z
// extents (y ignored; the plane faces local +Y). A shape is centred on its
// offset.
//
// In a scene file an object's "visual" key is a shorthand for this component:
//   "visual": {"shape": "box", "size": [0.22, 0.22, 0.22], "color": "#2f7bf5", "symbol": "circle"}
//   "visual": [{"shape": "cylinder", ...}, {"shape": "sphere", "offset": [0, 1.6, 0]}]
//   "visual": {"shapes": [...], "shadow": 1}
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace sr {

enum class VisualShapeKind { Box, Cylinder, Sphere, Capsule, Plane };

// In the renderer's order of symbols (render/draw_list.h), so a cast maps them.
enum class VisualSymbol { None, Circle, Square, Triangle, Diamond, Star, Cross, Ring, Plus, Hexagon };

struct VisualShape {
  VisualShapeKind shape = VisualShapeKind::Box;
  Vec3 size{1.0f};
  Vec3 offset{0.0f};
  Quat rotation = Identity();
  Color color;
  VisualSymbol symbol = VisualSymbol::None;
};

class Visual : public ComponentOf<Visual> {
 public:
  // --- fields the scene sets ---
  std::vector<VisualShape> shapes;
  float shadow = 0.0f;  // 0: none, 1: a full soft blob on the ground below
  bool visible = true;
};

}  // namespace sr
