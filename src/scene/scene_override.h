#pragma once
// Overrides of scene values, from the command line and from the "set" of a
// template instance in the file:
//
//   --set OBJECT_PATH:Component.field=VALUE
//   --set Shop/Player:PlayerMove.speed=5
//   --set Shop/Racks/RackBlue:Rack.shelves.0.shelfObj=Shop/Racks/RackBlue/Shelf2
//   --set Shop/Truck:active=false          (also position, rotation, scale)
//   --set Shop/Racks/RackBlue:Visual.shapes.2.color=#ff0000
//
//   {"instance": "Rack", "name": "RackRed",
//    "set": {"Rack.ColorRack": "RED", "Trigger:position": [0, 0.5, 0.55]}}
//
// VALUE is JSON, or else (on the command line) taken as a bare string. After
// the component's name, the dotted part names a field and then, inside it,
// record fields and list indices. "Visual" also reaches an object's "visual"
// shorthand. OBJECT_PATH is a scene path; when no scene object has it, its
// first part may name a template. In an instance's "set" the path before the
// colon is a child of the instance ("Shelf0/Slot1"), and with no colon the
// entry sets the instance's root. Overrides change the document before it is
// built, so every value is checked like the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codecs.h"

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

// One entry of an instance's "set": `key` is [CHILD_PATH:]Component.field or
// [CHILD_PATH:]property. Nothing, with `error` saying what was expected,
// when the key does not have the shape.
std::optional<SceneOverride> ParseSetEntry(std::string_view key, const Json& value, std::string& error);

// The object description at `path` (names joined by "/", "" or "." for
// none) below `object`, through its "children"; `pointer` grows by the way
// there. Null if a name is missing.
Json* FindDescription(Json& object, std::string_view path, std::string& pointer);

// Sets the value `o` names inside the object description `object` (already
// found by its path); `pointer`, the object's JSON pointer, grows to the
// changed value's (or to the first record the override had to make up). False, with a one-line `error`, when
// the component or the place inside the value is not there.
bool SetInDescription(Json& object, const SceneOverride& o, std::string& pointer, std::string& error);

// A key as a JSON pointer segment ("~" and "/" escaped).
std::string EscapePointer(std::string_view key);

}  // namespace sr
