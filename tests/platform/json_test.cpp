/*
 * Holds the JSON reader and writer to exact results, by tables of texts and by comparison over
 * random numbers. The tables pass each text through ParseJson and compare the written form, or the
 * error message with its line and column, letter for letter. For numbers there is an outside
 * judge: strtod for reading, nlohmann::json for writing. Both random loops start from a fixed
 * seed, so a failure comes back on the next run. The last test turns to the value type itself:
 * conversions, lookups, changes, copies and equality.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The writer's numbers are checked against the library the program used
// before, so that every document it writes keeps its exact text.
#include <nlohmann/json.hpp>

namespace sr {
namespace {

// Texts that read, with the compact text they are written back as.
TEST(Json, ReadsWhatIsJsonAndWritesItBackInOneForm) {
  // Keys come out sorted, so "b" before "a" in the text is written the other way round. A number
  // spelt with a point or an exponent is a double and keeps a ".0" when whole: -3e2 becomes
  // -300.0. A bare -0 is an integer and loses its sign, while -0.0 keeps it.
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {R"({"b": [1, 2.5, -3e2], "a": {"d": "\u00e9\n", "c": null}, "e": true})",
       R"({"a":{"c":null,"d":"é\n"},"b":[1,2.5,-300.0],"e":true})"},
      {" 7 ", "7"},
      {"\xEF\xBB\xBF[false]", "[false]"},  // a byte order mark
      {"[]", "[]"},
      {"{}", "{}"},
      {"\t\r\n[ 1 ,\n2 ]", "[1,2]"},
      {R"({"k": 1, "k": 2})", R"({"k":2})"},  // the last of equal keys holds
      {"-0", "0"},
      {"-0.0", "-0.0"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551616", "1.8446744073709552e+19"},  // beyond 64 bits: a double
      {"1E2", "100.0"},
      {"1e-999", "0.0"},
      {R"("\"\\\/\b\f\n\r\t\u0001\u007f")", R"("\"\\/\b\f\n\r\t\u0001)"
                                            "\x7f\""},
      {R"("\ud83d\ude00 😀")", "\"\xF0\x9F\x98\x80 \xF0\x9F\x98\x80\""},
      {R"("\u0000")", R"("\u0000")"},
  };
  for (const auto& c : cases) {
    Json j;
    // A throw here ends the test, since the checks below would have no parsed value to look at.
    ASSERT_NO_THROW(j = ParseJson(c.text)) << c.text;
    EXPECT_EQ(j.dump(), c.written) << c.text;
    // The reader that reports failure by a discarded value must agree with the one that throws.
    EXPECT_EQ(ParseJsonOrDiscarded(c.text), j) << c.text;
    // Equality goes by value, so this line alone would not notice 1.0 turning into 1; the
    // comparison of texts above does.
    EXPECT_EQ(ParseJson(j.dump()), j) << c.text;
  }
  // The spelling decides the kind: a plain 1 is unsigned, a minus sign makes it signed, and a
  // point makes it a double even though the value is whole.
  const Json kinds = ParseJson(R"([1, -1, 1.0, "1", true, null, [], {}])");
  EXPECT_TRUE(kinds[0].is_number_unsigned());
  EXPECT_TRUE(kinds[1].is_number_integer() && !kinds[1].is_number_unsigned());
  EXPECT_TRUE(kinds[2].is_number_float());
  EXPECT_TRUE(kinds[3].is_string() && kinds[4].is_boolean() && kinds[5].is_null());
  EXPECT_TRUE(kinds[6].is_array() && kinds[7].is_object());
}

// Texts that do not, with what the reader says and where.
TEST(Json, RefusesWhatIsNotJsonSayingWhatAndWhere) {
  // The text is a std::string and not a char pointer because one case holds a zero byte: built
  // with an explicit length of 3, it keeps the quote that follows the zero. Columns count from 1
  // and start again after a line break. Most errors point at the offending character, but an
  // unclosed string, a number out of range and a lone surrogate point at where they begin: [1e999]
  // reports column 2.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "line 1, column 1: expected a value, found the end of the text"},
      {"  \n ", "line 2, column 2: expected a value, found the end of the text"},
      {"{\"a\": 1,}", "line 1, column 9: expected a key (a string), found '}'"},
      {"[1, 2,]", "line 1, column 7: expected a value, found ']'"},
      {"[1, 2] 3", "line 1, column 8: text after the JSON value"},
      {"{\"a\"\n  1}", "line 2, column 3: expected ':' after the key, found '1'"},
      {"{\"a\": 1 \"b\": 2}", "line 1, column 9: expected ',' or '}' in an object, found '\"'"},
      {"[1 2]", "line 1, column 4: expected ',' or ']' in a list, found '2'"},
      {"{a: 1}", "line 1, column 2: expected a key (a string), found 'a'"},
      {"[tru]", "line 1, column 2: expected a value, found 't'"},
      {"NaN", "line 1, column 1: expected a value, found 'N'"},
      {"[-Infinity]", "line 1, column 3: expected a digit in a number, found 'I'"},
      {"01", "line 1, column 2: text after the JSON value"},
      {"1.", "line 1, column 3: expected a digit after the decimal point, found the end of the text"},
      {".5", "line 1, column 1: expected a value, found '.'"},
      {"1e+", "line 1, column 4: expected a digit in the exponent, found the end of the text"},
      {"[1e999]", "line 1, column 2: a number beyond the double range (1e999)"},
      {"-1e400", "line 1, column 1: a number beyond the double range (-1e400)"},
      {"\"open", "line 1, column 1: a string that is not closed"},
      {"\"a\nb\"", "line 1, column 3: a control character (byte 10) in a string; write it as \\u00XX"},
      // Control characters from both ends of their range, first in a string and after plain ones.
      {std::string("\"\0\"", 3),
       "line 1, column 2: a control character (byte 0) in a string; write it as \\u00XX"},
      {"[\"\t\"]", "line 1, column 3: a control character (byte 9) in a string; write it as \\u00XX"},
      {"{\"ok\x1f\": 1}", "line 1, column 5: a control character (byte 31) in a string; write it as \\u00XX"},
      {R"("\x")",
       "line 1, column 2: an unknown escape in a string (\\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t or "
       "\\uXXXX)"},
      {R"("\u12G4")", "line 1, column 6: expected four hexadecimal digits after \\u"},
      {R"("\ud83d")", "line 1, column 2: a \\u escape of a lone UTF-16 surrogate"},
      {R"("\ude00")", "line 1, column 2: a \\u escape of a lone UTF-16 surrogate"},
      {"\"\xC3\"", "line 1, column 2: a string that is not valid UTF-8"},
      {"\"\xED\xA0\x80\"", "line 1, column 2: a string that is not valid UTF-8"},  // a surrogate
      {"\"\xC0\xAF\"", "line 1, column 2: a string that is not valid UTF-8"},      // overlong
      {"\x01", "line 1, column 1: expected a value, found a byte 1"},
  };
  for (const auto& c : cases) {
    // It stays empty when nothing is thrown, so a text accepted by mistake shows up as an empty
    // message beside the expected one.
    std::string error;
    try {
      ParseJson(c.text);
    } catch (const JsonError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(ParseJsonOrDiscarded(c.text).is_discarded()) << c.text;
  }
  // The brackets balance, so depth is the one thing that can get this text refused. 500 levels
  // must read and 600 must not, which leaves the exact limit free to lie between them.
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  EXPECT_THROW(ParseJson(deep), JsonError);
  const std::string fine = std::string(500, '[') + std::string(500, ']');
  EXPECT_NO_THROW(ParseJson(fine));
}

// Every number reads as the double nearest to it (ties to even), as strtod
// reads it, whether it takes the reader's quick way (few digits, a small
// power of ten) or is worked out exactly: halfway cases and a digit either
// side of them, subnormals, the ends of the range, long digit strings.
TEST(Json, ReadsNumbersAsTheNearestDouble) {
  // A one and 900 zeros. With "e-900" behind it the value is exactly 1; with "1e-901" it is 1 plus
  // a part far too small to matter, which a reader that drops digits or overflows midway would get
  // wrong.
  const std::string many = std::string("1") + std::string(900, '0');
  // The cases around 2^53 show the rounding. 9007199254740993 lies halfway between the doubles
  // ending in 992 and 994 and goes to 992, the even one; a single 1 far behind the point must push
  // it up to 994. The "e0" or the point is there because plain digits that fit in 64 bits would be
  // read as an integer.
  const std::string fixed[] = {"0.1",
                               "0.3",
                               "-0.35",
                               "1e22",
                               "1e23",
                               "0.0e5",
                               "2.5e-22",
                               "0.000001",
                               "1e-23",
                               "123456789012345678901",
                               "9007199254740993e0",
                               "9007199254740993.000000000000000000001",
                               "9007199254740992.999999999999999999999",
                               "9007199254740995e0",  // halfway, to even: up
                               "2.2250738585072011e-308",
                               "2.2250738585072012e-308",
                               "2.2250738585072014e-308",  // the least normal
                               "4.9406564584124654e-324",
                               "2.4703282292062327e-324",
                               "2.4703282292062328e-324",
                               "1e-324",
                               "3e-324",
                               "1e-400",
                               "-1e-400",
                               "1.7976931348623157e308",
                               "1.7976931348623158e308",
                               "1.797693134862315807e308",
                               "0.3e-99999999",
                               "7.2057594037927933e16",
                               "1.00000000000000011102230246251565404236316680908203125",
                               "1.00000000000000011102230246251565404236316680908203124",
                               "1.00000000000000011102230246251565404236316680908203126",
                               many + "e-900",
                               many + "1e-901",
                               "0." + std::string(340, '0') + "2470328229206232720882538e1"};
  // Compares one text with strtod. Where strtod overflows to infinity the reader must throw
  // instead; where the value is too small, strtod gives a finite result and the ordinary
  // comparison applies.
  auto check = [](const std::string& text) {
    const double want = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(want)) {
      EXPECT_THROW(ParseJson(text), JsonError) << text;
      return;
    }
    const double got = ParseJson(text).get<double>();
    // The bits are compared, not the values, because 0.0 == -0.0 holds and would hide a lost sign
    // in a text such as -1e-400.
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text;
  };
  for (const std::string& text : fixed) check(text);
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    // Up to 11 digits follow the first one. The fraction has at most 12 digits, but one text in
    // eight may have up to 40, more than a double can hold, so that the exact way of reading is
    // used as well.
    const int whole = static_cast<int>(random() % 12),
              fraction = static_cast<int>(random() % (i % 8 ? 12 : 40));
    // The first digit is 1 to 9, since a leading zero followed by more digits is refused by the
    // reader.
    text += std::to_string(1 + random() % 9);
    for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
    if (fraction > 0 || random() % 2) {
      text += '.';
      // The loop runs up to and including `fraction`, so at least one digit follows the point;
      // "1." would be refused.
      for (int d = 0; d <= fraction; ++d) text += static_cast<char>('0' + random() % 10);
    }
    // Three texts in four get an exponent from -30 to 29, the fourth from -340 to 339, which goes
    // past both ends of the double range.
    if (random() % 2)
      text += "e" + std::to_string(static_cast<int>(random() % (i % 4 ? 60 : 680)) - (i % 4 ? 30 : 340));
    // Without a point or an exponent the text would be read as an integer and say nothing about
    // doubles.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    check(text);
  }
}

// Plain notation holds from 0.0001 up to below 1e15, and the exponent form takes over outside
// that: 1e14 is written in full, 1e15 as 1e+15. The exponent has at least two digits. A float is
// widened first, so 0.05f shows the digits of the double it became. Infinity and NaN have no JSON
// form and are written as null.
TEST(Json, WritesNumbersInTheirShortestFormThatReadsBack) {
  // The least 64-bit integer is spelt as a subtraction because C++ reads the digits before the
  // minus sign, and 9223372036854775808 does not fit a signed 64-bit integer.
  const struct {
    Json value;
    const char* written;
  } cases[] = {
      {1.0, "1.0"},
      {0.05, "0.05"},
      {0.05f, "0.05000000074505806"},
      {-2.5, "-2.5"},
      {-0.0, "-0.0"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1.5e-5, "1.5e-05"},
      {1e14, "100000000000000.0"},
      {1e15, "1e+15"},
      {1e16, "1e+16"},
      {123456789012345.6, "123456789012345.6"},
      {1e100, "1e+100"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
      {3, "3"},
      {-3, "-3"},
      {std::int64_t{-9223372036854775807 - 1}, "-9223372036854775808"},
      {std::uint64_t{18446744073709551615u}, "18446744073709551615"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.dump(), c.written) << c.written;

  // The same text as the library that wrote the program's documents before,
  // for doubles of every exponent, floats widened, and floats as the state
  // dump shortens them.
  std::mt19937_64 random(20);
  // Each remainder of i by 4 makes another sort of double; remainder 0 keeps the random bits as
  // they are, which also brings in infinities and NaNs.
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = random();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    if (i % 4 == 1) d = static_cast<double>(static_cast<float>(d));
    // A value from 0 to 999.999 scaled by a power of two from -32 to 31, taken from the top six
    // bits.
    if (i % 4 == 2)
      d = static_cast<float>(
          std::ldexp(static_cast<double>(bits % 1000000) / 1000, static_cast<int>(bits >> 58) - 32));
    // Seven significant digits of a float below 20000, read back as a double, so the shortest text
    // has few digits.
    if (i % 4 == 3) {
      char text[32];
      std::snprintf(text, sizeof text, "%.7g",
                    static_cast<double>(static_cast<float>((bits % 20000000) / 1000.0)));
      d = std::strtod(text, nullptr);
    }
    // ASSERT stops at the first difference rather than printing up to 200000 of them, and names
    // the random bits the number came from.
    ASSERT_EQ(Json(d).dump(), nlohmann::json(d).dump()) << bits;
  }
}

TEST(Json, WritesStringsObjectsAndListsAsTheLibraryDid) {
  // The document starts as null and takes its shape from use: a key makes it an object, push_back
  // makes doc["alpha"] a list.
  Json doc;
  doc["zeta"] = "tab\there \"quoted\" back\\slash \x1f é";
  doc["alpha"].push_back(1);
  doc["alpha"].push_back(Json::object());
  doc["alpha"].push_back(Json::array());
  // emplace_back() without arguments appends a null and returns a reference to it, which the key
  // then turns into an object.
  doc["alpha"].emplace_back()["k"] = nullptr;
  doc["mid"] = false;
  // The other library parses the text written here, so this line also fails if that text is not
  // valid JSON.
  nlohmann::json theirs = nlohmann::json::parse(doc.dump());
  // An indent of -1 gives one line; 0 breaks lines without indenting them.
  for (const int indent : {-1, 0, 1, 2, 4}) EXPECT_EQ(doc.dump(indent), theirs.dump(indent)) << indent;
  EXPECT_EQ(doc.dump(2), R"({
  "alpha": [
    1,
    {},
    [],
    {
      "k": null
    }
  ],
  "mid": false,
  "zeta": "tab\there \"quoted\" back\\slash \u001f é"
})");
}

// A string that is not UTF-8 (a name cut inside a letter, stray bytes) is
// written with U+FFFD for each byte that starts no sequence, so every
// document written reads back; the letters around it stay as they are.
TEST(Json, WritesWhatIsNotUtf8SoThatItReadsBack) {
  // The expected marks follow from the bytes: an overlong pair gives two, a surrogate's three
  // bytes give three, and a letter cut after its first byte gives one.
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"caf\xC3", "\"caf\xEF\xBF\xBD\""},                            // cut inside a letter
      {"\xC3\xA9\xFF\xC3\xA9", "\"\xC3\xA9\xEF\xBF\xBD\xC3\xA9\""},  // a stray byte between letters
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                  // whole: as it is
  };
  for (const auto& c : cases) {
    const std::string written = Json(c.text).dump();
    EXPECT_EQ(written, c.written) << c.text;
    // The reader refuses strings that are not valid UTF-8, so a stray byte left in place would
    // make the whole document unreadable.
    EXPECT_NO_THROW(ParseJson(written)) << c.text;
  }
}

TEST(Json, ReadsAndChangesValues) {
  Json j = ParseJson(R"({"n": 5, "f": 2.5, "s": "text", "b": true, "list": [1, 2], "o": {"x": 1}})");
  EXPECT_EQ(j["n"].get<int>(), 5);
  EXPECT_EQ(j["f"].get<double>(), 2.5);
  // Between numbers get() converts, and 2.5 loses its fraction. Between other kinds it throws, as
  // the next lines show.
  EXPECT_EQ(j["f"].get<int>(), 2);
  EXPECT_EQ(j["s"].get<std::string>(), "text");
  EXPECT_THROW(j["s"].get<double>(), JsonError);
  EXPECT_THROW(j["n"].get<std::string>(), JsonError);
  EXPECT_THROW(j["n"].get<bool>(), JsonError);
  EXPECT_EQ(j.value("s", std::string("none")), "text");
  // Unlike get(), value() does not throw on the wrong kind; it gives the fallback, just as for a
  // missing key.
  EXPECT_EQ(j.value("n", std::string("none")), "none");  // of another kind
  EXPECT_EQ(j.value("missing", -1), -1);
  EXPECT_EQ(j.value("b", false), true);
  EXPECT_EQ(j.value("o", Json()), ParseJson(R"({"x": 1})"));
  EXPECT_EQ(j.size(), 6u);
  EXPECT_EQ(j["list"].size(), 2u);
  // Null counts as empty, while a single number counts as one.
  EXPECT_EQ(Json().size(), 0u);
  EXPECT_EQ(Json(3).size(), 1u);

  // Reading through a const reference picks the const operator[], which answers null for a missing
  // key, an index past the end, or a key asked of a number, and leaves the value unchanged.
  const Json& read = j;
  EXPECT_TRUE(read["missing"].is_null());
  EXPECT_TRUE(read["list"][7].is_null());
  EXPECT_TRUE(read["n"]["x"].is_null());
  EXPECT_FALSE(j.contains("missing")) << "reading adds nothing";

  Json copy = j;
  copy["o"]["x"] = 2;
  EXPECT_EQ(j["o"]["x"], Json(1)) << "a copy is a copy";
  EXPECT_EQ(copy.erase("n"), 1u);
  EXPECT_EQ(copy.erase("n"), 0u);
  EXPECT_FALSE(copy.contains("n"));
  // Writing past the end of a null value makes it a list and fills the gap with nulls.
  Json list;
  list[2] = "c";
  EXPECT_EQ(list.dump(), R"([null,null,"c"])");
  // A string is not silently replaced by an object or a list; only a null takes a new shape like
  // this.
  EXPECT_THROW(j["s"]["k"] = 1, JsonError);
  EXPECT_THROW(j["s"].push_back(1), JsonError);

  // Numbers are equal by value whatever their kinds.
  EXPECT_EQ(ParseJson("[3, 0.5, 0]"), ParseJson("[3.0, 0.5, -0]"));
  EXPECT_EQ(Json(1), Json(1u));
  // Both have the same 64 bits, so a comparison that converted one to the type of the other would
  // call them equal.
  EXPECT_FALSE(Json(-1) == Json(std::uint64_t{18446744073709551615u}));
  EXPECT_FALSE(Json("1") == Json(1));
  // A discarded value equals nothing, not even another one, so failure has to be asked for with
  // is_discarded().
  EXPECT_FALSE(Json::discarded() == Json::discarded());
}

}  // namespace
}  // namespace sr
