/*
 * Holds a JSON value as a kind and a payload, writes it as text and parses text back. Strings,
 * lists and objects are heap storage owned by one value, so the kind must match the payload
 * whenever either changes. dump runs the recursive Write, which hands numbers to WriteInteger or
 * WriteDouble and text to WriteString. ParseJson runs a Reader, whose Value chooses by the first
 * character and recurses through Object and List; errors leave as a JsonError with line and
 * column. Both directions share Utf8Length, so a written string is one the reader accepts.
 */
#include "platform/json.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <utility>

namespace sr {

// ---- The value ----

Json::Json(Kind kind) : kind_(kind) {
  // Only lists and objects get storage here; a string's is allocated by the std::string
  // constructor below.
  if (kind == Kind::Array) v_.a = new ArrayValue();
  else if (kind == Kind::Object) v_.o = new ObjectValue();
}

Json::Json(std::string&& s) : kind_(Kind::String) { v_.s = new std::string(std::move(s)); }

// Copies the payload as it stands, which is enough for scalars, then puts a deep copy in place of
// a copied pointer, so that no two values own the same storage.
Json::Json(const Json& other) : kind_(other.kind_), v_(other.v_) {
  if (kind_ == Kind::String) v_.s = new std::string(*other.v_.s);
  else if (kind_ == Kind::Array) v_.a = new ArrayValue(*other.v_.a);
  else if (kind_ == Kind::Object) v_.o = new ObjectValue(*other.v_.o);
}

void Json::Release() noexcept {
  if (kind_ == Kind::String) delete v_.s;
  else if (kind_ == Kind::Array) delete v_.a;
  else if (kind_ == Kind::Object) delete v_.o;
  // With the kind back at Null a second call finds nothing to free.
  kind_ = Kind::Null;
}

void Json::Swap(Json& other) noexcept {
  // Kind and payload must change places together, as the kind decides which member of v_ is read
  // and deleted.
  std::swap(kind_, other.kind_);
  std::swap(v_, other.v_);
}

void Json::WrongKind(const char* expected) const {
  throw JsonError(std::string("JSON value is not ") + expected);
}

const std::string& Json::String() const {
  if (kind_ != Kind::String) WrongKind("a string");
  return *v_.s;
}

// Null counts as empty and a scalar as one element.
std::size_t Json::size() const {
  switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Array: return v_.a->size();
    case Kind::Object: return v_.o->size();
    default: return 1;
  }
}

namespace {
// What const lookups return on a miss: a reference to one shared null, so a chain such as
// j["a"]["b"] runs through absent keys without throwing or adding anything.
const Json kNull;
const Json::ObjectValue kNoItems;
}  // namespace

// Unlike the const form this one changes the document: null becomes an object and an absent key is
// added with a null value, even if the caller only looks. Other kinds throw.
Json& Json::operator[](std::string_view key) {
  if (kind_ == Kind::Null) *this = object();
  if (kind_ != Kind::Object) WrongKind("an object");
  auto it = v_.o->find(key);
  if (it == v_.o->end()) it = v_.o->emplace(std::string(key), Json()).first;
  return it->second;
}

const Json& Json::operator[](std::string_view key) const {
  if (kind_ != Kind::Object) return kNull;
  const auto it = v_.o->find(key);
  return it == v_.o->end() ? kNull : it->second;
}

bool Json::contains(std::string_view key) const {
  return kind_ == Kind::Object && v_.o->find(key) != v_.o->end();
}

std::size_t Json::erase(std::string_view key) {
  if (kind_ != Kind::Object) return 0;
  const auto it = v_.o->find(key);
  if (it == v_.o->end()) return 0;
  v_.o->erase(it);
  return 1;
}

const Json::ObjectValue& Json::items() const { return kind_ == Kind::Object ? *v_.o : kNoItems; }

Json::ObjectValue& Json::items() {
  if (kind_ != Kind::Object) WrongKind("an object");
  return *v_.o;
}

Json& Json::operator[](std::size_t i) {
  if (kind_ == Kind::Null) *this = array();
  if (kind_ != Kind::Array) WrongKind("a list");
  // Fills the gap with nulls: index 2 on an empty list leaves three elements. Growing may move the
  // elements, so references taken earlier must not be used afterwards.
  if (i >= v_.a->size()) v_.a->resize(i + 1);
  return (*v_.a)[i];
}

const Json& Json::operator[](std::size_t i) const {
  return kind_ == Kind::Array && i < v_.a->size() ? (*v_.a)[i] : kNull;
}

// The parameter is a value of its own before the list grows, so pushing a copy of one of the
// list's own elements works even if growth moves them.
void Json::push_back(Json v) { emplace_back() = std::move(v); }

Json& Json::emplace_back() {
  if (kind_ == Kind::Null) *this = array();
  if (kind_ != Kind::Array) WrongKind("a list");
  return v_.a->emplace_back();
}

// Other kinds give two null pointers, so a range-for over them runs zero times; that includes
// objects, whose entries are reached through items().
Json* Json::begin() { return kind_ == Kind::Array ? v_.a->data() : nullptr; }
Json* Json::end() { return kind_ == Kind::Array ? v_.a->data() + v_.a->size() : nullptr; }
const Json* Json::begin() const { return kind_ == Kind::Array ? v_.a->data() : nullptr; }
const Json* Json::end() const { return kind_ == Kind::Array ? v_.a->data() + v_.a->size() : nullptr; }

bool operator==(const Json& a, const Json& b) {
  using K = Json::Kind;
  // Numbers of different kinds compare by value. With a float on either side both are compared as
  // doubles, so an integer beyond 2^53 can equal a float it only rounds to.
  if (a.is_number() && b.is_number() && a.kind_ != b.kind_) {
    if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
    // An integer and an unsigned one: equal only if the integer is not negative.
    const Json& i = a.kind_ == K::Int ? a : b;
    const Json& u = a.kind_ == K::Int ? b : a;
    return i.v_.i >= 0 && static_cast<std::uint64_t>(i.v_.i) == u.v_.u;
  }
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case K::Null: return true;
    // A discarded value equals nothing, not even another discarded one.
    case K::Discarded: return false;
    case K::Bool: return a.v_.b == b.v_.b;
    case K::Int: return a.v_.i == b.v_.i;
    case K::Unsigned: return a.v_.u == b.v_.u;
    case K::Float: return a.v_.d == b.v_.d;
    case K::String: return *a.v_.s == *b.v_.s;
    case K::Array: return *a.v_.a == *b.v_.a;
    case K::Object: return *a.v_.o == *b.v_.o;
  }
  return false;
}

// ---- Writing ----

namespace {

// The shortest digits that read back as the same double, by Florian
// Loitsch's Grisu2 (MIT licence, Copyright (c) 2009 Florian Loitsch), in
// the form and with the choices of nlohmann::json's serializer (MIT licence,
// Copyright (c) 2013-2022 Niels Lohmann), so that documents read the same as
// they always have: "1.0", "0.05", "1e+20", "1.5e-05", "-0.0".
namespace grisu {

struct DiyFp {  // f * 2^e
  std::uint64_t f = 0;
  int e = 0;
};

// Needs equal exponents and x.f >= y.f; a smaller x.f would wrap around.
DiyFp Sub(DiyFp x, DiyFp y) { return {x.f - y.f, x.e}; }

// The upper 64 bits of the 128-bit product, from four 32-bit partial products. The lower half only
// rounds the result, which is thus off by at most half a unit in the last place, and the 64 bits
// dropped return as +64 in the exponent.
DiyFp Mul(DiyFp x, DiyFp y) {
  const std::uint64_t u_lo = x.f & 0xFFFFFFFFu, u_hi = x.f >> 32u;
  const std::uint64_t v_lo = y.f & 0xFFFFFFFFu, v_hi = y.f >> 32u;
  const std::uint64_t p0 = u_lo * v_lo, p1 = u_lo * v_hi, p2 = u_hi * v_lo, p3 = u_hi * v_hi;
  std::uint64_t q = (p0 >> 32u) + (p1 & 0xFFFFFFFFu) + (p2 & 0xFFFFFFFFu);
  q += std::uint64_t{1} << 31u;  // round, ties up
  return {p3 + (p2 >> 32u) + (p1 >> 32u) + (q >> 32u), x.e + y.e + 64};
}

// x.f must not be 0, or the loop never ends; WriteDouble deals with zero before calling Grisu2.
DiyFp Normalize(DiyFp x) {
  while ((x.f >> 63u) == 0) {
    x.f <<= 1u;
    x.e--;
  }
  return x;
}

struct CachedPower {  // f * 2^e ~= 10^k
  std::uint64_t f;
  int e;
  int k;
};

// Chooses the power of ten that brings a normalized number with binary exponent e to an exponent
// in -60..-32, the range DigitGen needs for its 32-bit whole part.
CachedPower CachedPowerFor(int e) {
  static constexpr CachedPower kPowers[79] = {
      {0xAB70FE17C79AC6CA, -1060, -300}, {0xFF77B1FCBEBCDC4F, -1034, -292}, {0xBE5691EF416BD60C, -1007, -284},
      {0x8DD01FAD907FFC3C, -980, -276},  {0xD3515C2831559A83, -954, -268},  {0x9D71AC8FADA6C9B5, -927, -260},
      {0xEA9C227723EE8BCB, -901, -252},  {0xAECC49914078536D, -874, -244},  {0x823C12795DB6CE57, -847, -236},
      {0xC21094364DFB5637, -821, -228},  {0x9096EA6F3848984F, -794, -220},  {0xD77485CB25823AC7, -768, -212},
      {0xA086CFCD97BF97F4, -741, -204},  {0xEF340A98172AACE5, -715, -196},  {0xB23867FB2A35B28E, -688, -188},
      {0x84C8D4DFD2C63F3B, -661, -180},  {0xC5DD44271AD3CDBA, -635, -172},  {0x936B9FCEBB25C996, -608, -164},
      {0xDBAC6C247D62A584, -582, -156},  {0xA3AB66580D5FDAF6, -555, -148},  {0xF3E2F893DEC3F126, -529, -140},
      {0xB5B5ADA8AAFF80B8, -502, -132},  {0x87625F056C7C4A8B, -475, -124},  {0xC9BCFF6034C13053, -449, -116},
      {0x964E858C91BA2655, -422, -108},  {0xDFF9772470297EBD, -396, -100},  {0xA6DFBD9FB8E5B88F, -369, -92},
      {0xF8A95FCF88747D94, -343, -84},   {0xB94470938FA89BCF, -316, -76},   {0x8A08F0F8BF0F156B, -289, -68},
      {0xCDB02555653131B6, -263, -60},   {0x993FE2C6D07B7FAC, -236, -52},   {0xE45C10C42A2B3B06, -210, -44},
      {0xAA242499697392D3, -183, -36},   {0xFD87B5F28300CA0E, -157, -28},   {0xBCE5086492111AEB, -130, -20},
      {0x8CBCCC096F5088CC, -103, -12},   {0xD1B71758E219652C, -77, -4},     {0x9C40000000000000, -50, 4},
      {0xE8D4A51000000000, -24, 12},     {0xAD78EBC5AC620000, 3, 20},       {0x813F3978F8940984, 30, 28},
      {0xC097CE7BC90715B3, 56, 36},      {0x8F7E32CE7BEA5C70, 83, 44},      {0xD5D238A4ABE98068, 109, 52},
      {0x9F4F2726179A2245, 136, 60},     {0xED63A231D4C4FB27, 162, 68},     {0xB0DE65388CC8ADA8, 189, 76},
      {0x83C7088E1AAB65DB, 216, 84},     {0xC45D1DF942711D9A, 242, 92},     {0x924D692CA61BE758, 269, 100},
      {0xDA01EE641A708DEA, 295, 108},    {0xA26DA3999AEF774A, 322, 116},    {0xF209787BB47D6B85, 348, 124},
      {0xB454E4A179DD1877, 375, 132},    {0x865B86925B9BC5C2, 402, 140},    {0xC83553C5C8965D3D, 428, 148},
      {0x952AB45CFA97A0B3, 455, 156},    {0xDE469FBD99A05FE3, 481, 164},    {0xA59BC234DB398C25, 508, 172},
      {0xF6C69A72A3989F5C, 534, 180},    {0xB7DCBF5354E9BECE, 561, 188},    {0x88FCF317F22241E2, 588, 196},
      {0xCC20CE9BD35C78A5, 614, 204},    {0x98165AF37B2153DF, 641, 212},    {0xE2A0B5DC971F303A, 667, 220},
      {0xA8D9D1535CE3B396, 694, 228},    {0xFB9B7CD9A4A7443C, 720, 236},    {0xBB764C4CA7A44410, 747, 244},
      {0x8BAB8EEFB6409C1A, 774, 252},    {0xD01FEF10A657842C, 800, 260},    {0x9B10A4E5E9913129, 827, 268},
      {0xE7109BFBA19C0C9D, 853, 276},    {0xAC2820D9623BF429, 880, 284},    {0x80444B5E7AA7CF85, 907, 292},
      {0xBF21E44003ACDD2D, 933, 300},    {0x8E679C2F5E44FF8F, 960, 308},    {0xD433179D9C8CB841, 986, 316},
      {0x9E19DB92B4E31BA9, 1013, 324},
  };
  constexpr int kAlpha = -60;
  const int f = kAlpha - e - 1;
  // 78913 / 2^18 approximates log10(2); the index then rounds up to a table entry, which lie eight
  // powers apart. For the value 1.0, e is -63: f = 2, k = 0 + 1, index (300 + 1 + 7) / 8 = 38, the
  // entry for 10^4 with exponent -50, and the product's exponent is -63 - 50 + 64 = -49.
  const int k = (f * 78913) / (1 << 18) + static_cast<int>(f > 0);
  return kPowers[(300 + k + 7) / 8];
}

// Returns how many decimal digits n has and sets pow10 to the place of the first: 10000 gives 5
// and 10000. k < 10 is tested first because 10^10 does not fit in 32 bits.
int LargestPow10(std::uint32_t n, std::uint32_t& pow10) {
  int k = 1;
  pow10 = 1;
  while (k < 10 && n >= pow10 * 10) {
    pow10 *= 10;
    ++k;
  }
  return k;
}

// The digits produced so far are those of the upper bound and may lie above the value. Each pass
// lowers the last digit by one, worth ten_k, as long as the result stays inside the interval
// (delta) and comes nearer to the value (dist).
void Round(char* buf, int len, std::uint64_t dist, std::uint64_t delta, std::uint64_t rest,
           std::uint64_t ten_k) {
  while (rest < dist && delta - rest >= ten_k && (rest + ten_k < dist || dist - rest > rest + ten_k - dist)) {
    buf[len - 1]--;
    rest += ten_k;
  }
}

// Writes the digits of m_plus from the left and stops once the part left out is no more than
// delta, the interval's width: the digits so far, with zeros after them, then lie inside the
// interval. decimal_exponent makes up for whole digits not written and for fraction digits that
// were.
void DigitGen(char* buffer, int& length, int& decimal_exponent, DiyFp m_minus, DiyFp w, DiyFp m_plus) {
  std::uint64_t delta = Sub(m_plus, m_minus).f;
  std::uint64_t dist = Sub(m_plus, w).f;
  // Splits the number at its binary point: one.f stands for 1, p1 is the whole part and p2 the
  // fraction. With an exponent of -60 or above p2 stays below 2^60, so the multiplications by 10
  // further down fit in 64 bits.
  const DiyFp one{std::uint64_t{1} << -m_plus.e, m_plus.e};
  auto p1 = static_cast<std::uint32_t>(m_plus.f >> -one.e);
  std::uint64_t p2 = m_plus.f & (one.f - 1);
  std::uint32_t pow10 = 0;
  int n = LargestPow10(p1, pow10);
  while (n > 0) {
    const std::uint32_t d = p1 / pow10;
    p1 %= pow10;
    buffer[length++] = static_cast<char>('0' + d);
    n--;
    const std::uint64_t rest = (std::uint64_t{p1} << -one.e) + p2;
    if (rest <= delta) {
      // For 1.0 the scaled bound is a little over 10000: after the first digit n is 4, the rest is
      // within delta, and -4 + 4 = 0 gives 1 * 10^0.
      decimal_exponent += n;
      Round(buffer, length, dist, delta, rest, std::uint64_t{pow10} << -one.e);
      return;
    }
    pow10 /= 10;
  }
  int m = 0;
  for (;;) {
    p2 *= 10;
    buffer[length++] = static_cast<char>('0' + (p2 >> -one.e));
    p2 &= one.f - 1;
    m++;
    // The fraction has been scaled by ten, so the width and the distance must follow to stay
    // comparable with it.
    delta *= 10;
    dist *= 10;
    if (p2 <= delta) break;
  }
  decimal_exponent -= m;
  Round(buffer, length, dist, delta, p2, one.f);
}

// Digits of a finite positive double into buf: buf * 10^decimal_exponent.
void Grisu2(char* buf, int& len, int& decimal_exponent, double value) {
  constexpr int kPrecision = 53, kBias = 1075, kMinExp = 1 - kBias;
  constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << (kPrecision - 1);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t e = bits >> (kPrecision - 1), f = bits & (kHiddenBit - 1);
  // A biased exponent of 0 marks a subnormal, which has no hidden bit and shares the exponent of
  // the smallest normal numbers.
  const DiyFp v = e == 0 ? DiyFp{f, kMinExp} : DiyFp{f + kHiddenBit, static_cast<int>(e) - kBias};
  // Just below a power of two the doubles lie twice as close, so the midpoint to the lower
  // neighbour is nearer as well. At e == 1 the neighbour is a subnormal at the same spacing, hence
  // e > 1.
  const bool lower_boundary_is_closer = f == 0 && e > 1;
  // The bounds are the midpoints to the neighbouring doubles: a decimal strictly between them
  // reads back as this value.
  const DiyFp m_plus = Normalize({2 * v.f + 1, v.e - 1});
  DiyFp m_minus = lower_boundary_is_closer ? DiyFp{4 * v.f - 1, v.e - 2} : DiyFp{2 * v.f - 1, v.e - 1};
  // Brought to m_plus's exponent, because DigitGen subtracts the two.
  m_minus = {m_minus.f << (m_minus.e - m_plus.e), m_plus.e};
  const CachedPower cached = CachedPowerFor(m_plus.e);
  const DiyFp c{cached.f, cached.e};
  const DiyFp w = Mul(Normalize(v), c), w_minus = Mul(m_minus, c), w_plus = Mul(m_plus, c);
  decimal_exponent = -cached.k;
  // The products are rounded, so both bounds are drawn in by one unit; what is left lies within
  // the true interval.
  DigitGen(buf, len, decimal_exponent, {w_minus.f + 1, w_minus.e}, w, {w_plus.f - 1, w_plus.e});
}

}  // namespace grisu

void WriteDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    // JSON has no NaN or infinity, so these come back as null and not as a number.
    out += "null";
    return;
  }
  // signbit also catches -0.0, for which value < 0 is false.
  if (std::signbit(value)) {
    value = -value;
    out += '-';
  }
  if (value == 0) {
    out += "0.0";
    return;
  }
  char buf[40];
  int k = 0, decimal_exponent = 0;
  grisu::Grisu2(buf, k, decimal_exponent, value);
  // Fixed-point from 1e-4 up to 1e15, else d.ddde+XX.
  constexpr int kMinExp = -4, kMaxExp = 15;
  // n is where the decimal point falls, counted from the first digit. 123.45 has digits 12345 and
  // exponent -2, so n = 3; 0.05 has 5 and -2, so n = -1 and one zero follows "0."; 1.5e-05 has 15
  // and -6, so n = -4, which is no longer above kMinExp, and the exponent written is n - 1 = -5.
  const int n = k + decimal_exponent;
  const std::string_view digits(buf, static_cast<std::size_t>(k));
  if (k <= n && n <= kMaxExp) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
    // Without ".0" the reader would take a whole double for an integer.
    out += ".0";
  } else if (0 < n && n <= kMaxExp) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (kMinExp < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    int e = n - 1;
    out += e < 0 ? '-' : '+';
    e = std::abs(e);
    // At least two exponent digits are written: 5 gives "05", 308 gives "308".
    if (e >= 100) out += static_cast<char>('0' + e / 100);
    out += static_cast<char>('0' + e / 10 % 10);
    out += static_cast<char>('0' + e % 10);
  }
}

// Digits come lowest first, so the buffer is filled from its end; 24 bytes hold the 20 digits of
// 2^64 - 1 and a sign. The do loop runs once for 0, so that it is written as "0".
void WriteInteger(std::string& out, std::uint64_t u, bool negative) {
  char buf[24];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) *--p = '-';
  out.append(p, buf + sizeof buf);
}

// The length of the well-formed UTF-8 sequence at `at` in `s` (lead byte
// >= 0x80), or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  // Past the end a byte reads as 0, which none of the ranges below accepts, so a sequence cut off
  // by the end gives 0.
  auto byte = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  const unsigned c = byte(0);
  auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return byte(i) >= lo && byte(i) <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // After 0xE0 a byte below 0xA0 would be an overlong form of something under U+0800; after 0xED
    // a byte above 0x9F would be a surrogate.
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return cont(1, lo, hi) && cont(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // After 0xF0 a byte below 0x90 would be an overlong form of something under U+10000; after
    // 0xF4 a byte above 0x8F would pass U+10FFFF.
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

// Quotes and backslashes escaped, control characters as \n, \t, ... or
// \u00XX; UTF-8 as it is. A byte that starts no UTF-8 sequence is written
// as U+FFFD, so that whatever is written reads back (the reader refuses
// what is not UTF-8).
void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += "0123456789abcdef"[c >> 4];
          out += "0123456789abcdef"[c & 15];
        } else if (static_cast<unsigned char>(c) < 0x80) {
          out += c;
        } else if (const std::size_t n = Utf8Length(s, i); n > 0) {
          out.append(s, i, n);
          // The loop's own ++i steps over the last byte of the sequence.
          i += n - 1;
        } else {
          // Replaces this one byte and goes on at the next, so valid text after a stray byte is
          // kept.
          out += "\xEF\xBF\xBD";
        }
    }
  }
  out += '"';
}

void NewLine(std::string& out, int spaces) {
  out += '\n';
  out.append(static_cast<std::size_t>(spaces), ' ');
}

}  // namespace

// Appends to out, calling itself for nested values with depth one higher. A negative indent writes
// everything on one line; 0 still breaks lines, only without spaces.
void Json::Write(std::string& out, int indent, int depth) const {
  switch (kind_) {
    case Kind::Null:
    case Kind::Discarded: out += "null"; return;
    case Kind::Bool: out += v_.b ? "true" : "false"; return;
    case Kind::Int:
      // The magnitude is taken in unsigned arithmetic, because -v_.i would overflow for -2^63.
      WriteInteger(out, v_.i < 0 ? 0 - static_cast<std::uint64_t>(v_.i) : static_cast<std::uint64_t>(v_.i),
                   v_.i < 0);
      return;
    case Kind::Unsigned: WriteInteger(out, v_.u, false); return;
    case Kind::Float: WriteDouble(out, v_.d); return;
    case Kind::String: WriteString(out, *v_.s); return;
    case Kind::Array:
    case Kind::Object: break;
  }
  const bool list = kind_ == Kind::Array;
  if (size() == 0) {
    out += list ? "[]" : "{}";
    return;
  }
  out += list ? '[' : '{';
  const int inner = (depth + 1) * indent;
  bool first = true;
  // Runs before each element, so the comma stands between elements and none follows the last.
  auto next = [&] {
    if (!first) out += ',';
    first = false;
    if (indent >= 0) NewLine(out, inner);
  };
  if (list) {
    for (const Json& e : *v_.a) {
      next();
      e.Write(out, indent, depth + 1);
    }
  } else {
    for (const auto& [key, value] : *v_.o) {
      next();
      WriteString(out, key);
      out += indent >= 0 ? ": " : ":";
      value.Write(out, indent, depth + 1);
    }
  }
  if (indent >= 0) NewLine(out, depth * indent);
  out += list ? ']' : '}';
}

std::string Json::dump(int indent) const {
  std::string out;
  Write(out, indent, 0);
  return out;
}

// ---- Reading ----

namespace {

// Big unsigned integers (32-bit limbs, lowest first, no high zero limbs):
// what reading a decimal number exactly takes.
class Big {
 public:
  bool Zero() const { return limbs_.empty(); }
  int Bits() const {
    // Relies on the top limb not being 0: the number 5 has 32 - 29 = 3 bits.
    return limbs_.empty() ? 0 : static_cast<int>(32 * limbs_.size()) - std::countl_zero(limbs_.back());
  }
  bool Bit(int i) const {
    const auto limb = static_cast<std::size_t>(i / 32);
    return limb < limbs_.size() && (limbs_[limb] >> (i % 32) & 1);
  }
  // Any bit below bit `n`.
  bool AnyBelow(int n) const {
    for (int i = 0; i < n; ++i)
      if (Bit(i)) return true;
    return false;
  }
  // Multiplies by m and adds `add` in one pass. A limb times m plus the carry stays below 2^64, so
  // the sum cannot overflow; on zero, which has no limbs, the result is `add`.
  void MulAdd(std::uint32_t m, std::uint32_t add) {
    std::uint64_t carry = add;
    for (std::uint32_t& l : limbs_) {
      carry += std::uint64_t{l} * m;
      l = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  // Only the fives of a power of ten are multiplied in; its twos go into the binary exponent. 5^13
  // is the largest power of five that fits in a limb.
  void MulPow5(int k) {
    for (; k >= 13; k -= 13) MulAdd(1220703125u, 0);  // 5^13
    std::uint32_t m = 1;
    while (k-- > 0) m *= 5;
    MulAdd(m, 0);
  }
  void Shl(int n) {
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(n / 32), 0);
    // Whole limbs have been moved already, and going on would shift a 32-bit limb by 32, which is
    // undefined.
    if (n % 32 == 0) return;
    std::uint32_t carry = 0;
    for (std::uint32_t& l : limbs_) {
      const std::uint32_t next = l >> (32 - n % 32);
      l = l << (n % 32) | carry;
      carry = next;
    }
    if (carry) limbs_.push_back(carry);
  }
  void Shr1() {
    for (std::size_t i = 0; i < limbs_.size(); ++i)
      limbs_[i] = limbs_[i] >> 1 | (i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0);
    Trim();
  }
  // *this -= b where b <= *this; whether it was.
  bool SubtractIfNotLess(const Big& b) {
    if (Less(b)) return false;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      // A negative difference keeps its low 32 bits and borrows from the next limb. For 2^32 minus
      // 1, limbs {0, 1}: the first gives -1, stored as 0xFFFFFFFF, the second 1 - 0 - 1 = 0, which
      // Trim takes off.
      borrow += static_cast<std::int64_t>(limbs_[i]) - (i < b.limbs_.size() ? b.limbs_[i] : 0);
      limbs_[i] = static_cast<std::uint32_t>(borrow);
      borrow = borrow < 0 ? -1 : 0;
    }
    Trim();
    return true;
  }

 private:
  bool Less(const Big& b) const {
    // More limbs means larger only because high zero limbs are trimmed away.
    if (limbs_.size() != b.limbs_.size()) return limbs_.size() < b.limbs_.size();
    for (std::size_t i = limbs_.size(); i-- > 0;)
      if (limbs_[i] != b.limbs_[i]) return limbs_[i] < b.limbs_[i];
    return false;
  }
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// The double nearest to (q + a little if `sticky`) * 2^e2, ties to even; q > 0.
// False beyond the double range.
bool Assemble(std::uint64_t q, int e2, bool sticky, double& out) {
  int drop = 64 - std::countl_zero(q) - 53;  // the bits below a double's 53
  if (e2 + drop < -1074) drop = -1074 - e2;  // fewer for a subnormal
  int exponent = e2 + drop;
  std::uint64_t mantissa = 0;
  if (drop <= 0) {
    mantissa = q << -drop;
  } else if (drop <= 64) {
    // Shifting by 64 is undefined, hence the case of its own. With still more bits to drop the
    // mantissa stays 0, since q is then under half of the smallest subnormal.
    mantissa = drop == 64 ? 0 : q >> drop;
    const std::uint64_t half = std::uint64_t{1} << (drop - 1), rest = q & ((half << 1) - 1);
    // 2^53 + 1 has 54 bits, so drop = 1 and rest == half, a tie: the mantissa 2^52 is even and
    // stays, giving 2^53. With sticky set the number lies above the tie and is rounded up.
    if (rest > half || (rest == half && (sticky || (mantissa & 1)))) ++mantissa;
  }
  if (mantissa == std::uint64_t{1} << 53) {
    // Rounding up 53 one-bits carries into a 54th; the result is a power of two, so halving it
    // loses nothing.
    mantissa >>= 1;
    ++exponent;
  }
  std::uint64_t bits = mantissa;  // zero or a subnormal as it stands
  // Bit 52 marks a normal number. 1.0 is 2^52 * 2^-52, so its biased exponent is -52 + 52 + 1023 =
  // 1023. A subnormal rounded up to 2^52 lands here too and becomes the smallest normal, with
  // biased exponent 1.
  if (mantissa >= std::uint64_t{1} << 52) {
    const int biased = exponent + 52 + 1023;
    if (biased >= 2047) return false;
    bits = static_cast<std::uint64_t>(biased) << 52 | (mantissa & ((std::uint64_t{1} << 52) - 1));
  }
  std::memcpy(&out, &bits, sizeof out);
  return true;
}

// The double nearest to digits * 10^exponent (digits: decimal digits, the
// first not 0), ties to even, exactly; false beyond the double range.
bool NearestDouble(std::string_view digits, int exponent, double& out) {
  // No more than 800 digits matter: a number halfway between two doubles
  // has fewer, so the rest only says whether it lies above what is kept.
  bool sticky = false;
  if (digits.size() > 800) {
    sticky = digits.find_first_not_of('0', 800) != std::string_view::npos;
    exponent += static_cast<int>(digits.size() - 800);
    digits = digits.substr(0, 800);
  }
  const int magnitude = static_cast<int>(digits.size()) + exponent;  // below 10^magnitude
  // The number is at least 10^(magnitude - 1): above 310 that exceeds the largest double, about
  // 1.8e308, and below -330 the number is under half of the smallest subnormal, about 4.9e-324.
  // Both stops also limit how large the big integers below can grow.
  if (magnitude > 310) return false;
  if (magnitude < -330) {
    out = 0;
    return true;
  }
  Big n;
  for (const char c : digits) n.MulAdd(10, static_cast<std::uint32_t>(c - '0'));
  if (sticky) {  // one more digit, 1, for what was cut
    n.MulAdd(10, 1);
    --exponent;
  }
  if (exponent >= 0) {
    n.MulPow5(exponent);  // times 5^e, and 2^e below
    // q takes the top 64 bits; of those below, Assemble needs to know only whether any is set. A
    // number of 64 bits or fewer fits whole, with extra = 0.
    const int extra = std::max(n.Bits() - 64, 0);
    std::uint64_t q = 0;
    for (int i = 63; i >= 0; --i) q = q << 1 | (n.Bit(i + extra) ? 1 : 0);
    return Assemble(q, exponent + extra, n.AnyBelow(extra), out);
  }
  // n / (5^k 2^k): 63 bits of the quotient by long division, and whether
  // anything remains.
  const int k = -exponent;
  Big d;
  d.MulAdd(0, 1);
  d.MulPow5(k);
  // For digits "1" and exponent -1, d is 5 and shift = 62 - (1 - 3) = 64: the quotient is 2^64 /
  // 5, and Assemble gets the exponent -64 - 1 to scale it back to 1 / 10.
  const int shift = 62 - (n.Bits() - d.Bits());  // the quotient then lies in [2^61, 2^63)
  if (shift > 0) n.Shl(shift);
  else d.Shl(-shift);
  // The divisor starts 62 bits up and is halved after each quotient bit; the bits that fall off on
  // the way down to bit 0 are the zeros shifted in here.
  d.Shl(62);
  std::uint64_t q = 0;
  for (int bit = 62; bit >= 0; --bit, d.Shr1())
    if (n.SubtractIfNotLess(d)) q |= std::uint64_t{1} << bit;
  return Assemble(q, -shift - k, !n.Zero(), out);
}

// Deeper nesting than any document of the program; keeps the reader's
// recursion (and the value's destruction) well inside the stack.
constexpr int kMaxDepth = 512;

// Recursive descent with at_ as the one reading position. Value, Object, List, String and Number
// start on their first character and leave at_ just past their last; white space is skipped
// between them by their callers. A failure throws at once, so no partial document is returned.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
  }

  Json Document() {
    SkipSpace();
    Json v = Value(0);
    SkipSpace();
    if (at_ < text_.size()) Fail("text after the JSON value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { FailAt(at_, what); }
  [[noreturn]] void FailAt(std::size_t at, const std::string& what) const {
    // Counted from the start of the text on each failure, so that reading need not keep track.
    // Columns count bytes: a character of two UTF-8 bytes takes up two.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw JsonError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
  }
  // What stands at the reading position, for an error.
  std::string Found() const {
    if (at_ >= text_.size()) return "the end of the text";
    const unsigned char c = static_cast<unsigned char>(text_[at_]);
    if (c < 0x20 || c >= 0x7F) return "a byte " + std::to_string(c);
    return std::string("'") + static_cast<char>(c) + "'";
  }

  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c, const char* what) {
    SkipSpace();
    if (!Take(c)) Fail(std::string("expected ") + what + ", found " + Found());
  }

  Json Value(int depth) {
    if (at_ >= text_.size()) Fail("expected a value, found the end of the text");
    switch (text_[at_]) {
      // depth is the number of open brackets: the outermost list or object is at 1, so 512 levels
      // pass and the 513th fails.
      case '{': return Object(depth + 1);
      case '[': return List(depth + 1);
      case '"': return Json(String());
      case 't': return Literal("true", true);
      case 'f': return Literal("false", false);
      case 'n': return Literal("null", nullptr);
      default:
        if (text_[at_] == '-' || (text_[at_] >= '0' && text_[at_] <= '9')) return Number();
        Fail("expected a value, found " + Found());
    }
  }

  Json Literal(std::string_view word, Json value) {
    // Only the word itself is compared: "truex" gives true and leaves the x for the caller to
    // refuse.
    if (text_.substr(at_, word.size()) != word) Fail("expected a value, found " + Found());
    at_ += word.size();
    return value;
  }

  void Deeper(int depth) const {
    if (depth > kMaxDepth) Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  Json Object(int depth) {
    Deeper(depth);
    ++at_;
    Json out = Json::object();
    SkipSpace();
    if (Take('}')) return out;
    for (;;) {
      SkipSpace();
      // Also refuses a trailing comma: in {"a":1,} the closing brace stands where a key must
      // begin.
      if (at_ >= text_.size() || text_[at_] != '"') Fail("expected a key (a string), found " + Found());
      std::string key = String();
      Expect(':', "':' after the key");
      SkipSpace();
      out.items()[std::move(key)] = Value(depth);  // the last of equal keys holds
      SkipSpace();
      if (Take('}')) return out;
      if (!Take(',')) Fail("expected ',' or '}' in an object, found " + Found());
    }
  }

  Json List(int depth) {
    Deeper(depth);
    ++at_;
    Json out = Json::array();
    SkipSpace();
    if (Take(']')) return out;
    for (;;) {
      SkipSpace();
      // After a comma a value must follow, so [1,] fails inside Value; the empty list has already
      // returned above.
      out.push_back(Value(depth));
      SkipSpace();
      if (Take(']')) return out;
      if (!Take(',')) Fail("expected ',' or ']' in a list, found " + Found());
    }
  }

  unsigned Hex4() {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      // The end of the text reads as '\0' and fails like any other character that is not a
      // hexadecimal digit.
      const char c = at_ < text_.size() ? text_[at_] : '\0';
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else Fail("expected four hexadecimal digits after \\u");
    }
    return v;
  }

  // Puts the low bits in groups of six behind a lead byte that tells the length: U+00E9 becomes
  // 0xC3 0xA9. String has already refused or joined surrogates, so cp is none.
  static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  std::string String() {
    // Steps over the opening quote and remembers its place: a string that is never closed is
    // reported where it began.
    const std::size_t start = at_++;
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) FailAt(start, "a string that is not closed");
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c < 0x20)
        Fail("a control character (byte " + std::to_string(c) + ") in a string; write it as \\u00XX");
      if (c >= 0x80) {
        const std::size_t n = Utf8Length(text_, at_);
        if (n == 0) Fail("a string that is not valid UTF-8");
        out.append(text_.substr(at_, n));
        at_ += n;
        continue;
      }
      if (c != '\\') {
        std::size_t end = at_ + 1;  // a run of plain characters
        while (end < text_.size() && text_[end] != '"' && text_[end] != '\\' &&
               static_cast<unsigned char>(text_[end]) >= 0x20 &&
               static_cast<unsigned char>(text_[end]) < 0x80)
          ++end;
        out.append(text_.substr(at_, end - at_));
        at_ = end;
        continue;
      }
      const std::size_t escape = at_++;
      // A backslash at the very end gives '\0' and so ends in the default case.
      const char e = at_ < text_.size() ? text_[at_] : '\0';
      ++at_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") FailAt(escape, "a \\u escape of a lone UTF-16 surrogate");
            at_ += 2;
            const unsigned low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) FailAt(escape, "a \\u escape of a lone UTF-16 surrogate");
            // Joins the pair's two halves of ten bits each: D83D and DE00 give 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            FailAt(escape, "a \\u escape of a lone UTF-16 surrogate");
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          FailAt(escape,
                 "an unknown escape in a string (\\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t or \\uXXXX)");
      }
    }
  }

  bool Digit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }

  Json Number() {
    const std::size_t start = at_;
    const bool negative = Take('-');
    if (!Digit()) Fail("expected a digit in a number, found " + Found());
    // The significant digits while 19 of them fit, and the power of ten they
    // are multiplied by.
    std::uint64_t mantissa = 0;
    int digits = 0, exponent = 0;
    // "12.50" gives mantissa 1250 and exponent -2; "0.05" gives 5 and -2, its zeros moving only
    // the exponent. From the 20th significant digit on the mantissa stands still, and a digit
    // before the point adds one to the exponent instead.
    auto digit = [&](bool fraction) {
      const auto d = static_cast<unsigned>(text_[at_++] - '0');
      if (digits == 0 && d == 0) {  // a leading zero only holds a place
        exponent -= fraction;
        return;
      }
      if (digits < 19) {
        mantissa = mantissa * 10 + d;
        exponent -= fraction;
      } else {
        exponent += !fraction;
      }
      ++digits;
    };
    // An integer part of 0 stands alone; others do not start with 0.
    if (text_[at_] == '0') digit(false);
    else
      while (Digit()) digit(false);
    // A point or an exponent makes the number a double even if its value is whole: 1.0 and 1e2 do
    // not become integers.
    bool integer = true;
    if (Take('.')) {
      integer = false;
      if (!Digit()) Fail("expected a digit after the decimal point, found " + Found());
      while (Digit()) digit(true);
    }
    if (Take('e') || Take('E')) {
      integer = false;
      // A minus is tried only if there was no plus, so "1e+-5" fails for want of a digit.
      const bool down = !Take('+') && Take('-');
      if (!Digit()) Fail("expected a digit in the exponent, found " + Found());
      int e = 0;
      while (Digit()) e = std::min(e * 10 + (text_[at_++] - '0'), 100000);
      exponent += down ? -e : e;
    }
    const std::string_view token = text_.substr(start, at_ - start);
    if (integer) {
      // Within 64 bits an integer stays one (unsigned unless negative);
      // beyond, it is read as a double like any other number.
      std::uint64_t u = 0;
      bool fits = true;
      for (const char c : token.substr(negative ? 1 : 0)) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests whether u * 10 + d would pass UINT64_MAX without computing it. Once fits is false
        // u may wrap, which is harmless because it is no longer used.
        if (u > (UINT64_MAX - d) / 10) fits = false;
        u = u * 10 + d;
      }
      if (fits && !negative) return Json(u);
      // 0 - u in unsigned arithmetic has the bits of the negative number, down to -2^63. A written
      // "-0" becomes the integer 0, while "-0.0" goes on below and keeps its sign.
      if (fits && u <= std::uint64_t{1} << 63) return Json(static_cast<std::int64_t>(0 - u));
    }
    // Digits and a power of ten that are both exact doubles give the
    // correctly rounded value in one multiplication or division (Clinger's
    // fast path); the rest is worked out exactly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits <= 19 && mantissa <= std::uint64_t{1} << 53 && exponent >= -22 && exponent <= 22) {
      double d = static_cast<double>(mantissa);
      d = exponent < 0 ? d / kPowers[-exponent] : d * kPowers[exponent];
      return Json(negative ? -d : d);
    }
    // Reads the token again, as mantissa holds 19 digits at most. Leading zeros are left out of
    // `all`, but those after the point still lower the power: 0.0012 gives "12" and -4.
    std::string all;  // the significant digits, and the power of ten they are multiplied by
    int power = 0;
    bool fraction = false;
    for (const char c : token.substr(negative ? 1 : 0)) {
      if (c == 'e' || c == 'E') break;
      if (c == '.') fraction = true;
      else if (c != '0' || !all.empty()) all += c;
      if (fraction && c != '.') --power;
    }
    const std::size_t e = token.find_first_of("eE");
    if (e != std::string_view::npos) {
      // The exponent, held to where the number is surely 0 or beyond range.
      int value = 0;
      const std::size_t first = token[e + 1] == '-' || token[e + 1] == '+' ? e + 2 : e + 1;
      for (const char c : token.substr(first)) value = std::min(value * 10 + (c - '0'), 100000000);
      power += token[e + 1] == '-' ? -value : value;
    }
    double d = 0;
    // `all` is empty for a zero such as 0e99, which stays 0; NearestDouble needs a first digit
    // other than 0. Too large is an error, too small becomes 0.
    if (!all.empty() && !NearestDouble(all, power, d))
      FailAt(start, "a number beyond the double range (" + std::string(token) + ")");
    return Json(negative ? -d : d);
  }

  // Only a view: the text must stay alive until Document returns.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

Json ParseJson(std::string_view text) { return Reader(text).Document(); }

// Turns a JsonError into the discarded value; other exceptions, such as running out of memory,
// pass through.
Json ParseJsonOrDiscarded(std::string_view text) {
  try {
    return Reader(text).Document();
  } catch (const JsonError&) {
    return Json::discarded();
  }
}

void PrintTo(const Json& j, std::ostream* out) { *out << j.dump(); }

}  // namespace sr
