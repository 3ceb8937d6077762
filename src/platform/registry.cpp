/*
 * Keeps the table of registered types, which grows as registrars run and is searched linearly by
 * name or by C++ type. Base types are stored only as type ids and resolved through Lineage at each
 * lookup, so a base may register after the types that extend it. Field, state and operation
 * queries build on that walk, and value names are composed from the same table on request.
 */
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

// The returned reference points into `list`, so adding another member may invalidate it.
FieldInfo& AddMember(std::vector<FieldInfo>& list, const char* name, const ValueType& value,
                     const Bound<void*(void* owner)>& slot, const Bound<FieldView>& view) {
  return list.emplace_back(FieldInfo{name, &value, slot, view, nullptr});
}

FieldInfo& AddDataMember(std::vector<FieldInfo>& list, const char* name, const ValueType& value,
                         std::ptrdiff_t offset, bool field) {
  // Capturing just the offset keeps the lambda trivially copyable and small enough for Bound.
  const Bound<void*(void* owner)> slot = [offset](void* o) -> void* {
    return static_cast<char*>(o) + offset;
  };
  const Bound<FieldView> view = [offset](const void* o, const ValueUse& use) {
    use(static_cast<const char*>(o) + offset);
  };
  // State gets an empty slot, so it can be viewed but not written through the table.
  return AddMember(list, name, value, field ? slot : nullptr, view);
}

void AddOperation(std::vector<OperationInfo>& list, const char* name, const Bound<void(Component&)>& invoke) {
  list.push_back(OperationInfo{name, invoke});
}

TypeInfo& AddType(const char* name, std::type_index type, std::unique_ptr<Component> (*make)(),
                  void* (*cast)(Component&)) {
  TypeInfo info;
  info.name = name;
  info.type = type;
  info.make = make;
  info.cast = cast;
  return Registry::Instance().Add(std::move(info));
}

// Built on first use, so registrars in other .cpp files can call it during static initialisation,
// whatever order they run in.
Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::Add(TypeInfo info) {
  for (const auto& t : types_) {
    if (t->type == info.type)
      throw std::logic_error("type \"" + info.name + "\" registered twice (also as \"" + t->name + "\")");
    // Only records have a null cast, so two records may share a name, while a component clashes
    // with a component or a record.
    const bool component = info.cast || t->cast;
    if (component && t->name == info.name)
      throw std::logic_error("component name \"" + info.name + "\" registered twice");
  }
  // Each entry has its own allocation, so references and pointers to it stay valid when types_
  // grows.
  types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
  return *types_.back();
}

// When records share a name, the one registered first is returned.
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

// Matches the exact dynamic type, so an unregistered subclass gives null even if its base is
// registered.
const TypeInfo* Registry::TypeOf(const Component& c) const { return Find(std::type_index(typeid(c))); }

std::vector<const TypeInfo*> Registry::Lineage(const TypeInfo& t) const {
  std::vector<const TypeInfo*> out;
  // Bases are pushed before the type itself, and a type already listed is skipped. If C extends A
  // and B, which both extend R, the result is R, A, B, C. Unregistered bases are left out.
  auto visit = [&](auto& self, const TypeInfo& type) -> void {
    if (std::find(out.begin(), out.end(), &type) != out.end()) return;
    for (std::type_index b : type.bases)
      if (const TypeInfo* base = Find(b)) self(self, *base);
    out.push_back(&type);
  };
  visit(visit, t);
  return out;
}

// The pointers lead into the types' own vectors, so they hold only while no more fields are added.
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
  // Lineage puts `t` last, so walking backwards lets a derived operation hide a base's one of the
  // same name.
  for (auto type = lineage.rbegin(); type != lineage.rend(); ++type)
    if (const OperationInfo* found = (*type)->FindOperation(op)) return found;
  return nullptr;
}

std::vector<const TypeInfo*> Registry::Components() const {
  std::vector<const TypeInfo*> out;
  // Abstract components have no make function and are left out here, as records are.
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

// ------------------------------------------------------------- value types

std::string FieldInfo::TypeName() const { return value ? ValueName(*value) : std::string(); }

std::string TypeNameOf(std::type_index type) {
  // Tested before the table, so a reference to any component gets this general name.
  if (type == std::type_index(typeid(Component))) return "component";
  if (const TypeInfo* t = Registry::Instance().Find(type)) return t->name;
  return type.name();
}

std::string ValueName(const ValueType& type) {
  const bool object = type.target == std::type_index(typeid(Object));
  switch (type.kind) {
    case ValueKind::Bool: return "true or false";
    case ValueKind::Int: return "an integer";
    case ValueKind::Float: return "a number";
    case ValueKind::String: return "a string";
    case ValueKind::Vec2: return "[x, y]";
    case ValueKind::Vec3: return "[x, y, z]";
    case ValueKind::Quat: return "Euler degrees [x, y, z]";
    case ValueKind::Color: return "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"";
    case ValueKind::Enum: {
      std::string s = "one of";
      for (const auto& [name, value] : type.enumValues) s += " \"" + name + "\"";
      return s;
    }
    case ValueKind::Ref:
      return object ? "an object path" : "the path of an object with a " + TypeNameOf(type.target);
    case ValueKind::TemplateRef:
      return object ? "a template name" : "the name of a template with a " + TypeNameOf(type.target);
    case ValueKind::Call: return "\"Object/Path.Operation\"";
    // Recurses into the element, so a list of lists of int reads "a list of a list of an integer".
    case ValueKind::List: return "a list of " + ValueName(*type.element);
    case ValueKind::Record: return "a " + TypeNameOf(type.target) + " record";
  }
  return "";
}

}  // namespace sr
