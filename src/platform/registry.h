#pragma once
// Component types as data: each component registers, once and next to its
// own code, its class name, the fields a scene sets, its public run-time
// state and the operations a button may call. The scene loader, the
// --set overrides and the state dump all work from this table; adding a
// component never means editing a central switch.
//
//   // rack.cpp
//   SR_COMPONENT(Rack) {
//     type.Field("colorRack", &Rack::colorRack)
//         .Field("shelves", &Rack::shelves)           // list of Shelf records
//         .State("Level", &Rack::Level)               // data member ...
//         .State("EmptySpaces", [](const Rack& r) { return r.EmptySpaces(); })  // ... or getter
//         .Operation("BuyUpgrade", &Rack::BuyUpgrade);
//   }
//   SR_RECORD(Shelf) { type.Field("shelfObj", &Shelf::shelfObj); }
//
// Field value types and their JSON: bool, int (integer), float (number),
// std::string, Vec3 ([x, y, z]), Quat (Euler degrees [x, y, z]), Color
// ([r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb[aa]"), enums with an
// EnumNames<E> specialisation (their names as strings), Ref<Object> and
// Ref<C> for a component type C (a path from the scene root, or inside a
// template relative to the template's root; the component of type C on that
// object; null for none), TemplateRef<C> (a template's name), Call ("Object/
// Path.Operation"), std::vector of any of these (arrays), and registered
// records (objects with their own fields).
//
// Rule: register in a .cpp that is linked whole (the game and engine
// libraries are); the registrar is a static initialiser.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace sr {

using Json = nlohmann::json;

// What a codec needs from the loader: where it is in the file, a way to
// report what was expected there, and deferred resolution of references
// (objects are looked up once the whole tree exists).
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // Reports a problem at the current JSON path, phrased as what was expected.
  virtual void Expected(const std::string& what) = 0;
  virtual void Push(const std::string& key) = 0;
  virtual void Pop() = 0;
  // Calls `use` with the object at `path` after the tree is built, with the
  // JSON path of this moment restored; reports a missing object itself.
  virtual void Resolve(const std::string& path, std::function<void(Object&)> use) = 0;
  virtual Object* FindTemplate(const std::string& name) = 0;
};

// --------------------------------------------------------------- type table

struct FieldInfo {
  std::string name;
  std::string typeName;  // as known at registration (other types may register later)
  std::function<void(void* owner, const Json& value, ReadContext& ctx)> read;  // null for state
  std::function<Json(const void* owner)> write;
  std::function<std::string()> describe;  // the value type's name, asked now
  // For fields with a rule: what was expected when the value breaks it, ""
  // when it holds. The loader asks once the fields are read, whether the
  // file set the field or left its default.
  std::function<std::string(const void* owner)> check;

  // For messages and documentation ("an integer", "a list of a Shelf record").
  std::string TypeName() const { return describe ? describe() : typeName; }
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;  // null for records
  std::function<void*(Component&)> cast;           // Component& -> this type, or null
  std::vector<FieldInfo> fields;
  std::vector<FieldInfo> state;
  std::vector<OperationInfo> operations;
  std::vector<std::type_index> bases;  // registered base types whose fields count too

  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view op) const;
};

class Registry {
 public:
  static Registry& Instance();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered type of a live component (its most derived registered type).
  const TypeInfo* TypeOf(const Component& c) const;
  // `t` and its registered bases, each once, farthest base first and `t`
  // last: the one walk every lookup over inherited members goes through.
  std::vector<const TypeInfo*> Lineage(const TypeInfo& t) const;
  // Own fields after those of registered bases.
  std::vector<const FieldInfo*> AllFields(const TypeInfo& t) const;
  std::vector<const FieldInfo*> AllState(const TypeInfo& t) const;
  const OperationInfo* FindOperation(const TypeInfo& t, std::string_view op) const;
  std::vector<const TypeInfo*> Components() const;
  std::vector<const TypeInfo*> Records() const;  // registered records, by name

  // Throws std::logic_error for a type registered twice, or for a component
  // whose class name another registered type already has (scene files name
  // components, so a second one would silently shadow the first). Records
  // may share a name: nested ones (Owner::rack) are only reached by type.
  TypeInfo& Add(TypeInfo info);

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
};

template <class T>
std::string TypeNameOf() {
  if constexpr (std::is_same_v<T, Component>) return "component";
  if (const TypeInfo* t = Registry::Instance().Find(std::type_index(typeid(T)))) return t->name;
  return typeid(T).name();
}

// ------------------------------------------------------------------ codecs

template <class E>
struct EnumNames;  // specialise: static constexpr std::pair<const char*, E> values[] = {...};

template <class T, class = void>
struct Codec;

// Class types with a codec of their own; every other class is a record.
template <class T> struct HasOwnCodec : std::false_type {};
template <class T> struct HasOwnCodec<Ref<T>> : std::true_type {};
template <class T> struct HasOwnCodec<std::vector<T>> : std::true_type {};
template <> struct HasOwnCodec<std::string> : std::true_type {};
template <> struct HasOwnCodec<Vec3> : std::true_type {};
template <> struct HasOwnCodec<Quat> : std::true_type {};
template <> struct HasOwnCodec<Color> : std::true_type {};
template <class T> class TemplateRef;
template <class T> struct HasOwnCodec<TemplateRef<T>> : std::true_type {};
struct Call;
template <> struct HasOwnCodec<Call> : std::true_type {};

template <>
struct Codec<bool> {
  static std::string Name() { return "true or false"; }
  static void Read(const Json& j, bool& out, ReadContext& ctx) {
    if (j.is_boolean()) out = j.get<bool>();
    else ctx.Expected(Name());
  }
  static Json Write(bool v) { return v; }
};

// Every number a scene gives lies within +-kMaxSceneNumber: no position,
// size, time, speed, count or price of a shop comes near it, and the
// arithmetic done on such values stays far inside the float and int ranges.
inline constexpr double kMaxSceneNumber = 1e6;
// The number j holds, if it is one within +-kMaxSceneNumber.
bool SceneNumber(const Json& j, double& out);

template <>
struct Codec<int> {
  static std::string Name() { return "an integer"; }
  static void Read(const Json& j, int& out, ReadContext& ctx) {
    double v = 0;
    const bool number = SceneNumber(j, v);
    if (number && v == std::trunc(v)) out = static_cast<int>(v);
    else if (j.is_number() && (!number || v == std::trunc(v))) ctx.Expected("an integer from -1000000 to 1000000");
    else ctx.Expected(Name());
  }
  static Json Write(int v) { return v; }
};

template <>
struct Codec<float> {
  static std::string Name() { return "a number"; }
  static void Read(const Json& j, float& out, ReadContext& ctx) {
    double v = 0;
    if (SceneNumber(j, v)) out = static_cast<float>(v);
    else if (j.is_number()) ctx.Expected("a number from -1000000 to 1000000");
    else ctx.Expected(Name());
  }
  static Json Write(float v) { return v; }
};

template <>
struct Codec<std::string> {
  static std::string Name() { return "a string"; }
  static void Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (j.is_string()) out = j.get<std::string>();
    else ctx.Expected(Name());
  }
  static Json Write(const std::string& v) { return v; }
};

template <>
struct Codec<Vec3> {
  static std::string Name() { return "[x, y, z]"; }
  static void Read(const Json& j, Vec3& out, ReadContext& ctx);
  static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<Quat> {
  static std::string Name() { return "Euler degrees [x, y, z]"; }
  static void Read(const Json& j, Quat& out, ReadContext& ctx);
  static Json Write(const Quat& q);
};

template <>
struct Codec<Color> {
  static std::string Name() { return "a colour [r, g, b(, a)] or \"#rrggbb(aa)\""; }
  static void Read(const Json& j, Color& out, ReadContext& ctx);
  static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Name() {
    std::string s = "one of";
    for (const auto& [name, value] : EnumNames<E>::values) s += std::string(" \"") + name + "\"";
    return s;
  }
  static void Read(const Json& j, E& out, ReadContext& ctx) {
    if (j.is_string())
      for (const auto& [name, value] : EnumNames<E>::values)
        if (j.get<std::string>() == name) {
          out = value;
          return;
        }
    ctx.Expected(Name());
  }
  static Json Write(E v) {
    for (const auto& [name, value] : EnumNames<E>::values)
      if (value == v) return name;
    return nullptr;
  }
};

template <class T>
struct Codec<Ref<T>> {
  static std::string Name() {
    if constexpr (std::is_same_v<T, Object>) return "an object path";
    else return "the path of an object with a " + TypeNameOf<T>();
  }
  static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) {
      ctx.Expected(Name() + " (a string) or null");
      return;
    }
    ctx.Resolve(j.get<std::string>(), [&out, &ctx](Object& o) {
      (void)ctx;  // unused when any object will do
      if constexpr (std::is_same_v<T, Object>) {
        out = &o;
      } else if (T* c = o.Get<T>()) {
        out = c;
      } else {
        ctx.Expected("object \"" + o.Path() + "\" to have a " + TypeNameOf<T>() + " component");
      }
    });
  }
  static Json Write(const Ref<T>& r) {
    if (!r) return nullptr;
    if constexpr (std::is_same_v<T, Object>) return r->Path();
    else return r->GetObject().Path();
  }
};

// A template named in the scene; Get() is the component of type T on the
// template's root (Root() for the object itself).
template <class T = Object>
class TemplateRef {
 public:
  Object* Root() const { return root_.Get(); }
  T* Get() const {
    if constexpr (std::is_same_v<T, Object>) return root_.Get();
    else return component_.Get();
  }
  explicit operator bool() const { return root_.Get() != nullptr; }
  const std::string& Name() const { return name_; }

  void Set(Object* root) {
    root_ = root;
    name_ = root ? root->Name() : "";
    if constexpr (!std::is_same_v<T, Object>) component_ = root ? root->Get<T>() : nullptr;
  }

 private:
  Ref<Object> root_;
  Ref<T> component_;
  std::string name_;
};

template <class T>
struct Codec<TemplateRef<T>> {
  static std::string Name() {
    if constexpr (std::is_same_v<T, Object>) return "a template name";
    else return "the name of a template with a " + TypeNameOf<T>();
  }
  static void Read(const Json& j, TemplateRef<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.Set(nullptr);
      return;
    }
    if (!j.is_string()) {
      ctx.Expected(Name());
      return;
    }
    Object* t = ctx.FindTemplate(j.get<std::string>());
    if (!t) {
      ctx.Expected("a known template (no template \"" + j.get<std::string>() + "\")");
      return;
    }
    if constexpr (!std::is_same_v<T, Object>) {
      if (!t->Get<T>()) {
        ctx.Expected("template \"" + t->Name() + "\" to have a " + TypeNameOf<T>() + " component");
        return;
      }
    }
    out.Set(t);
  }
  static Json Write(const TemplateRef<T>& r) {
    return r.Root() ? Json(r.Name()) : Json(nullptr);
  }
};

// A component operation bound in the scene ("Shop/UpgradeHeroSpeed.BuyUpgrade").
struct Call {
  Ref<Component> target;
  const OperationInfo* operation = nullptr;
  std::string text;
  // Runs the operation if its component still exists.
  void operator()() const {
    if (Component* c = target.Get(); c && operation) operation->invoke(*c);
  }
};

template <>
struct Codec<Call> {
  static std::string Name() { return "\"Object/Path.Operation\""; }
  static void Read(const Json& j, Call& out, ReadContext& ctx);
  static Json Write(const Call& c) { return c.text; }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string Name() { return "a list of " + Codec<T>::Name(); }
  static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) {
      ctx.Expected(Name());
      return;
    }
    out.clear();
    out.resize(j.size());  // sized once: deferred references keep element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.Push(std::to_string(i));
      Codec<T>::Read(j[i], out[i], ctx);
      ctx.Pop();
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(Codec<T>::Write(e));
    return a;
  }
};

// Records: plain structs registered with SR_RECORD.
void ReadRecord(const TypeInfo& t, void* owner, const Json& j, ReadContext& ctx);
Json WriteRecord(const TypeInfo& t, const void* owner);
const TypeInfo* RecordOrReport(std::type_index type, ReadContext* ctx);

template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !HasOwnCodec<T>::value &&
                                 !std::is_base_of_v<Component, T>>> {
  static std::string Name() { return "a " + TypeNameOf<T>() + " record"; }
  static void Read(const Json& j, T& out, ReadContext& ctx) {
    if (const TypeInfo* t = RecordOrReport(typeid(T), &ctx)) ReadRecord(*t, &out, j, ctx);
  }
  static Json Write(const T& v) {
    const TypeInfo* t = RecordOrReport(typeid(T), nullptr);
    return t ? WriteRecord(*t, &v) : Json(nullptr);
  }
};

// --------------------------------------------------------------- builders

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& Field(const char* name, M T::*member) {
    info_.fields.push_back(FieldInfo{
        name, Codec<M>::Name(),
        [member](void* o, const Json& j, ReadContext& ctx) {
          Codec<M>::Read(j, static_cast<T*>(o)->*member, ctx);
        },
        [member](const void* o) { return Json(Codec<M>::Write(static_cast<const T*>(o)->*member)); },
        [] { return Codec<M>::Name(); }});
    return *this;
  }

  // A field with a rule: `valid(value)` must hold once the scene is read,
  // else the loader reports `expected` at the field.
  //   .Field("waitingTime", &BuyRack::waitingTime, [](float t) { return t > 0; }, "a number above 0")
  template <class M, class Valid>
  TypeBuilder& Field(const char* name, M T::*member, Valid valid, const char* expected) {
    Field(name, member);
    info_.fields.back().check = [member, valid, text = std::string(expected)](const void* o) {
      return valid(static_cast<const T*>(o)->*member) ? std::string() : text;
    };
    return *this;
  }

  // A rule on the field just added that reads more of the component than
  // the field (a price for every level up to maxLevel): `rule` returns what
  // was expected at that field, "" when the rule holds.
  //   .Field("money", &UpgradeTrack::money).Rule(&UpgradeTrack::CheckPrices)
  TypeBuilder& Rule(std::string (*rule)(const T&)) {
    info_.fields.back().check = [rule](const void* o) { return rule(*static_cast<const T*>(o)); };
    return *this;
  }

  template <class M>
  TypeBuilder& State(const char* name, M T::*member) {
    info_.state.push_back(FieldInfo{name, Codec<M>::Name(), nullptr,
                                    [member](const void* o) {
                                      return Json(Codec<M>::Write(static_cast<const T*>(o)->*member));
                                    },
                                    [] { return Codec<M>::Name(); }});
    return *this;
  }
  template <class Getter, class = std::enable_if_t<std::is_invocable_v<Getter, const T&>>>
  TypeBuilder& State(const char* name, Getter getter) {
    using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    info_.state.push_back(FieldInfo{name, Codec<V>::Name(), nullptr,
                                    [getter](const void* o) {
                                      return Json(Codec<V>::Write(getter(*static_cast<const T*>(o))));
                                    },
                                    [] { return Codec<V>::Name(); }});
    return *this;
  }

  TypeBuilder& Operation(const char* name, void (T::*op)()) {
    info_.operations.push_back(
        OperationInfo{name, [op](Component& c) { (static_cast<T&>(c).*op)(); }});
    return *this;
  }

  // Fields, state and operations of a registered base class count for T too.
  template <class Base>
  TypeBuilder& Extends() {
    static_assert(std::is_base_of_v<Base, T>);
    info_.bases.emplace_back(typeid(Base));
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
bool RegisterComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo info;
  info.name = name;
  info.type = typeid(T);
  if constexpr (!std::is_abstract_v<T>) info.make = [] { return std::make_unique<T>(); };
  info.cast = [](Component& c) -> void* { return dynamic_cast<T*>(&c); };
  TypeInfo& added = Registry::Instance().Add(std::move(info));
  TypeBuilder<T> builder(added);
  describe(builder);
  return true;
}

template <class T>
bool RegisterRecord(const char* name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo info;
  info.name = name;
  info.type = typeid(T);
  TypeInfo& added = Registry::Instance().Add(std::move(info));
  TypeBuilder<T> builder(added);
  describe(builder);
  return true;
}

}  // namespace sr

#define SR_REGISTRY_CONCAT_(a, b) a##b
#define SR_REGISTRY_CONCAT(a, b) SR_REGISTRY_CONCAT_(a, b)

// SR_COMPONENT(Type) { type.Field(...)...; }  — at namespace scope, in Type's .cpp.
#define SR_COMPONENT(Type)                                                             \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type);  \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Type) =        \
      ::sr::RegisterComponent<Type>(#Type, &SR_REGISTRY_CONCAT(SrDescribe_, Type));    \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type)

// SR_COMPONENT_AS(Type, Name): the same for a type whose C++ name is not a
// plain identifier; Name is the class name used in scene files.
#define SR_COMPONENT_AS(Type, Name)                                                    \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type);  \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Name) =        \
      ::sr::RegisterComponent<Type>(#Name, &SR_REGISTRY_CONCAT(SrDescribe_, Name));    \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type)

// SR_RECORD_AS(Outer::inner, inner) for nested records.
#define SR_RECORD_AS(Type, Name)                                                       \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type);  \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Name) =        \
      ::sr::RegisterRecord<Type>(#Name, &SR_REGISTRY_CONCAT(SrDescribe_, Name));       \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type)

// SR_RECORD(Type) { type.Field(...); }  — a plain struct used as a field value.
#define SR_RECORD(Type)                                                                \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type);  \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Type) =        \
      ::sr::RegisterRecord<Type>(#Type, &SR_REGISTRY_CONCAT(SrDescribe_, Type));       \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type)
