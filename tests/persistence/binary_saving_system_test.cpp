// The save file's bytes: a record written out by hand from the MS-NRBF
// description, compared byte for byte with what the game writes.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "persistence/binary_saving_system.h"
#include "persistence/save_fixture.h"

namespace sr {
namespace {

// Holds the encoder and decoder of the save record against FixtureBytes, a record typed by hand,
// because a round trip alone would pass if both sides shared the same mistake. Sound bytes are
// written and read first, then extreme values go through both, and last come records that are cut
// short or damaged. Decode returns an empty result for those and fills in the problem text, of
// which the tests match only a fragment.
TEST(BinarySavingSystem, WritesTheHandWrittenRecordByteForByte) {
  EXPECT_EQ(BinarySavingSystem::Encode(kFixtureData), FixtureBytes());
}

// The offsets are kept by hand apart from the bytes, and the damage table edits the intended field
// only while the two agree. For example, the header takes 1 + 4 x 4 = 17 bytes, so the library
// record starts at 17; its type, id, length byte and 64-byte name then put the class record at 87.
TEST(BinarySavingSystem, FixtureLayoutMatchesTheFixture) {
  const std::string b = FixtureBytes();
  ASSERT_EQ(b.size(), FixtureLayout::kSize);
  EXPECT_EQ(b[FixtureLayout::kLibraryRecord], 12);
  EXPECT_EQ(b[FixtureLayout::kClassRecord], 5);
  // This is the length byte in front of "levelUpgradeHeroSpeed", 21 letters, and not the first
  // letter.
  EXPECT_EQ(b[FixtureLayout::kFirstMemberName], 21);
  EXPECT_EQ(b[FixtureLayout::kBinaryTypes - 1], 'y') << "last byte of \"money\"";
  EXPECT_EQ(b[FixtureLayout::kValues], 2);
  EXPECT_EQ(b[FixtureLayout::kMessageEnd], 11);
}

TEST(BinarySavingSystem, LibraryNameIsTheDisplayNameOfVersionZero) {
  // The name is written into the file and Decode refuses a different one, so changing it would
  // make existing saves unreadable.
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
  // 255, 256 and 65536 lie at byte boundaries and show a wrong byte order, while the negative
  // numbers and both limits show a lost sign.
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
  // Stops one short of the full size, since the whole record is valid; the longest cut lacks only
  // the MessageEnd byte.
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
  // A length of 0 inserts without removing anything. A replacement of another size moves all the
  // bytes behind it.
  size_t length;
  std::string with;
  const char* reason;  // part of the problem reported
};

std::string Apply(const Damage& d) {
  std::string b = FixtureBytes();
  // replace accepts a position equal to the size, so the rows at kSize append; a position beyond
  // it would throw.
  return b.replace(d.at, d.length, d.with);
}

std::vector<Damage> DamagedFiles() {
  using L = FixtureLayout;
  // Lengths are stored seven bits to a byte, lowest first, with the top bit set while more follow.
  // Four bytes of 0xFF give 28 one-bits and 0x07 adds three, so 31 in all. A last byte of 0x0F
  // would add a 32nd, which the table expects to be out of range.
  const std::string hugeLength = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07});  // 2^31 - 1
  // "Warehouse" and "PlayerInfo" are as long as the names they replace, so the lengths still fit
  // and only the name comparison can refuse them.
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
    // EXPECT and not ASSERT, so one failing row does not hide the rows after it.
    EXPECT_FALSE(BinarySavingSystem::Decode(Apply(d), &problem)) << d.what;
    EXPECT_NE(problem.find(d.reason), std::string::npos) << d.what << ": " << problem;
    EXPECT_NE(problem.find("at byte "), std::string::npos) << d.what << ": " << problem;
  }
}

}  // namespace
}  // namespace sr
