#pragma once
// Overrides of scene values from the command line:
//
//   --set OBJECT_PATH:Component.field=VALUE
//   --set Shop/Player:PlayerMove.speed=5
//   --set Shop/Racks/RackBlue:Rack.shelves.0.shelfObj=Shop/Racks/RackBlue/Shelf2
//   --set Shop/Truck:active=false          (also position, rotation, scale)
//
// VALUE is JSON, or else taken as a bare string. After the component's name,
// the dotted part names a field and then, inside it, record fields and list
// indices. OBJECT_PATH is a scene path; when no scene object has it, its
// first part may name a template. The loader applies an override to the
// document before building, so the value is checked like the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace sr {

struct SceneOverride {
  std::string text;  // as given, for messages
  std::string objectPath;
  std::string component;           // empty: an object property
  std::vector<std::string> field;  // field, then record fields / list indices
  Json value;
};

// Nothing, with a one-line `error`, when the text does not have the shape.
std::optional<SceneOverride> ParseOverride(std::string_view text, std::string& error);

}  // namespace sr
