/*
 * Maps plain names to files in one folder and leaves the disk work to FileStore. The constructor
 * fixes the folder's path and tries to make it usable; from then on PathOf turns each name into a
 * full path for the other calls. Write and Delete report success through OnWritten, which is how
 * an owner learns there is something new to persist. Damaged files are kept beside the originals,
 * either by a rename or by a read followed by a write.
 */
#include "platform/data_folder.h"

#include <cstdlib>

#include "platform/file_store.h"

namespace sr {

// Trailing slashes are dropped before PathOf adds its own: "/data//" becomes "/data", while a lone
// "/" is left as it is.
DataFolder::DataFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  ready_ = FileStore::MakeFolders(path_) && FileStore::Writable(path_);
}

// The kind is looked up before anything is created, so a file in the way gets its own message. A
// missing path passes that check and is then created.
std::string DataFolder::Unusable(const std::string& path) {
  if (path.empty()) return "is empty";
  const FileStore::Kind kind = FileStore::StatOf(path).kind;
  if (kind != FileStore::Kind::Missing && kind != FileStore::Kind::Folder) return "is not a folder";
  if (!FileStore::MakeFolders(path)) return "cannot be created";
  if (!FileStore::Writable(path)) return "is not writable";
  return "";
}

std::string DataFolder::DefaultPath() {
  // A variable that is set but empty counts as unset. With neither variable usable, the result is
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/stockroom";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/stockroom";
  return "stockroom-data";
}

std::string DataFolder::MakeTemporary() { return FileStore::MakeTemporaryFolder(); }

std::string DataFolder::PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

bool DataFolder::Exists(std::string_view name) const { return FileStore::IsFile(PathOf(name)); }

bool DataFolder::Delete(std::string_view name) {
  const bool ok = FileStore::Remove(PathOf(name));
  if (ok && OnWritten) OnWritten();
  return ok;
}

std::optional<std::string> DataFolder::Read(std::string_view name, size_t limit) const {
  return FileStore::Read(PathOf(name), limit);
}

bool DataFolder::Write(std::string_view name, std::string_view bytes) {
  // A folder that was not ready at construction is tried again here, and Replace decides whether
  // the write succeeded.
  if (!ready_) ready_ = FileStore::MakeFolders(path_);
  if (!FileStore::Replace(PathOf(name), bytes)) return false;
  if (OnWritten) OnWritten();
  return true;
}

bool DataFolder::SetAside(std::string_view name) {
  const std::string from = PathOf(name);
  return FileStore::Rename(from, from + ".damaged");
}

bool DataFolder::KeepCopyAside(std::string_view name) {
  const std::optional<std::string> bytes = Read(name);
  // If the read fails nothing is written, so an older copy stays. The copy goes through Write, so
  // OnWritten runs for it too.
  return bytes && Write(std::string(name) + ".damaged", *bytes);
}

}  // namespace sr
