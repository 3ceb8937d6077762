#include "persistence/binary_saving_system.h"

#include <array>
#include <cstdint>

namespace sr {
namespace {

constexpr std::array<std::string_view, 8> kMembers = {
    "levelUpgradeHeroSpeed", "levelUpgradeHeroStack", "levelUpgradeRobotSpeed", "levelUpgradeRobotStack",
    "levelRack",             "levelRobot",            "levelQueue",             "money"};

// Record types, binary types and primitive types of the format.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kPrimitiveInt32 = 8;
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

void PutByte(std::string& out, uint8_t b) { out.push_back(static_cast<char>(b)); }

void PutInt32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) PutByte(out, static_cast<uint8_t>(u >> shift));
}

void PutString(std::string& out, std::string_view s) {
  auto n = static_cast<uint32_t>(s.size());
  do {
    uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    PutByte(out, b);
  } while (n);
  out.append(s);
}

std::array<int32_t, 8> Values(const PlayerData& d) {
  return {d.levelUpgradeHeroSpeed, d.levelUpgradeHeroStack, d.levelUpgradeRobotSpeed, d.levelUpgradeRobotStack,
          d.levelRack,             d.levelRobot,            d.levelQueue,             d.money};
}

}  // namespace

std::string BinarySavingSystem::Encode(const PlayerData& data) {
  std::string out;
  PutByte(out, kSerializedStreamHeader);
  PutInt32(out, kRootId);
  PutInt32(out, -1);  // HeaderId
  PutInt32(out, 1);   // MajorVersion
  PutInt32(out, 0);   // MinorVersion

  PutByte(out, kBinaryLibrary);
  PutInt32(out, kLibraryId);
  PutString(out, kLibraryName);

  PutByte(out, kClassWithMembersAndTypes);
  PutInt32(out, kRootId);
  PutString(out, kClassName);
  PutInt32(out, static_cast<int32_t>(kMembers.size()));
  for (std::string_view m : kMembers) PutString(out, m);
  for (size_t i = 0; i < kMembers.size(); ++i) PutByte(out, kBinaryTypePrimitive);
  for (size_t i = 0; i < kMembers.size(); ++i) PutByte(out, kPrimitiveInt32);
  PutInt32(out, kLibraryId);
  for (int32_t v : Values(data)) PutInt32(out, v);

  PutByte(out, kMessageEnd);
  return out;
}

}  // namespace sr
