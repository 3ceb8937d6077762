/*
 * Turns a PlayerData into one fixed run of records and back, and puts file access and error
 * logging around that. Encode appends fields in the order Decode reads them, so a change to one
 * needs the same change in the other. Decode walks the bytes through a Reader that remembers its
 * first problem and then hands out zeros, which lets the checks run in a straight line with one
 * test at the end. LoadPlayer adds what the format cannot tell: it raises unset upgrade levels,
 * has Implausible judge the ranges and keeps rejected bytes under a second name.
 */
#include "persistence/binary_saving_system.h"

#include <array>
#include <cstdint>

#include "platform/data_folder.h"
#include "platform/log.h"

namespace sr {
namespace {

// Position ties this list to Values and to the PlayerData built at the end of Decode: entry i
// names value i. Reordering only one of the three would store or load numbers under the wrong
// member.
constexpr std::array<std::string_view, 8> kMembers = {"levelUpgradeHeroSpeed",
                                                      "levelUpgradeHeroStack",
                                                      "levelUpgradeRobotSpeed",
                                                      "levelUpgradeRobotStack",
                                                      "levelRack",
                                                      "levelRobot",
                                                      "levelQueue",
                                                      "money"};

// Record types, binary types and primitive types of the format.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kPrimitiveInt32 = 8;
// Ids that Encode writes. Decode takes other positive ids too, as long as the two differ and later
// records refer back to them.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

void PutByte(std::string& out, uint8_t b) { out.push_back(static_cast<char>(b)); }

// Lowest byte first: 400 is 0x190 and goes out as 90 01 00 00. The unsigned copy keeps sign bits
// out of the shifts, so -1 becomes four FF bytes.
void PutInt32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) PutByte(out, static_cast<uint8_t>(u >> shift));
}

// The length goes out seven bits at a time, lowest first, with the top bit set while more follow:
// 300 splits into 0x2C and 2, written as AC 02. The loop tests at its end so that an empty string
// still gets its single 0 byte.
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
  return {d.levelUpgradeHeroSpeed,
          d.levelUpgradeHeroStack,
          d.levelUpgradeRobotSpeed,
          d.levelUpgradeRobotStack,
          d.levelRack,
          d.levelRobot,
          d.levelQueue,
          d.money};
}

// Reads the stream front to back; the first problem stops it.
class Reader {
 public:
  // Holds a view, not a copy: the bytes must outlive the reader and each string it returns.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Ok() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  size_t Position() const { return pos_; }

  // Keeps the first problem only. Later checks in Decode work on the zeros read after a failure
  // and would otherwise overwrite the real cause.
  void Fail(const std::string& what, size_t at) {
    if (Ok()) problem_ = what + " at byte " + std::to_string(at);
  }

  // After a failure this returns 0 and leaves pos_ alone, so a caller may keep reading without
  // checking each result.
  uint8_t Byte(const char* what) {
    if (!Ok()) return 0;
    if (Remaining() < 1) {
      Fail(std::string("file ends before ") + what, pos_);
      return 0;
    }
    return static_cast<uint8_t>(bytes_[pos_++]);
  }

  int32_t Int32(const char* what) {
    if (!Ok()) return 0;
    if (Remaining() < 4) {
      Fail(std::string("file ends inside ") + what, pos_);
      return 0;
    }
    uint32_t u = 0;
    // The inner cast matters where char is signed: byte 0x90 would widen to 0xFFFFFF90 and set all
    // the higher bits.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(u);
  }

  // A length-prefixed string, as a view into the stream (nothing allocated).
  std::string_view String(const char* what) {
    if (!Ok()) return {};
    const size_t start = pos_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      const uint8_t b = Byte(what);
      if (!Ok()) return {};
      // At most five bytes: the fifth carries the top bits of a length of at
      // most 2^31 - 1 and no continuation.
      if (i == 4 && b > 0x07) {
        Fail(std::string("length of ") + what + " out of range", start);
        return {};
      }
      // Undoes PutString: AC 02 gives 0x2C + (2 << 7) = 300. The fifth-byte check above bounds the
      // last shift, so no bits fall off the top.
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    // Compared before substr, which would silently shorten the view to the bytes left instead of
    // failing.
    if (length > Remaining()) {
      Fail("file ends inside " + std::string(what) + " (" + std::to_string(length) + " bytes announced)",
           start);
      return {};
    }
    std::string_view s = bytes_.substr(pos_, length);
    pos_ += length;
    return s;
  }

  void Expect(bool good, const std::string& what, size_t at) {
    if (Ok() && !good) Fail(what, at);
  }

  // The position is taken before Byte moves on, so the message points at the record's own byte. If
  // the stream ends here, Byte has already failed and its 0 is not judged, although 0 is also a
  // record type.
  void ExpectRecord(uint8_t type, const char* name) {
    const size_t at = pos_;
    const uint8_t got = Byte(name);
    Expect(got == type,
           std::string("expected ") + name + " (record type " + std::to_string(type) + "), found " +
               std::to_string(got),
           at);
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  std::string problem_;
};

// Text in messages comes from the file, so it is cut to 80 bytes and each byte outside printable
// ASCII turns into '?': a two-byte UTF-8 letter shows as two.
std::string Quoted(std::string_view s) {
  constexpr size_t kShown = 80;
  std::string out = "\"";
  for (char c : s.substr(0, kShown)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (s.size() > kShown) out += "...";
  return out + "\"";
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
  // Types are grouped, not paired with names: eight names, then eight binary types, then eight
  // primitive types, and the values only after the library id.
  for (size_t i = 0; i < kMembers.size(); ++i) PutByte(out, kBinaryTypePrimitive);
  for (size_t i = 0; i < kMembers.size(); ++i) PutByte(out, kPrimitiveInt32);
  PutInt32(out, kLibraryId);
  for (int32_t v : Values(data)) PutInt32(out, v);

  PutByte(out, kMessageEnd);
  return out;
}

std::optional<PlayerData> BinarySavingSystem::Decode(std::string_view bytes, std::string* problem) {
  Reader in(bytes);
  size_t at = 0;

  in.ExpectRecord(kSerializedStreamHeader, "SerializationHeaderRecord");
  // `at` is refreshed before a read so that a failed check reports where the field starts, not
  // where the reader stands afterwards.
  at = in.Position();
  const int32_t rootId = in.Int32("RootId");
  in.Expect(rootId > 0, "RootId " + std::to_string(rootId) + " is not a positive object id", at);
  at = in.Position();
  const int32_t headerId = in.Int32("HeaderId");
  in.Expect(headerId == -1, "HeaderId " + std::to_string(headerId) + ", expected -1", at);
  at = in.Position();
  const int32_t major = in.Int32("MajorVersion");
  const int32_t minor = in.Int32("MinorVersion");
  in.Expect(major == 1 && minor == 0,
            "format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0", at);

  in.ExpectRecord(kBinaryLibrary, "BinaryLibrary");
  at = in.Position();
  const int32_t libraryId = in.Int32("LibraryId");
  in.Expect(libraryId > 0 && libraryId != rootId,
            "LibraryId " + std::to_string(libraryId) + " is not a free positive id", at);
  at = in.Position();
  const std::string_view library = in.String("LibraryName");
  in.Expect(library == kLibraryName, "library " + Quoted(library) + ", expected " + Quoted(kLibraryName), at);

  in.ExpectRecord(kClassWithMembersAndTypes, "ClassWithMembersAndTypes");
  at = in.Position();
  const int32_t objectId = in.Int32("ObjectId");
  in.Expect(objectId == rootId,
            "ObjectId " + std::to_string(objectId) + " is not the root object " + std::to_string(rootId), at);
  at = in.Position();
  const std::string_view className = in.String("class name");
  in.Expect(className == kClassName, "class " + Quoted(className) + ", expected " + Quoted(kClassName), at);
  at = in.Position();
  const int32_t memberCount = in.Int32("MemberCount");
  // The count is only compared; the loops below run over kMembers, so a number from the file
  // decides no loop length.
  in.Expect(memberCount == static_cast<int32_t>(kMembers.size()),
            "MemberCount " + std::to_string(memberCount) + ", expected " + std::to_string(kMembers.size()),
            at);
  for (std::string_view member : kMembers) {
    at = in.Position();
    const std::string_view name = in.String("member name");
    in.Expect(name == member, "member " + Quoted(name) + ", expected " + Quoted(member), at);
  }
  for (size_t i = 0; i < kMembers.size(); ++i) {
    at = in.Position();
    const uint8_t type = in.Byte("BinaryTypeEnum");
    in.Expect(type == kBinaryTypePrimitive, "member " + std::string(kMembers[i]) + " is not a primitive", at);
  }
  for (size_t i = 0; i < kMembers.size(); ++i) {
    at = in.Position();
    const uint8_t type = in.Byte("PrimitiveTypeEnum");
    in.Expect(type == kPrimitiveInt32, "member " + std::string(kMembers[i]) + " is not an Int32", at);
  }
  at = in.Position();
  const int32_t classLibrary = in.Int32("LibraryId of the class");
  in.Expect(classLibrary == libraryId,
            "class in library " + std::to_string(classLibrary) + ", expected " + std::to_string(libraryId),
            at);
  std::array<int32_t, 8> values{};
  // Any 32-bit value is accepted here; ranges are left to Implausible.
  for (int32_t& v : values) v = in.Int32("member values");

  in.ExpectRecord(kMessageEnd, "MessageEnd");
  in.Expect(in.Remaining() == 0, std::to_string(in.Remaining()) + " bytes after MessageEnd", in.Position());

  // Until this test the locals may hold zeros from a failed read, so no result may be built from
  // them earlier.
  if (!in.Ok()) {
    if (problem) *problem = in.Problem();
    return std::nullopt;
  }
  return PlayerData{values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
}

}  // namespace sr

namespace sr {

// Bounds are inclusive and the first value outside them is the one reported: levelQueue 2 with one
// station gives "levelQueue is 2, outside 0..1". Money has no row, so its amount decides nothing.
std::string BinarySavingSystem::Implausible(const PlayerData& d, int32_t queueStations) {
  // Levels no game reaches would have the restore raise events or unlock
  // racks millions of times; such a file is treated as damaged.
  constexpr int32_t kMaxLevel = 1000;
  const struct {
    const char* name;
    int32_t value, low, high;
  } checks[] = {
      {"levelUpgradeHeroSpeed", d.levelUpgradeHeroSpeed, 1, kMaxLevel},
      {"levelUpgradeHeroStack", d.levelUpgradeHeroStack, 1, kMaxLevel},
      {"levelUpgradeRobotSpeed", d.levelUpgradeRobotSpeed, 1, kMaxLevel},
      {"levelUpgradeRobotStack", d.levelUpgradeRobotStack, 1, kMaxLevel},
      {"levelRack", d.levelRack, 0, kMaxLevel},
      {"levelRobot", d.levelRobot, 0, kMaxLevel},
      {"levelQueue", d.levelQueue, 0, queueStations},
  };
  for (const auto& c : checks)
    if (c.value < c.low || c.value > c.high)
      return std::string(c.name) + " is " + std::to_string(c.value) + ", outside " + std::to_string(c.low) +
             ".." + std::to_string(c.high);
  return {};
}

bool BinarySavingSystem::SavePlayer(DataFolder& folder, Log& log, const PlayerData& data) {
  if (folder.Write(kFileName, Encode(data))) return true;
  log.Error("could not write the save file " + folder.PathOf(kFileName) + "; the previous save is kept");
  return false;
}

std::optional<PlayerData> BinarySavingSystem::LoadPlayer(DataFolder& folder, Log& log,
                                                         int32_t queueStations) {
  const std::string path = folder.PathOf(kFileName);
  if (!folder.Exists(kFileName)) {
    log.Error("Save file not found in " + path);
    return std::nullopt;
  }
  // No bytes come back both for a failed read and for a file over the limit, which is why the
  // message below names both.
  const std::optional<std::string> bytes = folder.Read(kFileName, kMaxFileSize);
  std::string problem;
  if (!bytes) {
    // Unreadable as a whole (or far too large): move it aside untouched.
    const bool kept = folder.SetAside(kFileName);
    log.Error("save file " + path + " cannot be read or is larger than " + std::to_string(kMaxFileSize) +
              " bytes; nothing was loaded" +
              (kept ? "; the file is kept as " + folder.PathOf(kDamagedName) : ""));
    return std::nullopt;
  }
  std::optional<PlayerData> data = Decode(*bytes, &problem);
  if (data) {
    // A record from a .NET writer that never set the tracks holds 0 there:
    // no level bought, level 1.
    for (int32_t* level : {&data->levelUpgradeHeroSpeed, &data->levelUpgradeHeroStack,
                           &data->levelUpgradeRobotSpeed, &data->levelUpgradeRobotStack})
      if (*level == 0) *level = 1;
    // Runs after the zeros were raised, since Implausible wants these levels at 1 or more; a
    // negative level is left as it is and refused here.
    problem = Implausible(*data, queueStations);
    if (problem.empty()) return data;
  }
  // Here the bytes are in memory, so a copy is written and the file itself is not moved. If the
  // copy fails, the log leaves out that clause and the result is still none.
  const bool kept = folder.Write(kDamagedName, *bytes);
  log.Error("save file " + path + " is not a saved game (" + problem + "); nothing was loaded" +
            (kept ? "; a copy is kept as " + folder.PathOf(kDamagedName) : ""));
  return std::nullopt;
}

}  // namespace sr
