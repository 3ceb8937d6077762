#pragma once
// Which shop a player's program opens, and where that shop's files lie.
//
// The first shop keeps the data folder itself: game.QOR and settings.json,
// exactly as when it was the only shop. The second keeps the same two
// files, in the same format, in shops/2/ of the data folder. Which shop is
// current lies beside them in "current-shop.txt": the shop's number on one
// line, written when the player moves to a shop (SetCurrentShop).
//
// The second shop is open once the first is complete (the first shop's
// stored setting "ShopComplete" is 1). Whatever cannot be honoured falls
// back to the first shop, with one line saying what and where (`fallback`):
// a current-shop file that names no shop, one that names the second shop
// before it is open, and a shops/2 that is missing or is no usable folder.
// Choosing reads the files only: nothing of either shop is changed.
//
//   ShopChoice choice = ChooseShop(DataFolder::DefaultPath(), "assets/scenes/shop.json");
//   if (!choice.fallback.empty()) log.Error(choice.fallback);
//   options.scene = choice.scene; options.dataDir = choice.dataDir;
#include <functional>
#include <string>
#include <vector>

namespace sr {

inline constexpr const char* kCurrentShopFile = "current-shop.txt";
inline constexpr int kShops = 2;

struct ShopChoice {
  int shop = 1;
  std::string scene;     // the shop's scene file
  std::string dataDir;   // the shop's own folder of the data folder
  std::string fallback;  // why the first shop was chosen instead of the file's, or empty
};

// The folder of shop `shop`'s files in the data folder `root`: `root`
// itself for the first shop, root/shops/N for the others.
std::string ShopDataDir(const std::string& root, int shop);
// Whether shop `shop` may be played (the first always; the second once the
// first is complete).
bool ShopOpen(const std::string& root, int shop);
// The current shop of the data folder `root` (the first when the file is
// absent), its scene beside `firstScene` (ShopScene) and its folder.
ShopChoice ChooseShop(const std::string& root, const std::string& firstScene);
// Opens the current shop (ChooseShop) through `open`, which starts a scene
// over a data folder and says whether it started (with the scene's
// problems); a second shop whose scene does not start is left for the
// first. `note`: the one line to log when the first shop was opened
// instead of the current one, or empty; `problems`: those of the shop that
// failed last.
using ShopOpener = std::function<bool(const std::string& scene, const std::string& dataDir,
                                      std::vector<std::string>& problems)>;
struct OpenedShop {
  bool started = false;
  int shop = 1;
  std::string note;
};
OpenedShop OpenCurrentShop(const std::string& root, const std::string& firstScene, const ShopOpener& open,
                           std::vector<std::string>& problems);

// Makes `shop` the current one: its folder exists, then the file names it.
// False when either cannot be written (the current shop stays as it was).
bool SetCurrentShop(const std::string& root, int shop);

}  // namespace sr
