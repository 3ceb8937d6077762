// The save file's bytes: a record written out by hand from the MS-NRBF
// description, compared byte for byte with what the game writes.
#include <gtest/gtest.h>

#include <string>

#include "persistence/binary_saving_system.h"
#include "persistence/save_fixture.h"

namespace sr {
namespace {

TEST(BinarySavingSystem, WritesTheHandWrittenRecordByteForByte) {
  EXPECT_EQ(BinarySavingSystem::Encode(kFixtureData), FixtureBytes());
}

TEST(BinarySavingSystem, FixtureLayoutMatchesTheFixture) {
  const std::string b = FixtureBytes();
  ASSERT_EQ(b.size(), FixtureLayout::kSize);
  EXPECT_EQ(b[FixtureLayout::kLibraryRecord], 12);
  EXPECT_EQ(b[FixtureLayout::kClassRecord], 5);
  EXPECT_EQ(b[FixtureLayout::kFirstMemberName], 21);
  EXPECT_EQ(b[FixtureLayout::kBinaryTypes - 1], 'y') << "last byte of \"money\"";
  EXPECT_EQ(b[FixtureLayout::kValues], 2);
  EXPECT_EQ(b[FixtureLayout::kMessageEnd], 11);
}

TEST(BinarySavingSystem, LibraryNameIsTheDisplayNameOfVersionZero) {
  EXPECT_EQ(BinarySavingSystem::kLibraryName, "Stockroom, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

}  // namespace
}  // namespace sr
