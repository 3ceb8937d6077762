#include "scene/scene_override.h"

namespace sr {

std::optional<SceneOverride> ParseOverride(std::string_view text, std::string& error) {
  const std::string shape = "OBJECT_PATH:Component.field=VALUE";
  SceneOverride o;
  o.text = std::string(text);
  const size_t eq = text.find('=');
  const size_t colon = eq == std::string_view::npos ? std::string_view::npos : text.rfind(':', eq);
  if (colon == std::string_view::npos || colon == 0) {
    error = "--set " + o.text + ": expected " + shape;
    return std::nullopt;
  }
  o.objectPath = std::string(text.substr(0, colon));
  const std::string_view target = text.substr(colon + 1, eq - colon - 1);
  const std::string_view value = text.substr(eq + 1);

  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t dot = target.find('.', at);
    parts.emplace_back(target.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  for (const std::string& p : parts)
    if (p.empty()) {
      error = "--set " + o.text + ": expected " + shape;
      return std::nullopt;
    }
  if (parts.size() == 1) {
    const std::string& property = parts[0];
    if (property != "active" && property != "position" && property != "rotation" && property != "scale") {
      error = "--set " + o.text + ": expected Component.field or one of active, position, rotation, scale";
      return std::nullopt;
    }
    o.field = parts;
  } else {
    o.component = parts[0];
    o.field.assign(parts.begin() + 1, parts.end());
  }

  o.value = Json::parse(value, nullptr, /*allow_exceptions=*/false);
  if (o.value.is_discarded()) o.value = std::string(value);
  return o;
}

}  // namespace sr
