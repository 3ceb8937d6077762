/*
 * Converts registered values to and from scene JSON, driven by the ValueType that describes each
 * one. ReadValue and WriteValue switch on its kind and recurse for lists and records; the field
 * and record functions reach values inside their owner through the registry. A misfit is reported
 * through the ReadContext and reading goes on, so one pass can report several problems. Object
 * references and bound calls are completed later by callbacks given to Resolve, so the memory
 * being read into must stay in place until those have run.
 */
#include "platform/codecs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace sr {

// The limits are inclusive: 1000000 passes, 1000001 does not. `out` is written only on success.
bool SceneNumber(const Json& j, double& out) {
  // Integers are compared before any conversion: a 64-bit one need not fit a double exactly.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(kMaxSceneNumber)) return false;
    out = static_cast<double>(j.get<uint64_t>());
  } else if (j.is_number_integer()) {
    const int64_t i = j.get<int64_t>();
    if (i > static_cast<int64_t>(kMaxSceneNumber) || i < -static_cast<int64_t>(kMaxSceneNumber)) return false;
    out = static_cast<double>(i);
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    // Written as a negated <= so that NaN, which fails every comparison, is refused too.
    if (!(std::abs(d) <= kMaxSceneNumber)) return false;
    out = d;
  } else {
    return false;
  }
  return true;
}

namespace {

// On failure `out` may already hold the first few numbers, so callers pass a scratch array and
// copy it only on success. Entries past the end of a shorter list keep what the caller put there.
bool ReadFloats(const Json& j, float* out, size_t min, size_t max) {
  if (!j.is_array() || j.size() < min || j.size() > max) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    double v = 0;
    if (!SceneNumber(j[i], v)) return false;
    out[i] = static_cast<float>(v);
  }
  return true;
}

// What a list that ReadFloats refused needed: the shape, or numbers in range.
std::string Needed(const std::string& name, const Json& j, size_t min, size_t max) {
  // A list of the right length holding only numbers can have been refused only for range, so the
  // message adds the limits.
  if (j.is_array() && j.size() >= min && j.size() <= max &&
      std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); }))
    return name + ", each from -1000000 to 1000000";
  return name;
}

void ReadInt(const Json& j, int& out, ReadContext& ctx) {
  // The whole 32-bit range; 5.0 counts as 5, 5.5 is no integer.
  const double v = j.is_number() ? j.get<double>() : 0.5;
  // Anything that is not a number was replaced by 0.5 above, which is not whole and so ends in the
  // last branch.
  const bool whole = std::isfinite(v) && v == std::trunc(v);
  if (whole && j.is_number_integer()) {
    // Unsigned values are compared as unsigned: 18446744073709551615 taken as int64_t would turn
    // into -1 and seem to fit.
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= INT32_MAX
                                             : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
    if (fits) out = static_cast<int>(j.get<int64_t>());
    else ctx.Expected("an integer from -2147483648 to 2147483647");
  } else if (whole) {
    // The range test comes before the cast because converting an out-of-range double to int is
    // undefined.
    if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int>(v);
    else ctx.Expected("an integer from -2147483648 to 2147483647");
  } else {
    ctx.Expected("an integer");
  }
}

void ReadFloat(const Json& j, float& out, ReadContext& ctx) {
  double v = 0;
  if (SceneNumber(j, v)) out = static_cast<float>(v);
  else if (j.is_number()) ctx.Expected("a number from -1000000 to 1000000");
  else ctx.Expected("a number");
}

void ReadVec2(const Json& j, Vec2& out, ReadContext& ctx) {
  const std::string name = "[x, y]";
  double x = 0, y = 0;
  if (j.is_array() && j.size() == 2 && SceneNumber(j[0], x) && SceneNumber(j[1], y))
    out = {static_cast<float>(x), static_cast<float>(y)};
  else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
    ctx.Expected(name + ", each from -1000000 to 1000000");
  else ctx.Expected(name);
}

// Takes a list of three or four numbers, or "#rrggbb" with an optional "aa". Without an alpha,
// both forms give 1, the list form through the preset fourth entry.
void ReadColor(const Json& j, Color& out, ReadContext& ctx, const std::string& name) {
  float v[4] = {1, 1, 1, 1};
  if (ReadFloats(j, v, 3, 4)) {
    out = {v[0], v[1], v[2], v[3]};
    return;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const bool shape = s.size() == 7 || s.size() == 9;
    if (shape && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c));
        })) {
      auto channel = [&](size_t at) {
        // Two hex digits map 0..255 onto 0..1: "#ff8000" gives 255/255 = 1, 128/255 = about 0.502
        // and 0.
        return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
      };
      out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
      return;
    }
  }
  ctx.Expected(name);
}

void ReadCall(const Json& j, Call& out, ReadContext& ctx, const std::string& name) {
  const std::string text = j.is_string() ? j.get<std::string>() : "";
  // The last dot splits path from operation, so object names in the path may contain dots
  // themselves. Both sides must be non-empty.
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
    ctx.Expected(name);
    return;
  }
  // The text is stored at once, and WriteValue writes it back whether or not the target is found
  // later.
  out.text = text;
  const std::string op = text.substr(dot + 1);
  // `op` is captured by value because this function has returned by the time a deferred callback
  // runs; `out` and `ctx` are references and must outlive it.
  ctx.Resolve(text.substr(0, dot), [&out, &ctx, op](Object& o) {
    const Registry& reg = Registry::Instance();
    // The first component in the object's order that has the operation wins; unregistered
    // components are passed over.
    for (const auto& c : o.Components()) {
      const TypeInfo* t = reg.TypeOf(*c);
      if (!t) continue;
      if (const OperationInfo* found = reg.FindOperation(*t, op)) {
        out.target = c.get();
        out.operation = found;
        return;
      }
    }
    ctx.Expected("a component on \"" + o.Path() + "\" with the operation " + op);
  });
}

// Null clears the reference immediately, while a path waits for the object tree. The callback
// keeps `type` by reference and `value` as a raw pointer, so neither may move or die before it
// runs.
void ReadRef(const ValueType& type, void* value, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    type.aim(value, nullptr);
    return;
  }
  if (!j.is_string()) {
    ctx.Expected(ValueName(type) + " (a string) or null");
    return;
  }
  ctx.Resolve(j.get<std::string>(), [&type, value, &ctx](Object& o) {
    if (!type.aim(value, &o))
      ctx.Expected("object \"" + o.Path() + "\" to have a " + TypeNameOf(type.target) + " component");
  });
}

void ReadTemplateRef(const ValueType& type, void* value, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    type.aim(value, nullptr);
    return;
  }
  if (!j.is_string()) {
    ctx.Expected(ValueName(type));
    return;
  }
  // Unlike object references, templates are looked up on the spot, so a template must already be
  // known to the context when a value naming it is read.
  Object* t = ctx.FindTemplate(j.get<std::string>());
  if (!t) {
    ctx.Expected("a known template (no template \"" + j.get<std::string>() + "\")");
    return;
  }
  if (!type.aim(value, t))
    ctx.Expected("template \"" + t->Name() + "\" to have a " + TypeNameOf(type.target) + " component");
}

void ReadList(const ValueType& type, void* value, const Json& j, ReadContext& ctx) {
  if (!j.is_array()) {
    ctx.Expected(ValueName(type));
    return;
  }
  // Sized once before any element is read: element addresses go into deferred callbacks through
  // ReadRef and ReadCall, and growing the list during the loop could leave them dangling.
  type.resize(value, j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.Push(std::to_string(i));
    ReadValue(*type.element, type.at(value, i), j[i], ctx);
    ctx.Pop();
  }
}

}  // namespace

// The casts are unchecked, so `value` must really point at the C++ type that `type` describes.
void ReadValue(const ValueType& type, void* value, const Json& j, ReadContext& ctx) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (j.is_boolean()) *static_cast<bool*>(value) = j.get<bool>();
      else ctx.Expected(ValueName(type));
      return;
    case ValueKind::Int: ReadInt(j, *static_cast<int*>(value), ctx); return;
    case ValueKind::Float: ReadFloat(j, *static_cast<float*>(value), ctx); return;
    case ValueKind::String:
      if (j.is_string()) *static_cast<std::string*>(value) = j.get<std::string>();
      else ctx.Expected(ValueName(type));
      return;
    case ValueKind::Vec2: ReadVec2(j, *static_cast<Vec2*>(value), ctx); return;
    case ValueKind::Vec3: {
      float v[3];
      if (ReadFloats(j, v, 3, 3)) *static_cast<Vec3*>(value) = {v[0], v[1], v[2]};
      else ctx.Expected(Needed(ValueName(type), j, 3, 3));
      return;
    }
    case ValueKind::Quat: {
      float v[3];
      // Rotations are stored in the scene as three Euler angles and converted here; WriteValue
      // converts back with ToEuler.
      if (ReadFloats(j, v, 3, 3)) *static_cast<Quat*>(value) = FromEuler({v[0], v[1], v[2]});
      else ctx.Expected(Needed(ValueName(type), j, 3, 3));
      return;
    }
    case ValueKind::Color: ReadColor(j, *static_cast<Color*>(value), ctx, ValueName(type)); return;
    case ValueKind::Enum:
      // Names must match exactly, case included. A non-string and an unknown name both fall
      // through to the same report.
      if (j.is_string())
        for (const auto& [name, e] : type.enumValues)
          if (j.get<std::string>() == name) {
            type.setEnum(value, e);
            return;
          }
      ctx.Expected(ValueName(type));
      return;
    case ValueKind::Ref: ReadRef(type, value, j, ctx); return;
    case ValueKind::TemplateRef: ReadTemplateRef(type, value, j, ctx); return;
    case ValueKind::Call: ReadCall(j, *static_cast<Call*>(value), ctx, ValueName(type)); return;
    case ValueKind::List: ReadList(type, value, j, ctx); return;
    case ValueKind::Record: {
      const TypeInfo* t = Registry::Instance().Find(type.target);
      if (t) ReadRecord(*t, value, j, ctx);
      else ctx.Expected(std::string("a registered record type (") + type.target.name() + ")");
      return;
    }
  }
}

Json JsonNumbers(std::initializer_list<float> values) {
  Json list = Json::array();
  for (const float v : values) list.push_back(v);
  return list;
}

// The counterpart of ReadValue, giving each kind the JSON shape that reading accepts; colours
// always come out as four numbers, never as a hex string.
Json WriteValue(const ValueType& type, const void* value) {
  switch (type.kind) {
    case ValueKind::Bool: return *static_cast<const bool*>(value);
    case ValueKind::Int: return *static_cast<const int*>(value);
    case ValueKind::Float: return *static_cast<const float*>(value);
    case ValueKind::String: return *static_cast<const std::string*>(value);
    case ValueKind::Vec2: {
      const Vec2& v = *static_cast<const Vec2*>(value);
      return JsonNumbers({v.x, v.y});
    }
    case ValueKind::Vec3: {
      const Vec3& v = *static_cast<const Vec3*>(value);
      return JsonNumbers({v.x, v.y, v.z});
    }
    case ValueKind::Quat: {
      const Vec3 e = ToEuler(*static_cast<const Quat*>(value));
      return JsonNumbers({e.x, e.y, e.z});
    }
    case ValueKind::Color: {
      const Color& c = *static_cast<const Color*>(value);
      return JsonNumbers({c.r, c.g, c.b, c.a});
    }
    case ValueKind::Enum: {
      const int e = type.getEnum(value);
      for (const auto& [name, v] : type.enumValues)
        if (v == e) return name;
      // A number without a registered name is written as null, which ReadValue would report rather
      // than accept.
      return nullptr;
    }
    case ValueKind::Ref:
    case ValueKind::TemplateRef: {
      const std::optional<std::string> text = type.text(value);
      return text ? Json(*text) : Json(nullptr);
    }
    // Only the text is written, so a target or operation changed directly in the Call does not
    // show up here.
    case ValueKind::Call: return static_cast<const Call*>(value)->text;
    case ValueKind::List: {
      Json a = Json::array();
      for (size_t i = 0, n = type.size(value); i < n; ++i)
        a.push_back(WriteValue(*type.element, type.constAt(value, i)));
      return a;
    }
    case ValueKind::Record: {
      const TypeInfo* t = Registry::Instance().Find(type.target);
      return t ? WriteRecord(*t, value) : Json(nullptr);
    }
  }
  return nullptr;
}

void ReadField(const FieldInfo& field, void* owner, const Json& j, ReadContext& ctx) {
  ReadValue(*field.value, field.slot(owner), j, ctx);
}

Json WriteField(const FieldInfo& field, const void* owner) {
  Json out;
  // The value is encoded inside the callback, so no pointer to it is kept once view returns.
  field.view(owner, [&](const void* value) { out = WriteValue(*field.value, value); });
  return out;
}

void ReadRecord(const TypeInfo& t, void* owner, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Expected("a " + t.name + " record (a JSON object)");
    return;
  }
  // Goes by the keys present in the JSON, so fields it leaves out keep the values `owner` already
  // had. An unknown key is reported and the rest are still read.
  for (const auto& [key, value] : j.items()) {
    ctx.Push(key);
    if (const FieldInfo* f = t.FindField(key)) ReadField(*f, owner, value, ctx);
    else ctx.Expected("a field of " + t.name + " (there is no field \"" + key + "\")");
    ctx.Pop();
  }
  // Checks wait until every key is read, so a rule may compare several fields whatever their order
  // in the file. They also cover fields the JSON left out, but may run before deferred references
  // are resolved.
  for (const FieldInfo& f : t.fields) {
    if (!f.check) continue;
    if (const std::string expected = f.check(owner); !expected.empty()) {
      // The loop above has already popped its keys, so the field name is pushed again to make the
      // report point at the field and not the whole record.
      ctx.Push(f.name);
      ctx.Expected(expected);
      ctx.Pop();
    }
  }
}

// Writes every registered field, those still at their defaults included.
Json WriteRecord(const TypeInfo& t, const void* owner) {
  Json out = Json::object();
  for (const FieldInfo& f : t.fields) out[f.name] = WriteField(f, owner);
  return out;
}

}  // namespace sr
