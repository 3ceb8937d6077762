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
#include <string>
#include <string_view>

#include "persistence/player_data.h"

namespace sr {

class BinarySavingSystem {
 public:
  static constexpr std::string_view kLibraryName =
      "Stockroom, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr std::string_view kClassName = "PlayerData";

  static std::string Encode(const PlayerData& data);
};

}  // namespace sr
