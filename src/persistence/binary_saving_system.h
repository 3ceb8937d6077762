#pragma once
// BinarySavingSystem: PlayerData to and from the bytes of the save file.
//
// The file is one MS-NRBF stream (the published .NET binary serialization
// format), little-endian, holding a single PlayerData object:
//   SerializationHeaderRecord  RootId 1, HeaderId -1, version 1.0
//   BinaryLibrary              LibraryId 2, kLibraryName
//   ClassWithMembersAndTypes   ObjectId 1, "PlayerData", eight Int32 members
//                              in PlayerData's order, LibraryId 2, the values
//   MessageEnd
// Strings carry a 7-bit variable-length byte count, then UTF-8 bytes.
//
// kLibraryName is part of every saved file: never change it.
//
// The reader takes exactly that shape and nothing else. It checks every
// record type, count, length and id against the bytes that are there,
// never reads past the end, allocates nothing from a length it has not
// checked, and refuses trailing bytes; a refused stream says what was wrong
// and at which byte.
//
//   std::string problem;
//   if (auto data = BinarySavingSystem::Decode(bytes, &problem)) ...
//   else log.Error("save file: " + problem);
#include <optional>
#include <string>
#include <string_view>

#include "persistence/player_data.h"

namespace sr {

class DataFolder;
class Log;

class BinarySavingSystem {
 public:
  static constexpr std::string_view kLibraryName =
      "Stockroom, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr std::string_view kClassName = "PlayerData";
  static constexpr std::string_view kFileName = "game.QOR";
  // Where an unreadable save is kept, beside the file, until the next one.
  static constexpr std::string_view kDamagedName = "game.QOR.damaged";
  // A save is a few hundred bytes; a larger file is not read into memory.
  static constexpr size_t kMaxFileSize = 64 * 1024;

  // Why a well-formed record cannot be a saved game (a level below the
  // start level or far beyond any scene), or empty. `queueStations`: how
  // many queue stations the shop has (levelQueue counts their purchases).
  static std::string Implausible(const PlayerData& data, int32_t queueStations = 1);

  // Writes the record to "game.QOR" in the folder, replacing the old file
  // atomically; false (old file kept, error logged) if that fails.
  static bool SavePlayer(DataFolder& folder, Log& log, const PlayerData& data);
  // The record in "game.QOR", or none: a missing file logs "Save file not
  // found in " and the path; an unreadable or implausible one logs what is
  // wrong and where, and is kept as "game.QOR.damaged" before a later save
  // replaces it.
  static std::optional<PlayerData> LoadPlayer(DataFolder& folder, Log& log, int32_t queueStations = 1);

  static std::string Encode(const PlayerData& data);
  // The record, or none (with the reason in `problem` when given).
  static std::optional<PlayerData> Decode(std::string_view bytes, std::string* problem = nullptr);
};

}  // namespace sr
