#pragma once
// A save file written out by hand from the MS-NRBF description (not by the
// game's writer), and the record it holds.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "persistence/player_data.h"

namespace sr {

inline constexpr PlayerData kFixtureData{.levelUpgradeHeroSpeed = 2,
                                         .levelUpgradeHeroStack = 3,
                                         .levelUpgradeRobotSpeed = 1,
                                         .levelUpgradeRobotStack = 4,
                                         .levelRack = 5,
                                         .levelRobot = 1,
                                         .levelQueue = 1,
                                         .money = 12345};

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

// Offsets of the parts of the fixture, for the damaged-file table.
struct FixtureLayout {
  static constexpr size_t kLibraryRecord = 17;
  static constexpr size_t kLibraryNameLength = 22;
  static constexpr size_t kClassRecord = 87;
  static constexpr size_t kClassNameLength = 92;
  static constexpr size_t kMemberCount = 103;
  static constexpr size_t kFirstMemberName = 107;
  static constexpr size_t kBinaryTypes = 235;
  static constexpr size_t kPrimitiveTypes = 243;
  static constexpr size_t kClassLibraryId = 251;
  static constexpr size_t kValues = 255;
  static constexpr size_t kMessageEnd = 287;
  static constexpr size_t kSize = 288;
};

inline std::string FixtureBytes() {
  std::string b;
  // SerializationHeaderRecord: type 0, RootId 1, HeaderId -1, version 1.0.
  b += Bytes(
      {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // BinaryLibrary: type 12, LibraryId 2, name of 64 bytes.
  b += Bytes({0x0C, 0x02, 0x00, 0x00, 0x00, 0x40});
  b += "Stockroom, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // ClassWithMembersAndTypes: type 5, ObjectId 1, "PlayerData", 8 members.
  b += Bytes({0x05, 0x01, 0x00, 0x00, 0x00, 0x0A});
  b += "PlayerData";
  b += Bytes({0x08, 0x00, 0x00, 0x00});
  b += Bytes({0x15}) + "levelUpgradeHeroSpeed";
  b += Bytes({0x15}) + "levelUpgradeHeroStack";
  b += Bytes({0x16}) + "levelUpgradeRobotSpeed";
  b += Bytes({0x16}) + "levelUpgradeRobotStack";
  b += Bytes({0x09}) + "levelRack";
  b += Bytes({0x0A}) + "levelRobot";
  b += Bytes({0x0A}) + "levelQueue";
  b += Bytes({0x05}) + "money";
  b += Bytes({0, 0, 0, 0, 0, 0, 0, 0});  // BinaryTypeEnum: Primitive x 8
  b += Bytes({8, 8, 8, 8, 8, 8, 8, 8});  // PrimitiveTypeEnum: Int32 x 8
  b += Bytes({0x02, 0x00, 0x00, 0x00});  // LibraryId
  b += Bytes({0x02, 0, 0, 0, 0x03, 0, 0, 0, 0x01, 0, 0, 0, 0x04, 0, 0, 0});
  b += Bytes({0x05, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x39, 0x30, 0, 0});
  // MessageEnd.
  b += Bytes({0x0B});
  return b;
}

}  // namespace sr
