#pragma once
// A JSON value: null, a boolean, a number, a string, a list or an object,
// with a strict reader and a writer. Objects keep their keys sorted, so
// every document the program writes has one form; numbers keep whether they
// were written as integers (non-negative ones apart) or not.
//
//   Json doc = ParseJson(text);                  // throws JsonError
//   if (doc.contains("objects") && doc["objects"].is_array()) ...
//   Json out;  out["time"] = 1.5;  out["list"].push_back(2);
//   std::string text = out.dump(2);              // {"list": [2], "time": 1.5} over lines
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sr {

// A text that is not JSON: what was wrong and where ("line 3, column 7: ...").
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Json {
 public:
  enum class Kind : std::uint8_t { Null, Discarded, Bool, Int, Unsigned, Float, String, Array, Object };
  using ArrayValue = std::vector<Json>;
  using ObjectValue = std::map<std::string, Json, std::less<>>;

  Json() noexcept {}
  Json(std::nullptr_t) noexcept {}
  Json(bool b) noexcept : kind_(Kind::Bool) { v_.b = b; }
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Json(T i)
  noexcept {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      v_.i = i;
    } else {
      kind_ = Kind::Unsigned;
      v_.u = i;
    }
  }
  Json(double d) noexcept : kind_(Kind::Float) { v_.d = d; }
  Json(float f) noexcept : Json(static_cast<double>(f)) {}
  Json(const char* s) : Json(std::string(s)) {}
  Json(std::string_view s) : Json(std::string(s)) {}
  Json(const std::string& s) : Json(std::string(s)) {}
  Json(std::string&& s);
  Json(const Json& other);
  Json(Json&& other) noexcept : kind_(other.kind_), v_(other.v_) { other.kind_ = Kind::Null; }
  Json& operator=(Json other) noexcept {
    Swap(other);
    return *this;
  }
  ~Json() { Release(); }

  static Json array() { return Json(Kind::Array); }
  static Json object() { return Json(Kind::Object); }
  // What ParseJsonOrDiscarded gives for a text that is not JSON.
  static Json discarded() { return Json(Kind::Discarded); }

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_discarded() const { return kind_ == Kind::Discarded; }
  bool is_boolean() const { return kind_ == Kind::Bool; }
  bool is_number() const { return kind_ == Kind::Int || kind_ == Kind::Unsigned || kind_ == Kind::Float; }
  bool is_number_integer() const { return kind_ == Kind::Int || kind_ == Kind::Unsigned; }
  bool is_number_unsigned() const { return kind_ == Kind::Unsigned; }
  bool is_number_float() const { return kind_ == Kind::Float; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }
  bool is_structured() const { return is_array() || is_object(); }

  // The value as T (bool, an integer or floating type, std::string); a
  // number converts between its kinds. Throws JsonError for another kind.
  template <class T>
  T get() const {
    if constexpr (std::is_same_v<T, bool>) {
      if (kind_ != Kind::Bool) WrongKind("a boolean");
      return v_.b;
    } else if constexpr (std::is_arithmetic_v<T>) {
      switch (kind_) {
        case Kind::Int: return static_cast<T>(v_.i);
        case Kind::Unsigned: return static_cast<T>(v_.u);
        case Kind::Float: return static_cast<T>(v_.d);
        default: WrongKind("a number");
      }
    } else if constexpr (std::is_same_v<T, Json>) {
      return *this;
    } else {
      static_assert(std::is_same_v<T, std::string>, "Json::get<T>: bool, a number or std::string");
      return String();
    }
  }
  // The string held; throws JsonError for another kind.
  const std::string& String() const;

  // Lists and objects: the number of elements; null 0, any other value 1.
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  // Objects. The writable [] makes a null value an empty object and adds
  // the key (as null) if it is missing; the read-only one gives null for a
  // missing key or a value that is no object.
  Json& operator[](std::string_view key);
  const Json& operator[](std::string_view key) const;
  Json& operator[](const char* key) { return (*this)[std::string_view(key)]; }
  const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  bool contains(std::string_view key) const;
  // Removes the key from an object; the number of values removed (0 or 1).
  std::size_t erase(std::string_view key);
  // The value at `key` as T, or `fallback` where it is missing or of another kind.
  template <class T>
  T value(std::string_view key, const T& fallback) const {
    const Json& at = (*this)[key];
    if constexpr (std::is_same_v<T, bool>) return at.is_boolean() ? at.v_.b : fallback;
    else if constexpr (std::is_arithmetic_v<T>) return at.is_number() ? at.get<T>() : fallback;
    else if constexpr (std::is_same_v<T, Json>) return at.is_null() && !contains(key) ? fallback : at;
    else return at.is_string() ? at.String() : fallback;
  }
  // The key/value pairs of an object in key order (none for other values).
  const ObjectValue& items() const;
  ObjectValue& items();

  // Lists. The writable [] makes a null value a list and extends it up to `i`.
  Json& operator[](std::size_t i);
  const Json& operator[](std::size_t i) const;
  Json& operator[](int i) { return (*this)[static_cast<std::size_t>(i)]; }
  const Json& operator[](int i) const { return (*this)[static_cast<std::size_t>(i)]; }
  // Appends to a list (a null value becomes one).
  void push_back(Json v);
  Json& emplace_back();
  // The elements of a list (none for other values).
  Json* begin();
  Json* end();
  const Json* begin() const;
  const Json* end() const;

  // The text: on one line with indent < 0, else one value a line, nested
  // values indented by `indent` more spaces.
  std::string dump(int indent = -1) const;

  // Numbers are equal by value whatever their kinds.
  friend bool operator==(const Json& a, const Json& b);

 private:
  explicit Json(Kind kind);
  void Release() noexcept;
  void Swap(Json& other) noexcept;
  [[noreturn]] void WrongKind(const char* expected) const;
  void Write(std::string& out, int indent, int depth) const;

  Kind kind_ = Kind::Null;
  union Value {
    bool b;
    std::int64_t i;
    std::uint64_t u;
    double d;
    std::string* s;
    ArrayValue* a;
    ObjectValue* o;
  } v_{};
};

// Reads a whole text as one JSON value (RFC 8259, strictly: no comments,
// no trailing commas, nothing after the value, no NaN or Infinity, no
// number beyond the double range; a UTF-8 byte order mark is skipped).
// Throws JsonError saying what is wrong, at which line and column. A number
// with a fraction or an exponent reads as the double nearest to it, as
// strtod would read it, without strtod and the long double arithmetic it
// brings along.
Json ParseJson(std::string_view text);
// The same, but Json::discarded() instead of throwing.
Json ParseJsonOrDiscarded(std::string_view text);

// For test failure messages: the compact text.
void PrintTo(const Json& j, std::ostream* out);

}  // namespace sr
