#pragma once
// The application's persistent data folder: whole-file reads and writes by
// name. Writes go to a new file in the same folder, which is flushed to the
// disk and then renamed over the old one, and the folder is flushed after
// the rename: a crash or a power cut at any moment leaves either the old or
// the new contents, never a mix.
//
// Desktop: the user's data directory (DefaultPath) or --data-dir; headless
// tests: a fresh temporary folder (MakeTemporary); browser: a folder that
// the page keeps in IndexedDB (the app sets OnWritten to persist it).
//
//   DataFolder data(DataFolder::DefaultPath());
//   data.Write("settings.json", text);
//   if (auto text = data.Read("settings.json")) ...
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

class DataFolder {
 public:
  // Creates the folder (and its parents) if needed.
  explicit DataFolder(std::string path);

  // $XDG_DATA_HOME/stockroom, else ~/.local/share/stockroom.
  static std::string DefaultPath();
  // A new, empty folder under the system's temporary directory.
  static std::string MakeTemporary();
  // Why `path` cannot serve as the data folder ("is not a folder", "cannot
  // be created", "is not writable"), or empty when it can; creates it as
  // the constructor would.
  static std::string Unusable(const std::string& path);

  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view name) const;
  bool Ready() const { return ready_; }  // the folder exists and is writable

  bool Exists(std::string_view name) const;
  bool Delete(std::string_view name);
  // The whole file; none if it is missing, unreadable or longer than `limit`.
  std::optional<std::string> Read(std::string_view name, size_t limit = SIZE_MAX) const;
  // Atomic replace; false (old contents kept) if anything fails.
  bool Write(std::string_view name, std::string_view bytes);
  // Keeps a damaged file aside as <name>.damaged (replacing an older one).
  bool SetAside(std::string_view name);
  // Keeps a copy of a file with a damaged value as <name>.damaged (replacing
  // an older one) while the file itself stays to be rewritten.
  bool KeepCopyAside(std::string_view name);

  // Called after every successful write or delete.
  std::function<void()> OnWritten;

 private:
  std::string path_;
  bool ready_ = false;
};

}  // namespace sr
