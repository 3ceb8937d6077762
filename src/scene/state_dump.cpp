#include "scene/state_dump.h"

#include <cmath>
#include <cstdio>

namespace sr {

namespace {

// Nothing held: null, false, 0, "" or an empty list.
bool IsEmpty(const Json& j) {
  return j.is_null() || (j.is_boolean() && !j.get<bool>()) || (j.is_number() && j.get<double>() == 0) ||
         ((j.is_string() || j.is_array() || j.is_object()) && j.empty());
}

// Writes the fields (or state) of `t` and its registered bases, bases
// first, each through the type that declares it.
void WriteMembers(const TypeInfo& t, Component& c, bool state, Json& out) {
  for (const TypeInfo* type : Registry::Instance().Lineage(t)) {
    const void* self = type->cast(c);
    if (!self) continue;
    for (const FieldInfo& f : state ? type->state : type->fields) {
      Json value = WriteField(f, self);
      if (f.omittedWhileEmpty && IsEmpty(value)) continue;
      out[f.name] = std::move(value);
    }
  }
}

// Numbers that were floats are written with a float's precision (0.05, not
// 0.05000000074505806).
void ShortenFloats(Json& j) {
  if (j.is_number_float()) {
    char text[32];
    const double d = j.get<double>();
    std::snprintf(text, sizeof text, "%.7g", d);
    if (std::isfinite(d) && d != 0) j = ParseJson(text).get<double>();  // (-0 reads as the integer 0)
  } else if (j.is_object()) {
    for (auto& [key, child] : j.items()) ShortenFloats(child);
  } else {
    for (Json& child : j) ShortenFloats(child);
  }
}

void DumpObject(const Object& o, Json& list) {
  Json entry;
  entry["path"] = o.Path();
  entry["active"] = o.ActiveSelf();
  entry["activeInHierarchy"] = o.ActiveInHierarchy();
  entry["position"] = Codec<Vec3>::Write(o.Position());
  Json components = Json::array();
  for (const auto& c : o.Components())
    if (Json d = DumpComponent(*c); !d.is_null()) components.push_back(std::move(d));
  entry["components"] = std::move(components);
  ShortenFloats(entry["position"]);
  list.push_back(std::move(entry));
  for (const Object* child : o.Children()) DumpObject(*child, list);
}

}  // namespace

Json DumpComponent(const Component& c) {
  const TypeInfo* t = Registry::Instance().TypeOf(c);
  if (!t) return nullptr;
  Json fields = Json::object(), state = Json::object();
  // The accessors take the component by its own type; none of them changes it.
  Component& live = const_cast<Component&>(c);
  WriteMembers(*t, live, false, fields);
  WriteMembers(*t, live, true, state);
  Json out;
  out["type"] = t->name;
  out["fields"] = std::move(fields);
  out["state"] = std::move(state);
  ShortenFloats(out);
  return out;
}

Json DumpState(const World& world) {
  Json objects = Json::array();
  for (const Object* root : world.Roots()) DumpObject(*root, objects);
  Json out;
  out["time"] = world.Time();
  out["frames"] = world.FrameCount();
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace sr
