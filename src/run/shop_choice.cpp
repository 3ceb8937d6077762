/*
 * Picks the shop to play from a one-line file in the data folder and starts it. ChooseShop reads
 * that file, checks that the named shop is open and that its folder can hold files, and answers
 * with the first shop plus a reason when a check fails. OpenCurrentShop hands the choice to the
 * caller's opener and makes one more attempt, with the first shop, if another shop does not start.
 * SetCurrentShop writes the line that a later ChooseShop reads.
 */
#include "run/shop_choice.h"

#include <optional>

#include "economy/shop_finale.h"
#include "platform/data_folder.h"
#include "platform/file_store.h"
#include "platform/json.h"
#include "platform/stored_settings.h"
#include "run/headless_run.h"

namespace sr {

namespace {

// The first shop's stored setting `key`, read without the stored settings
// (which would set a damaged file aside: choosing touches nothing).
std::optional<int> FirstShopSetting(const std::string& root, const char* key) {
  const std::optional<std::string> text = DataFolder(root).Read(StoredSettings::kFileName, 64 * 1024);
  if (!text) return std::nullopt;
  const Json j = ParseJsonOrDiscarded(*text);
  if (j.is_discarded() || !j.is_object() || !j[key].is_number_integer()) return std::nullopt;
  return j[key].get<int>();
}

// Why `path` cannot hold a shop's files, or empty.
std::string Unfit(const std::string& path) {
  switch (FileStore::StatOf(path).kind) {
    case FileStore::Kind::Missing: return "is missing";
    case FileStore::Kind::Folder: return DataFolder::Unusable(path);
    default: return "is not a folder";
  }
}

// The file's text as one line of the log: no line ends or other control
// characters, at most 16 characters.
std::string Shown(const std::string& text) {
  std::string shown;
  for (const char c : text.substr(0, 16)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return shown;
}

}  // namespace

std::string ShopDataDir(const std::string& root, int shop) {
  return shop == 1 ? root : root + "/shops/" + std::to_string(shop);
}

bool ShopOpen(const std::string& root, int shop) {
  if (shop == 1) return true;
  return shop == 2 && FirstShopSetting(root, ShopFinale::kStoredKey) == 1;
}

ShopChoice ChooseShop(const std::string& root, const std::string& firstScene) {
  ShopChoice first{.shop = 1, .scene = ShopScene(firstScene, 1), .dataDir = ShopDataDir(root, 1)};
  DataFolder folder(root);
  const std::string where = folder.PathOf(kCurrentShopFile);
  if (!folder.Exists(kCurrentShopFile)) return first;
  const std::optional<std::string> text = folder.Read(kCurrentShopFile, 64);
  std::string line = text.value_or("");
  // One line end is dropped, so "2\n" reads as 2. A file ending in "\r\n" leaves "2\r", two
  // characters that name no shop; the log shows them as "2?".
  if (!line.empty() && line.back() == '\n') line.pop_back();
  int shop = 0;
  // One digit from 1 to kShops is taken: with two shops "1" and "2" pass, while "0", "3", "02" and
  // an unreadable file leave shop at 0.
  if (line.size() == 1 && line[0] >= '1' && line[0] < '1' + kShops) shop = line[0] - '0';
  if (shop == 0) {
    first.fallback = where + " names no shop (" + (text ? "\"" + Shown(line) + "\"" : "unreadable") +
                     "); the first shop is played";
    return first;
  }
  if (shop == 1) return first;
  if (!ShopOpen(root, shop)) {
    first.fallback = where + " names shop " + std::to_string(shop) +
                     ", which is not open yet (the first shop is not complete); the first shop is played";
    return first;
  }
  const std::string dir = ShopDataDir(root, shop);
  // Checked after the shop is known to be open, so a locked shop is reported as not open even when
  // its folder is missing too.
  if (const std::string why = Unfit(dir); !why.empty()) {
    first.fallback = dir + ": " + why + "; the first shop is played";
    return first;
  }
  return {.shop = shop, .scene = ShopScene(firstScene, shop), .dataDir = dir};
}

OpenedShop OpenCurrentShop(const std::string& root, const std::string& firstScene, const ShopOpener& open,
                           std::vector<std::string>& problems) {
  const ShopChoice choice = ChooseShop(root, firstScene);
  OpenedShop opened{.shop = choice.shop, .note = choice.fallback};
  problems.clear();
  opened.started = open(choice.scene, choice.dataDir, problems);
  // When the first shop does not start there is nothing to fall back to; problems keeps its
  // reasons.
  if (opened.started || choice.shop == 1) return opened;
  // Built before problems is cleared for the second attempt, since it quotes the first problem and
  // counts the rest.
  opened.note = choice.scene + ": the shop's scene does not start (" +
                (problems.empty() ? std::string("no reason given") : problems.front()) +
                (problems.size() > 1 ? "; " + std::to_string(problems.size() - 1) + " more" : std::string()) +
                "); the first shop is played";
  opened.shop = 1;
  problems.clear();
  opened.started = open(ShopScene(firstScene, 1), ShopDataDir(root, 1), problems);
  return opened;
}

bool SetCurrentShop(const std::string& root, int shop) {
  if (shop < 1 || shop > kShops) return false;
  if (!DataFolder::Unusable(ShopDataDir(root, shop)).empty()) return false;
  return DataFolder(root).Write(kCurrentShopFile, std::to_string(shop) + "\n");
}

}  // namespace sr
