#include "platform/registry.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace sr {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
  for (const OperationInfo& o : operations)
    if (o.name == op) return &o;
  return nullptr;
}

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::Add(TypeInfo info) {
  for (const auto& t : types_) {
    if (t->type == info.type)
      throw std::logic_error("type \"" + info.name + "\" registered twice (also as \"" + t->name + "\")");
    const bool component = info.cast || t->cast;
    if (component && t->name == info.name)
      throw std::logic_error("component name \"" + info.name + "\" registered twice");
  }
  types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
  return *types_.back();
}

const TypeInfo* Registry::Find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  for (const auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

const TypeInfo* Registry::TypeOf(const Component& c) const {
  return Find(std::type_index(typeid(c)));
}

std::vector<const TypeInfo*> Registry::Lineage(const TypeInfo& t) const {
  std::vector<const TypeInfo*> out;
  auto visit = [&](auto& self, const TypeInfo& type) -> void {
    if (std::find(out.begin(), out.end(), &type) != out.end()) return;
    for (std::type_index b : type.bases)
      if (const TypeInfo* base = Find(b)) self(self, *base);
    out.push_back(&type);
  };
  visit(visit, t);
  return out;
}

std::vector<const FieldInfo*> Registry::AllFields(const TypeInfo& t) const {
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* type : Lineage(t))
    for (const FieldInfo& f : type->fields) out.push_back(&f);
  return out;
}

std::vector<const FieldInfo*> Registry::AllState(const TypeInfo& t) const {
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* type : Lineage(t))
    for (const FieldInfo& f : type->state) out.push_back(&f);
  return out;
}

// The nearest declaration wins: `t` first, then its bases.
const OperationInfo* Registry::FindOperation(const TypeInfo& t, std::string_view op) const {
  const std::vector<const TypeInfo*> lineage = Lineage(t);
  for (auto type = lineage.rbegin(); type != lineage.rend(); ++type)
    if (const OperationInfo* found = (*type)->FindOperation(op)) return found;
  return nullptr;
}

std::vector<const TypeInfo*> Registry::Components() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_)
    if (t->make) out.push_back(t.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

std::vector<const TypeInfo*> Registry::Records() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_)
    if (!t->cast) out.push_back(t.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

// ------------------------------------------------------------------ codecs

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
    if (!(std::abs(d) <= kMaxSceneNumber)) return false;
    out = d;
  } else {
    return false;
  }
  return true;
}

namespace {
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
  if (j.is_array() && j.size() >= min && j.size() <= max &&
      std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); }))
    return name + ", each from -1000000 to 1000000";
  return name;
}
}  // namespace

void Codec<Vec3>::Read(const Json& j, Vec3& out, ReadContext& ctx) {
  float v[3];
  if (ReadFloats(j, v, 3, 3)) out = {v[0], v[1], v[2]};
  else ctx.Expected(Needed(Name(), j, 3, 3));
}

void Codec<Quat>::Read(const Json& j, Quat& out, ReadContext& ctx) {
  float v[3];
  if (ReadFloats(j, v, 3, 3)) out = FromEuler({v[0], v[1], v[2]});
  else ctx.Expected(Needed(Name(), j, 3, 3));
}

Json Codec<Quat>::Write(const Quat& q) {
  const Vec3 e = ToEuler(q);
  return Json::array({e.x, e.y, e.z});
}

void Codec<Color>::Read(const Json& j, Color& out, ReadContext& ctx) {
  float v[4] = {1, 1, 1, 1};
  if (ReadFloats(j, v, 3, 4)) {
    out = {v[0], v[1], v[2], v[3]};
    return;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const bool shape = s.size() == 7 || s.size() == 9;
    if (shape && s[0] == '#' &&
        std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      auto channel = [&](size_t at) {
        return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
      };
      out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
      return;
    }
  }
  ctx.Expected(Name());
}

void Codec<Call>::Read(const Json& j, Call& out, ReadContext& ctx) {
  const std::string text = j.is_string() ? j.get<std::string>() : "";
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
    ctx.Expected(Name());
    return;
  }
  out.text = text;
  const std::string op = text.substr(dot + 1);
  ctx.Resolve(text.substr(0, dot), [&out, &ctx, op](Object& o) {
    const Registry& reg = Registry::Instance();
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

const TypeInfo* RecordOrReport(std::type_index type, ReadContext* ctx) {
  const TypeInfo* t = Registry::Instance().Find(type);
  if (!t && ctx) ctx->Expected(std::string("a registered record type (") + type.name() + ")");
  return t;
}

void ReadRecord(const TypeInfo& t, void* owner, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Expected("a " + t.name + " record (a JSON object)");
    return;
  }
  for (const auto& [key, value] : j.items()) {
    ctx.Push(key);
    if (const FieldInfo* f = t.FindField(key)) f->read(owner, value, ctx);
    else ctx.Expected("a field of " + t.name + " (there is no field \"" + key + "\")");
    ctx.Pop();
  }
  for (const FieldInfo& f : t.fields) {
    if (!f.check) continue;
    if (const std::string expected = f.check(owner); !expected.empty()) {
      ctx.Push(f.name);
      ctx.Expected(expected);
      ctx.Pop();
    }
  }
}

Json WriteRecord(const TypeInfo& t, const void* owner) {
  Json out = Json::object();
  for (const FieldInfo& f : t.fields) out[f.name] = f.write(owner);
  return out;
}

}  // namespace sr
