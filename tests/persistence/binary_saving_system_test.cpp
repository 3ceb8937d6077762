// The save file's bytes: a record written out by hand from the MS-NRBF
// description, compared byte for byte with what the game writes; and both
// shops' saves as seeded runs wrote them (tests/run/shops/) read by a
// plain reader of the format, as any .NET one would read them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/binary_saving_system.h"
#include "persistence/save_fixture.h"
#include "support/repo.h"

namespace sr {
namespace {

// A plain MS-NRBF reader, knowing nothing of the game's record: the header,
// libraries, classes with members of primitive types (Int32 here) and the
// message end, the names and values as the stream has them.
struct NrbfClass {
  // The library is kept as its name, already resolved from the id that the class record carries.
  std::string library, name;
  // Pairs in stream order rather than a map, so that the test can check each member's position as
  // well as its name.
  std::vector<std::pair<std::string, int32_t>> members;
};
// Walks the stream record by record with one cursor, `at`, which the three lambdas below share and
// advance. A result comes back only from a MessageEnd record on the last byte; a short read, an
// unknown record type or an unexpected value gives nullopt.
std::optional<NrbfClass> ReadNrbf(const std::string& b) {
  size_t at = 0;
  const auto Byte = [&]() -> std::optional<int> {
    if (at >= b.size()) return std::nullopt;
    // Going through unsigned char keeps the result in 0 to 255; a plain char of 0xFF could come
    // out as -1 and match no record type.
    return static_cast<unsigned char>(b[at++]);
  };
  const auto Int32 = [&]() -> std::optional<int32_t> {
    if (at + 4 > b.size()) return std::nullopt;
    uint32_t v = 0;
    // Puts the lowest byte first whatever the byte order of the host: 05 01 00 00 gives 5 + 256 =
    // 261.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    at += 4;
    int32_t out;
    // Copies the bit pattern, so FF FF FF FF becomes -1 without a numeric conversion from an
    // unsigned value out of range.
    std::memcpy(&out, &v, 4);
    return out;
  };
  const auto String = [&]() -> std::optional<std::string> {  // 7-bit length, then UTF-8
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
      const std::optional<int> part = Byte();
      // The shifts run 0, 7, 14, 21, 28, which allows five length bytes; a sixth would arrive at
      // shift 35 and is refused.
      if (!part || shift > 28) return std::nullopt;
      // Seven bits per byte, lowest group first, with the top bit meaning that more follow: C8 01
      // gives 72 + 128 = 200.
      length |= static_cast<size_t>(*part & 0x7F) << shift;
      if (!(*part & 0x80)) break;
    }
    // Needed because substr would quietly return a shorter string instead of failing when the data
    // runs out.
    if (at + length > b.size()) return std::nullopt;
    at += length;
    return b.substr(at - length, length);
  };
  std::map<int32_t, std::string> libraries;
  std::optional<NrbfClass> found;
  // Running out of bytes ends the loop and reaches the nullopt at the bottom, since a stream
  // without MessageEnd is incomplete.
  while (const std::optional<int> record = Byte()) {
    switch (*record) {
      case 0:  // SerializationHeaderRecord: root, header, major and minor version
        // The four header values are read only to step past them; the damage table further down
        // covers what Decode demands of them.
        for (int i = 0; i < 4; ++i)
          if (!Int32()) return std::nullopt;
        break;
      case 12: {  // BinaryLibrary
        const auto id = Int32();
        const auto name = String();
        if (!id || !name) return std::nullopt;
        libraries[*id] = *name;
        break;
      }
      case 5: {  // ClassWithMembersAndTypes
        NrbfClass c;
        const auto id = Int32();
        const auto name = String();
        const auto count = Int32();
        // The upper bound stops a damaged count from driving the loops below, and a negative count
        // would otherwise pass as a class without members.
        if (!id || !name || !count || *count < 0 || *count > 64) return std::nullopt;
        c.name = *name;
        for (int i = 0; i < *count; ++i) {
          const auto member = String();
          if (!member) return std::nullopt;
          // The value is a placeholder. The stream lists all names first, then the types, then the
          // library id and the values, so the values are filled in by a later pass.
          c.members.push_back({*member, 0});
        }
        // Comparing an empty optional with 0 counts as unequal, so the end of the data is refused
        // here just like a wrong type byte.
        for (int i = 0; i < *count; ++i)
          if (Byte() != 0) return std::nullopt;  // BinaryTypeEnum Primitive
        for (int i = 0; i < *count; ++i)
          if (Byte() != 8) return std::nullopt;  // PrimitiveTypeEnum Int32
        const auto library = Int32();
        // The library record has to come before the class that refers to it. Testing with count
        // first also keeps the lookup below from inserting a blank name for an unknown id.
        if (!library || !libraries.count(*library)) return std::nullopt;
        c.library = libraries[*library];
        for (auto& member : c.members) {
          const auto value = Int32();
          if (!value) return std::nullopt;
          member.second = *value;
        }
        found = c;
        break;
      }
      // Bytes after the end record make the whole read fail, and a stream that ends properly but
      // held no class yields an empty result as well.
      case 11: return at == b.size() ? found : std::nullopt;  // MessageEnd, the last byte
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

TEST(BinarySavingSystem, BothShopsSavesReadAsAnyReaderOfTheFormatReadsThem) {
  const auto ReadAll = [](const std::string& path) {
    // Binary mode matters on platforms that translate line endings in text mode, where a byte of
    // the save could change. A file that can't be opened comes back as an empty string and fails
    // at the ReadNrbf assertion.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string recordings = (testing::RepoRoot() / "tests" / "run" / "shops").string();
  const std::pair<const char*, std::string> files[] = {
      {"the hand-written record", FixtureBytes()},
      {"the first shop's (seed 4, 180 s)", ReadAll(recordings + "/shop1_seed4_180s.game.QOR")},
      {"the second shop's (seed 4, 180 s)", ReadAll(recordings + "/shop2_seed4_180s.game.QOR")},
  };
  // Listed in stream order and compared by index, so this list and the values array below have to
  // stay in the same order.
  const char* const names[] = {"levelUpgradeHeroSpeed",
                               "levelUpgradeHeroStack",
                               "levelUpgradeRobotSpeed",
                               "levelUpgradeRobotStack",
                               "levelRack",
                               "levelRobot",
                               "levelQueue",
                               "money"};
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const std::optional<NrbfClass> read = ReadNrbf(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->library, BinarySavingSystem::kLibraryName);
    EXPECT_EQ(read->name, "PlayerData");
    // Has to stop the test on a wrong size, since the loop below indexes members 0 to 7 directly.
    ASSERT_EQ(read->members.size(), 8u);
    std::string problem;
    const std::optional<PlayerData> data = BinarySavingSystem::Decode(bytes, &problem);
    ASSERT_TRUE(data) << problem;
    const int32_t values[] = {data->levelUpgradeHeroSpeed,
                              data->levelUpgradeHeroStack,
                              data->levelUpgradeRobotSpeed,
                              data->levelUpgradeRobotStack,
                              data->levelRack,
                              data->levelRobot,
                              data->levelQueue,
                              data->money};
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(read->members[i].first, names[i]);
      EXPECT_EQ(read->members[i].second, values[i]) << names[i];
    }
    // Decoding and encoding again must give back the whole file, so bytes that the eight values
    // don't cover, such as ids and type bytes, are checked too.
    EXPECT_EQ(BinarySavingSystem::Encode(*data), bytes) << "written again, not the same bytes";
  }
}

TEST(BinarySavingSystem, WritesTheHandWrittenRecordByteForByte) {
  EXPECT_EQ(BinarySavingSystem::Encode(kFixtureData), FixtureBytes());
}

TEST(BinarySavingSystem, FixtureLayoutMatchesTheFixture) {
  const std::string b = FixtureBytes();
  // Checked first because the offsets below index straight into the string.
  ASSERT_EQ(b.size(), FixtureLayout::kSize);
  EXPECT_EQ(b[FixtureLayout::kLibraryRecord], 12);
  EXPECT_EQ(b[FixtureLayout::kClassRecord], 5);
  // The length prefix of the first member name: levelUpgradeHeroSpeed has 21 characters.
  EXPECT_EQ(b[FixtureLayout::kFirstMemberName], 21);
  // The type bytes start right after the last name, so the byte before them must be its final
  // letter.
  EXPECT_EQ(b[FixtureLayout::kBinaryTypes - 1], 'y') << "last byte of \"money\"";
  EXPECT_EQ(b[FixtureLayout::kValues], 2);
  EXPECT_EQ(b[FixtureLayout::kMessageEnd], 11);
}

TEST(BinarySavingSystem, LibraryNameIsTheDisplayNameOfVersionZero) {
  // The name has 64 characters, so its length prefix is the single byte 0x40. The damage table
  // relies on this where it replaces one byte at kLibraryNameLength and where 0x3F makes the name
  // one byte short.
  EXPECT_EQ(BinarySavingSystem::kLibraryName,
            "Stockroom, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST(BinarySavingSystem, ReadsTheHandWrittenRecord) {
  std::string problem;
  const auto data = BinarySavingSystem::Decode(FixtureBytes(), &problem);
  ASSERT_TRUE(data) << problem;
  EXPECT_EQ(*data, kFixtureData);
}

TEST(BinarySavingSystem, RoundTripsExtremeValues) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The middle record mixes both ends of the range with -1 and with 255, 256 and 65536, where a
  // value moves into another byte, so a lost or swapped byte would show.
  for (const PlayerData& d : {PlayerData{}, PlayerData{kMin, kMax, -1, 0, 255, 256, 65536, -20},
                              PlayerData{kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax}}) {
    std::string problem;
    const auto back = BinarySavingSystem::Decode(BinarySavingSystem::Encode(d), &problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, d);
  }
}

TEST(BinarySavingSystem, RefusesTheRecordCutShortAtEveryLength) {
  const std::string whole = FixtureBytes();
  // Starts at no bytes at all and stops one short of the full record, which is the only length
  // that may be accepted.
  for (size_t n = 0; n < whole.size(); ++n) {
    std::string problem;
    EXPECT_FALSE(BinarySavingSystem::Decode(std::string_view(whole).substr(0, n), &problem)) << n << " bytes";
    EXPECT_NE(problem.find("ends"), std::string::npos) << n << " bytes: " << problem;
  }
}

// A damaged copy of the fixture: `length` bytes at `at` replaced by `with`.
struct Damage {
  const char* what;
  size_t at;
  // A length of 0 inserts without removing anything, and a replacement of another size shifts all
  // the bytes behind it.
  size_t length;
  std::string with;
  const char* reason;  // part of the problem reported
};

std::string Apply(const Damage& d) {
  std::string b = FixtureBytes();
  // One replace covers all the shapes: overwriting in place, appending when `at` equals kSize, and
  // exchanging the whole file when `at` is 0 and `length` is kSize.
  return b.replace(d.at, d.length, d.with);
}

// Rows follow the order of the stream and end with damage to the whole file. Warehouse and
// PlayerInfo are as long as the names they replace, so the length prefix still fits and the
// content alone must cause the refusal.
std::vector<Damage> DamagedFiles() {
  using L = FixtureLayout;
  // Four groups of seven set bits and three more from 0x07 make 31 bits. That is still an allowed
  // length, so the refusal must come from the missing bytes; with 0x0F as the fifth byte the
  // length needs 32 bits and is out of range instead.
  const std::string hugeLength = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07});  // 2^31 - 1
  return {
      {"header record type", 0, 1, Bytes({1}), "SerializationHeaderRecord"},
      {"root id zero", 1, 4, Bytes({0, 0, 0, 0}), "RootId"},
      {"header id", 5, 4, Bytes({0, 0, 0, 0}), "HeaderId"},
      {"major version", 9, 4, Bytes({2, 0, 0, 0}), "version"},
      {"minor version", 13, 4, Bytes({1, 0, 0, 0}), "version"},
      {"library record type", L::kLibraryRecord, 1, Bytes({5}), "BinaryLibrary"},
      {"library id same as the root", L::kLibraryRecord + 1, 4, Bytes({1, 0, 0, 0}), "LibraryId"},
      {"huge library name length", L::kLibraryNameLength, 1, hugeLength, "ends inside"},
      {"library name length of six bytes", L::kLibraryNameLength, 1,
       Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), "out of range"},
      {"library name length beyond 2^31", L::kLibraryNameLength, 1, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
       "out of range"},
      {"library name one byte short", L::kLibraryNameLength, 1, Bytes({0x3F}), "library"},
      {"other library", L::kLibraryNameLength + 1, 9, "Warehouse", "library"},
      {"class record type: ClassWithMembers", L::kClassRecord, 1, Bytes({3}), "ClassWithMembersAndTypes"},
      {"class record type: SystemClassWithMembersAndTypes", L::kClassRecord, 1, Bytes({4}),
       "ClassWithMembersAndTypes"},
      {"object id not the root", L::kClassRecord + 1, 4, Bytes({2, 0, 0, 0}), "ObjectId"},
      {"other class", L::kClassNameLength + 1, 10, "PlayerInfo", "class"},
      {"huge class name length", L::kClassNameLength, 1, hugeLength, "ends inside"},
      {"seven members", L::kMemberCount, 4, Bytes({7, 0, 0, 0}), "MemberCount"},
      {"nine members", L::kMemberCount, 4, Bytes({9, 0, 0, 0}), "MemberCount"},
      {"huge member count", L::kMemberCount, 4, Bytes({0xFF, 0xFF, 0xFF, 0x7F}), "MemberCount"},
      {"negative member count", L::kMemberCount, 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "MemberCount"},
      {"renamed member", L::kFirstMemberName + 1, 5, "LEVEL", "member"},
      {"huge member name length", L::kFirstMemberName, 1, hugeLength, "ends inside"},
      {"member of string type", L::kBinaryTypes + 3, 1, Bytes({1}), "not a primitive"},
      {"member of Int64 type", L::kPrimitiveTypes + 7, 1, Bytes({9}), "not an Int32"},
      {"class in another library", L::kClassLibraryId, 4, Bytes({3, 0, 0, 0}), "library"},
      {"message end record type", L::kMessageEnd, 1, Bytes({10}), "MessageEnd"},
      {"one trailing byte", L::kSize, 0, Bytes({0}), "after MessageEnd"},
      {"a second stream after the first", L::kSize, 0, FixtureBytes(), "after MessageEnd"},
      {"empty", 0, L::kSize, "", "ends"},
      {"text file", 0, L::kSize, "{\"money\": 400}\n", "SerializationHeaderRecord"},
  };
}

TEST(BinarySavingSystem, RefusesEveryDamagedShapeSayingWhatAndWhere) {
  for (const Damage& d : DamagedFiles()) {
    std::string problem;
    // EXPECT rather than ASSERT lets the loop go on, so one run reports all the rows that fail,
    // each by its name.
    EXPECT_FALSE(BinarySavingSystem::Decode(Apply(d), &problem)) << d.what;
    EXPECT_NE(problem.find(d.reason), std::string::npos) << d.what << ": " << problem;
    EXPECT_NE(problem.find("at byte "), std::string::npos) << d.what << ": " << problem;
  }
}

}  // namespace
}  // namespace sr
