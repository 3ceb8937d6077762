#pragma once
// Scene JSON for registered fields: reads a value from JSON, writes it back,
// and reports what was expected where a value does not fit. Works from the
// value descriptions of platform/registry.h alone, so components never
// compile any of this; the scene loader, the state dump and the programs
// include it.
//
//   ReadField(*type->FindField("shelves"), &rack, json, ctx);  // reports through ctx
//   Json saved = WriteField(*field, &rack);
//   Codec<Vec3>::Read(json["position"], position, ctx);         // a typed value
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/registry.h"

namespace sr {

// A JSON list of numbers.
Json JsonNumbers(std::initializer_list<float> values);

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

// Every number (not integer) a scene gives lies within +-kMaxSceneNumber: no
// position, size, time or speed of a shop comes near it, and the arithmetic
// done on such values, their conversions to int included, stays far inside
// the float and int ranges. Integers take the whole 32-bit range (money,
// prices); counts of things made at once keep a bound of their own
// (kMaxSceneCount, platform/registry.h).
inline constexpr double kMaxSceneNumber = 1e6;
// The number j holds, if it is one within +-kMaxSceneNumber.
bool SceneNumber(const Json& j, double& out);

// `value` points at a C++ value of the type `type` describes. A value that
// does not fit is reported through ctx and leaves `value` as it was (a list
// keeps the elements that did fit).
void ReadValue(const ValueType& type, void* value, const Json& j, ReadContext& ctx);
Json WriteValue(const ValueType& type, const void* value);

// A field of `owner`, an object of the type that registered the field.
void ReadField(const FieldInfo& field, void* owner, const Json& j, ReadContext& ctx);
Json WriteField(const FieldInfo& field, const void* owner);

// Records: plain structs registered with SR_RECORD. Reading checks the
// fields' rules once they are read.
void ReadRecord(const TypeInfo& t, void* owner, const Json& j, ReadContext& ctx);
Json WriteRecord(const TypeInfo& t, const void* owner);

// The same for a value whose C++ type is known here.
template <class T>
struct Codec {
  static std::string Name() { return ValueName(ValueTypeOf<T>()); }
  static void Read(const Json& j, T& out, ReadContext& ctx) { ReadValue(ValueTypeOf<T>(), &out, j, ctx); }
  static Json Write(const T& v) { return WriteValue(ValueTypeOf<T>(), &v); }
};

}  // namespace sr
