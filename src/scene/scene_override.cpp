/*
 * Turns the text of an override into a target and a value, and writes that value into the JSON
 * description of an object. ParseOverride takes a whole OBJECT_PATH:Component.field=VALUE string,
 * while ParseSetEntry takes a key whose value is already JSON; both split the target with
 * ParseTarget. FindDescription then walks from an object's description to the child a path names,
 * and SetInDescription changes a field there. Both append to the caller's `pointer`, so it must
 * already hold the JSON pointer of the object passed in.
 */
#include "scene/scene_override.h"

#include <cstdlib>

namespace sr {

namespace {

enum class TargetFault { None, Shape, Property };

// Reads "Component.field.inner" or a bare object property into `o`.
TargetFault ParseTarget(std::string_view target, SceneOverride& o) {
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t dot = target.find('.', at);
    parts.emplace_back(target.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  for (const std::string& p : parts)
    if (p.empty()) return TargetFault::Shape;
  if (parts.size() == 1) {
    const std::string& property = parts[0];
    if (property != "active" && property != "position" && property != "rotation" && property != "scale")
      return TargetFault::Property;
    o.field = parts;
  } else {
    o.component = parts[0];
    o.field.assign(parts.begin() + 1, parts.end());
  }
  return TargetFault::None;
}

// The index must already exist, so an override can replace a list element but never append one.
// The whole key must be a number: for "2x" parsing stops at the x and the key is refused.
bool ListIndex(const std::string& key, const Json& list, size_t& index) {
  if (key.empty()) return false;
  char* end = nullptr;
  const unsigned long i = std::strtoul(key.c_str(), &end, 10);
  if (*end || i >= list.size()) return false;
  index = i;
  return true;
}

// The "visual" shorthand in its full form, {"shapes": [...], "shadow", "visible"},
// so that a path such as shapes.2.color reaches into it whichever form the file used.
void FullVisual(Json& visual) {
  if (visual.is_array()) {
    Json shapes = std::move(visual);
    visual = Json::object();
    visual["shapes"] = std::move(shapes);
  } else if (visual.is_object() && !visual.contains("shapes")) {
    // The shape is moved out before `visual` is reset, or it would be lost. "shadow" and "visible"
    // are lifted out of it: {"color": 1, "shadow": false} becomes {"shadow": false, "shapes":
    // [{"color": 1}]}.
    Json shape = std::move(visual);
    visual = Json::object();
    for (const char* key : {"shadow", "visible"})
      if (shape.contains(key)) {
        visual[key] = shape[key];
        shape.erase(key);
      }
    visual["shapes"].push_back(std::move(shape));
  }
}

}  // namespace

// Works in one pass, so the "~" it writes is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string EscapePointer(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::optional<SceneOverride> ParseOverride(std::string_view text, std::string& error) {
  const std::string shape = "OBJECT_PATH:Component.field=VALUE";
  SceneOverride o;
  o.text = std::string(text);
  const size_t eq = text.find('=');
  // Searching back from the first "=" keeps colons in the value out of the split and lets the
  // object path contain some: "A:B:Light.range=3" has the path "A:B".
  const size_t colon = eq == std::string_view::npos ? std::string_view::npos : text.rfind(':', eq);
  if (colon == std::string_view::npos || colon == 0) {
    error = "--set " + o.text + ": expected " + shape;
    return std::nullopt;
  }
  o.objectPath = std::string(text.substr(0, colon));
  switch (ParseTarget(text.substr(colon + 1, eq - colon - 1), o)) {
    case TargetFault::None: break;
    case TargetFault::Shape: error = "--set " + o.text + ": expected " + shape; return std::nullopt;
    case TargetFault::Property:
      error = "--set " + o.text + ": expected Component.field or one of active, position, rotation, scale";
      return std::nullopt;
  }
  const std::string_view value = text.substr(eq + 1);
  o.value = ParseJsonOrDiscarded(value);
  // Text that does not parse as JSON is taken as a plain string, so words need no quotes on the
  // command line.
  if (o.value.is_discarded()) o.value = std::string(value);
  return o;
}

std::optional<SceneOverride> ParseSetEntry(std::string_view key, const Json& value, std::string& error) {
  SceneOverride o;
  o.text = std::string(key);
  const size_t colon = key.rfind(':');
  std::string_view target = key;
  // Without a colon the object path stays empty, which FindDescription resolves to the object it
  // starts from.
  if (colon != std::string_view::npos) {
    o.objectPath = std::string(key.substr(0, colon));
    target = key.substr(colon + 1);
  }
  if (ParseTarget(target, o) != TargetFault::None) {
    error = "expected [CHILD_PATH:]Component.field or [CHILD_PATH:]active, position, rotation or scale";
    return std::nullopt;
  }
  o.value = value;
  return o;
}

Json* FindDescription(Json& object, std::string_view path, std::string& pointer) {
  Json* at = &object;
  // Empty and "." segments are skipped, so "" and "." both return `object`. The last segment sets
  // `start` past the end, which stops the loop.
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view name = path.substr(start, slash - start);
    start = slash + 1;
    if (name.empty() || name == ".") continue;
    if (!at->is_object() || !at->contains("children") || !(*at)["children"].is_array()) return nullptr;
    Json& children = (*at)["children"];
    Json* found = nullptr;
    // The first child with a matching name wins; later ones of the same name cannot be reached by
    // path.
    for (size_t i = 0; i < children.size() && !found; ++i)
      if (children[i].is_object() && children[i].value("name", std::string()) == name) {
        found = &children[i];
        pointer += "/children/" + std::to_string(i);
      }
    if (!found) return nullptr;
    at = found;
  }
  return at;
}

bool SetInDescription(Json& object, const SceneOverride& o, std::string& pointer, std::string& error) {
  if (o.component.empty()) {
    pointer += "/" + o.field[0];
    object[o.field[0]] = o.value;
    return true;
  }
  Json* target = nullptr;
  // Testing with contains first matters, because [] on a non-const object would add the missing
  // key to the document.
  if (object.contains("components") && object["components"].is_array()) {
    Json& components = object["components"];
    for (size_t i = 0; i < components.size() && !target; ++i)
      if (components[i].is_object() && components[i].value("type", std::string()) == o.component) {
        target = &components[i];
        pointer += "/components/" + std::to_string(i);
      }
  }
  // The shorthand is used only if the components list held no entry of type "Visual".
  if (!target && o.component == "Visual" && object.contains("visual")) {
    FullVisual(object["visual"]);
    target = &object["visual"];
    pointer += "/visual";
  }
  if (!target) {
    error = "object \"" + o.objectPath + "\" has no " + o.component + " component";
    return false;
  }
  // Records the override makes up are its own: problems found in them are
  // blamed on it, so the pointer ends at the first key it created.
  std::string created;
  for (size_t i = 0; i + 1 < o.field.size(); ++i) {
    const std::string& key = o.field[i];
    pointer += "/" + EscapePointer(key);
    if (target->is_array()) {
      size_t index = 0;
      if (!ListIndex(key, *target, index)) {
        error = "\"" + key + "\" is not an index of the list at " + pointer;
        return false;
      }
      target = &(*target)[index];
    } else if (target->is_object() || target->is_null()) {
      // For field color.r on a component without "color", `created` keeps the pointer ending in
      // /color, and that is what the caller gets instead of /color/r.
      if (created.empty() && !(target->is_object() && target->contains(key))) created = pointer;
      // A missing key is added as null here, and the next step turns that null into a record, so
      // nested records appear as needed.
      target = &(*target)[key];
    } else {
      error = "\"" + key + "\" names nothing inside a value that is neither a record nor a list";
      return false;
    }
  }
  const std::string& last = o.field.back();
  pointer += "/" + EscapePointer(last);
  if (target->is_array()) {
    size_t index = 0;
    if (!ListIndex(last, *target, index)) {
      error = "\"" + last + "\" is not an index of the list";
      return false;
    }
    (*target)[index] = o.value;
  } else if (target->is_object() || target->is_null()) {
    (*target)[last] = o.value;
  } else {
    error = "\"" + last + "\" names nothing inside a value that is neither a record nor a list";
    return false;
  }
  if (!created.empty()) pointer = created;
  return true;
}

}  // namespace sr
