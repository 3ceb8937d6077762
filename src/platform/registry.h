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
// std::string, Vec2 ([x, y]), Vec3 ([x, y, z]), Quat (Euler degrees [x, y, z]), Color
// ([r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb[aa]"), enums with an
// EnumNames<E> specialisation (their names as strings), Ref<Object> and
// Ref<C> for a component type C (a path from the scene root, or inside a
// template relative to the template's root; the component of type C on that
// object; null for none), TemplateRef<C> (a template's name), Call ("Object/
// Path.Operation"), std::vector of any of these (arrays), and registered
// records (objects with their own fields).
//
// A field's value type is described as data (ValueType); reading and
// writing JSON and the messages about it live in platform/codecs.h, which
// only the scene loader, the state dump and the programs include: game code
// never sees the JSON library.
//
// Rule: register in a .cpp that is linked whole (the game and engine
// libraries are); the registrar is a static initialiser.
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace sr {

// Integer fields take the whole int range. A count of things the game makes
// at once (the boxes a truck brings, a customer's order, the banknotes a box
// pays) keeps a bound: 2^31 of them would exhaust any machine.
inline constexpr int kMaxSceneCount = 1000000;
inline bool SceneCount(int n) { return n >= -kMaxSceneCount && n <= kMaxSceneCount; }
inline constexpr const char* kSceneCountExpected = "a count from -1000000 to 1000000";

struct ValueType;

// --------------------------------------------------------------- type table

// A function with a few bytes of bound data (a member pointer, a function
// pointer, a capture-free lambda): what the type table stores instead of
// std::function, whose copies, type erasure and type names would be made
// once for every registered field. Anything bound must be trivially
// copyable and fit in kBytes.
template <class Signature>
class Bound;
template <class R, class... Args>
class Bound<R(Args...)> {
 public:
  static constexpr size_t kBytes = 2 * sizeof(void*) + sizeof(const char*);

  Bound() = default;
  Bound(std::nullptr_t) {}  // implicit, as for std::function
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, const F&, Args...> &&
                                              !std::is_same_v<std::decay_t<F>, Bound>>>
  Bound(F f) : call_(&Call<F>) {
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "bind member or function pointers, or lambdas capturing only those");
    static_assert(sizeof(F) <= kBytes && alignof(F) <= alignof(void*), "too much bound data");
    ::new (static_cast<void*>(data_)) F(f);
  }

  R operator()(Args... args) const { return call_(data_, std::forward<Args>(args)...); }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  template <class F>
  static R Call(const unsigned char* data, Args... args) {
    return (*std::launder(reinterpret_cast<const F*>(data)))(std::forward<Args>(args)...);
  }
  R (*call_)(const unsigned char*, Args...) = nullptr;
  alignas(void*) unsigned char data_[kBytes] = {};
};

// What a field's view is handed: the caller's function, by reference, for
// the length of the call (no copy, and no std::function made for it).
class ValueUse {
 public:
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const void*> &&
                                              !std::is_same_v<std::decay_t<F>, ValueUse>>>
  ValueUse(F&& f)  // implicit, as for std::function
      : function_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* function, const void* value) {
          (*static_cast<std::remove_reference_t<F>*>(function))(value);
        }) {}

  void operator()(const void* value) const { call_(function_, value); }

 private:
  void* function_;
  void (*call_)(void* function, const void* value);
};

struct FieldInfo {
  std::string name;
  const ValueType* value = nullptr;  // what the field holds
  // The value inside its owner, to read into; null for state.
  Bound<void*(void* owner)> slot;
  // Calls `use` with the value as it is now (a member, or a getter's result).
  Bound<void(const void* owner, const ValueUse& use)> view;
  // For fields with a rule: what was expected when the value breaks it, ""
  // when it holds. The loader asks once the fields are read, whether the
  // file set the field or left its default.
  Bound<std::string(const void* owner)> check;
  // Left out of the state dump while it holds nothing (false, 0, an empty
  // list or text, no reference): a member only some scenes use, so that
  // the dumps of the others read as before it existed.
  bool omittedWhileEmpty = false;

  // For messages and documentation ("an integer", "a list of a Shelf record"),
  // asked when needed: the types a field names may register after it.
  std::string TypeName() const;
};

struct OperationInfo {
  std::string name;
  Bound<void(Component&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*make)() = nullptr;  // null for records
  void* (*cast)(Component&) = nullptr;             // Component& -> this type, or null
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

// The registered name of a type: "component" for Component itself, the
// mangled C++ name for a type nobody registered.
std::string TypeNameOf(std::type_index type);
template <class T>
std::string TypeNameOf() {
  return TypeNameOf(std::type_index(typeid(T)));
}

// ------------------------------------------------------------- value types

template <class E>
struct EnumNames;  // specialise: static constexpr std::pair<const char*, E> values[] = {...};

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

// Field value types, as data. Values are reached through void pointers to
// the C++ value; the accessors a kind needs are set, the others left empty.
enum class ValueKind {
  Bool,         // bool
  Int,          // int
  Float,        // float
  String,       // std::string
  Vec2,         // [x, y]
  Vec3,         // [x, y, z]
  Quat,         // Euler degrees [x, y, z]
  Color,        // [r, g, b(, a)] or "#rrggbb(aa)"
  Enum,         // a name of `enumValues`
  Ref,          // Ref<Object> or Ref<C>: an object path
  TemplateRef,  // TemplateRef<T>: a template's name
  Call,         // "Object/Path.Operation"
  List,         // std::vector of `element`
  Record,       // a registered record of type `target`
};

struct ValueType {
  ValueKind kind = ValueKind::Bool;
  // Ref and TemplateRef: Object, or the component type aimed at. Record: the record type.
  std::type_index target = typeid(Object);

  // Enum: names in declaration order with their values.
  std::vector<std::pair<std::string, int>> enumValues;
  int (*getEnum)(const void* value) = nullptr;
  void (*setEnum)(void* value, int) = nullptr;

  // Ref and TemplateRef: aim at `o` (null clears); false, and nothing
  // changed, when `o` lacks the target component.
  bool (*aim)(void* value, Object* o) = nullptr;
  // Ref: the path of the object aimed at; TemplateRef: the template's name;
  // nothing when null.
  std::optional<std::string> (*text)(const void* value) = nullptr;

  // List.
  const ValueType* element = nullptr;
  size_t (*size)(const void* list) = nullptr;
  void (*resize)(void* list, size_t n) = nullptr;  // n default elements, the old ones gone
  void* (*at)(void* list, size_t i) = nullptr;
  const void* (*constAt)(const void* list, size_t i) = nullptr;
};

// The name a value type goes by in messages ("an integer", "a list of a
// Shelf record").
std::string ValueName(const ValueType& type);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsTemplateRef : std::false_type {};
template <class T>
struct IsTemplateRef<TemplateRef<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {
  using Element = T;
};

template <class T>
const ValueType& ValueTypeOf();

template <class T>
ValueType MakeValueType() {
  ValueType t;
  if constexpr (std::is_same_v<T, bool>) t.kind = ValueKind::Bool;
  else if constexpr (std::is_same_v<T, int>) t.kind = ValueKind::Int;
  else if constexpr (std::is_same_v<T, float>) t.kind = ValueKind::Float;
  else if constexpr (std::is_same_v<T, std::string>) t.kind = ValueKind::String;
  else if constexpr (std::is_same_v<T, Vec2>) t.kind = ValueKind::Vec2;
  else if constexpr (std::is_same_v<T, Vec3>) t.kind = ValueKind::Vec3;
  else if constexpr (std::is_same_v<T, Quat>) t.kind = ValueKind::Quat;
  else if constexpr (std::is_same_v<T, Color>) t.kind = ValueKind::Color;
  else if constexpr (std::is_same_v<T, Call>) t.kind = ValueKind::Call;
  else if constexpr (std::is_enum_v<T>) {
    t.kind = ValueKind::Enum;
    for (const auto& [name, value] : EnumNames<T>::values)
      t.enumValues.emplace_back(name, static_cast<int>(value));
    t.getEnum = [](const void* v) { return static_cast<int>(*static_cast<const T*>(v)); };
    t.setEnum = [](void* v, int e) { *static_cast<T*>(v) = static_cast<T>(e); };
  } else if constexpr (IsRef<T>::value) {
    using U = typename IsRef<T>::Target;
    t.kind = ValueKind::Ref;
    t.target = typeid(U);
    t.aim = [](void* v, Object* o) {
      T& ref = *static_cast<T*>(v);
      if constexpr (std::is_same_v<U, Object>) {
        ref = o;
      } else if (!o) {
        ref = nullptr;
      } else if (U* c = o->Get<U>()) {
        ref = c;
      } else {
        return false;
      }
      return true;
    };
    t.text = [](const void* v) -> std::optional<std::string> {
      const T& ref = *static_cast<const T*>(v);
      if (!ref) return std::nullopt;
      if constexpr (std::is_same_v<U, Object>) return ref->Path();
      else return ref->GetObject().Path();
    };
  } else if constexpr (IsTemplateRef<T>::value) {
    using U = typename IsTemplateRef<T>::Target;
    t.kind = ValueKind::TemplateRef;
    t.target = typeid(U);
    t.aim = [](void* v, Object* root) {
      if constexpr (!std::is_same_v<U, Object>)
        if (root && !root->Get<U>()) return false;
      static_cast<T*>(v)->Set(root);
      return true;
    };
    t.text = [](const void* v) -> std::optional<std::string> {
      const T& ref = *static_cast<const T*>(v);
      if (!ref.Root()) return std::nullopt;
      return ref.Name();
    };
  } else if constexpr (IsList<T>::value) {
    using E = typename IsList<T>::Element;
    static_assert(!std::is_same_v<E, bool>, "a list of true/false needs addressable elements");
    t.kind = ValueKind::List;
    t.element = &ValueTypeOf<E>();
    t.size = [](const void* l) { return static_cast<const T*>(l)->size(); };
    // Sized once: deferred references keep element addresses. A new list
    // assigned, not resized, so that moving elements is never compiled.
    t.resize = [](void* l, size_t n) { *static_cast<T*>(l) = T(n); };
    t.at = [](void* l, size_t i) -> void* { return &(*static_cast<T*>(l))[i]; };
    t.constAt = [](const void* l, size_t i) -> const void* { return &(*static_cast<const T*>(l))[i]; };
  } else {
    static_assert(std::is_class_v<T> && !std::is_base_of_v<Component, T>,
                  "field values are the types listed at the top of registry.h, or registered records");
    t.kind = ValueKind::Record;
    t.target = typeid(T);
  }
  return t;
}

// One description per C++ type, made on first use.
template <class T>
const ValueType& ValueTypeOf() {
  static const ValueType type = MakeValueType<T>();
  return type;
}

// --------------------------------------------------------------- builders

using FieldView = void(const void* owner, const ValueUse& use);

// Out of line, so that each registered member costs the program one call.
FieldInfo& AddMember(std::vector<FieldInfo>& list, const char* name, const ValueType& value,
                     const Bound<void*(void* owner)>& slot, const Bound<FieldView>& view);
void AddOperation(std::vector<OperationInfo>& list, const char* name, const Bound<void(Component&)>& invoke);
// A data member `offset` bytes into its owner, as field (read and written)
// or as state (only written): the same two small functions serve every
// such member of every type, so a registered member costs one call.
FieldInfo& AddDataMember(std::vector<FieldInfo>& list, const char* name, const ValueType& value,
                         std::ptrdiff_t offset, bool field);

// The byte offset that a pointer to a data member holds (the Itanium C++
// ABI of g++ and clang, WebAssembly's included: members of classes
// without virtual bases).
template <class T, class M>
std::ptrdiff_t MemberOffset(M T::*member) {
  static_assert(sizeof(member) == sizeof(std::ptrdiff_t));
  std::ptrdiff_t offset;
  std::memcpy(&offset, &member, sizeof offset);
  return offset;
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& Field(const char* name, M T::*member) {
    last_ = &AddDataMember(info_.fields, name, ValueTypeOf<M>(), MemberOffset(member), true);
    return *this;
  }

  // A field with a rule: `valid(value)` must hold once the scene is read,
  // else the loader reports `expected` at the field.
  //   .Field("waitingTime", &BuyRack::waitingTime, [](float t) { return t > 0; }, "a number above 0")
  //   .Field("spawnCount", &Car::spawnCount, SceneCount, kSceneCountExpected)
  template <class M, class Valid>
  TypeBuilder& Field(const char* name, M T::*member, Valid valid, const char* expected) {
    Field(name, member);
    info_.fields.back().check = [member, valid, expected](const void* o) {
      return valid(static_cast<const T*>(o)->*member) ? std::string() : std::string(expected);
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
    last_ = &AddDataMember(info_.state, name, ValueTypeOf<M>(), MemberOffset(member), false);
    return *this;
  }
  template <class Getter, class = std::enable_if_t<std::is_invocable_v<Getter, const T&>>>
  TypeBuilder& State(const char* name, Getter getter) {
    using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    last_ = &AddMember(info_.state, name, ValueTypeOf<V>(), nullptr,
                       [getter](const void* o, const ValueUse& use) {
                         const V value = getter(*static_cast<const T*>(o));
                         use(&value);
                       });
    return *this;
  }

  // The field or state just added is left out of the state dump while it
  // holds nothing (FieldInfo::omittedWhileEmpty).
  //   .State("ColorBox3", &PlayerStackBox::ColorBox3).OmittedWhileEmpty()
  TypeBuilder& OmittedWhileEmpty() {
    if (last_) last_->omittedWhileEmpty = true;
    return *this;
  }

  TypeBuilder& Operation(const char* name, void (T::*op)()) {
    AddOperation(info_.operations, name, [op](Component& c) { (static_cast<T&>(c).*op)(); });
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
  FieldInfo* last_ = nullptr;  // the member added last; valid until the next one
};

// Out of line: adds a type to Registry::Instance() (which throws as Add does).
TypeInfo& AddType(const char* name, std::type_index type, std::unique_ptr<Component> (*make)(),
                  void* (*cast)(Component&));

template <class T>
bool RegisterComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
  std::unique_ptr<Component> (*make)() = nullptr;
  if constexpr (!std::is_abstract_v<T>)
    make = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  TypeBuilder<T> builder(
      AddType(name, typeid(T), make, [](Component& c) -> void* { return dynamic_cast<T*>(&c); }));
  describe(builder);
  return true;
}

template <class T>
bool RegisterRecord(const char* name, void (*describe)(TypeBuilder<T>&)) {
  TypeBuilder<T> builder(AddType(name, typeid(T), nullptr, nullptr));
  describe(builder);
  return true;
}

}  // namespace sr

#define SR_REGISTRY_CONCAT_(a, b) a##b
#define SR_REGISTRY_CONCAT(a, b) SR_REGISTRY_CONCAT_(a, b)

// SR_COMPONENT(Type) { type.Field(...)...; }  — at namespace scope, in Type's .cpp.
#define SR_COMPONENT(Type)                                                                                  \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type);                        \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(                                                    \
      sr_registered_, Type) = ::sr::RegisterComponent<Type>(#Type, &SR_REGISTRY_CONCAT(SrDescribe_, Type)); \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type)

// SR_COMPONENT_AS(Type, Name): the same for a type whose C++ name is not a
// plain identifier; Name is the class name used in scene files.
#define SR_COMPONENT_AS(Type, Name)                                                                         \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type);                        \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(                                                    \
      sr_registered_, Name) = ::sr::RegisterComponent<Type>(#Name, &SR_REGISTRY_CONCAT(SrDescribe_, Name)); \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type)

// SR_RECORD_AS(Outer::inner, inner) for nested records.
#define SR_RECORD_AS(Type, Name)                                                                            \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type);                        \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Name) = ::sr::RegisterRecord<Type>( \
      #Name, &SR_REGISTRY_CONCAT(SrDescribe_, Name));                                                       \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Name)(::sr::TypeBuilder<Type> & type)

// SR_RECORD(Type) { type.Field(...); }  — a plain struct used as a field value.
#define SR_RECORD(Type)                                                                                     \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type);                        \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Type) = ::sr::RegisterRecord<Type>( \
      #Type, &SR_REGISTRY_CONCAT(SrDescribe_, Type));                                                       \
  static void SR_REGISTRY_CONCAT(SrDescribe_, Type)(::sr::TypeBuilder<Type> & type)
