#pragma once
// PlayerDataSaveLoad: the save coordinator, one in the scene. It knows the
// components whose state goes into the save file, writes the file when a
// purchase or a collection asks it to (SaveGame, through each saving
// component's `saveLoad` reference), and restores the saved game before the
// first frame when the file exists.
//
// A reference left unset means that component is not in this scene: its
// value is saved as its start level and a loaded value is not applied.
#include "economy/wallet.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class PlayerDataSaveLoad : public ComponentOf<PlayerDataSaveLoad> {
 public:
  static constexpr const char* kFileName = "game.QOR";

  // --- fields the scene sets ---
  Ref<Wallet> wallet;

  // --- operations ---
  // Writes the save file from the values of this moment.
  void SaveGame();
};

}  // namespace sr
