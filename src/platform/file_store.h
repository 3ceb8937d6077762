#pragma once
// FileStore: the program's files by path, whole files at a time — what the
// data folder, the scene loader and the embedded files read and write.
//
// Natively the real file system (POSIX). In the browser the page's own
// in-memory store (src/app/web_file_system.js, window.FS on the page), which
// the page's data folder script keeps in IndexedDB: the browser program
// carries no file system of emscripten's.
//
// Rules:
// - Replace is whole or nothing: the bytes go to <path>.<pid>.<n>.new in the
//   same folder (a name of this process's own: two writers never share a
//   temporary), which is flushed to the disk and renamed over <path>, and
//   the folder is flushed after the rename; a crash or a power cut leaves
//   the old or the new contents, never a mix, and a failure leaves the old.
// - Remove and Rename flush the folder too (natively; the browser's store
//   has nothing to flush).
// - A failing call leaves errno saying why.
//
//   if (FileStore::Replace("/data/settings.json", text)) ...
//   if (auto text = FileStore::Read("/scenes/shop.json", kMaxBytes)) ...
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

class FileStore {
 public:
  enum class Kind { Missing, File, Folder, Other };
  struct Stat {
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;  // of a file
  };

  static Stat StatOf(const std::string& path);
  static bool IsFile(const std::string& path) { return StatOf(path).kind == Kind::File; }
  // The whole file; none if it is missing, unreadable or longer than `limit`.
  static std::optional<std::string> Read(const std::string& path, std::size_t limit = SIZE_MAX);
  // Writes the file as it stands (no temporary, no flush): for files that
  // are made again at every start, such as the embedded ones.
  static bool WriteDirect(const std::string& path, std::string_view bytes);
  // Atomic replace (see the rules above); false, old contents kept, on failure.
  static bool Replace(const std::string& path, std::string_view bytes);
  // The temporary Replace writes next to `path`: <path>.<pid>.<n>.new, n
  // counting this process's replaces.
  static std::string TemporaryFor(const std::string& path);
  // Removes the temporaries in `folder` whose process is gone (a crash
  // between write and rename); how many. The caller holds the folder's lock.
  static int RemoveStaleTemporaries(const std::string& folder);
  static bool Remove(const std::string& path);
  static bool Rename(const std::string& from, const std::string& to);

  // Makes the folder and its parents; true when it is a folder now.
  static bool MakeFolders(const std::string& path);
  // The folder may be written into (and its files reached).
  static bool Writable(const std::string& folder);
  // A new, empty folder under the system's temporary directory.
  static std::string MakeTemporaryFolder();
  // Removes a folder of plain files (no subfolders) with its files.
  static void RemoveFlatFolder(const std::string& path);
};

}  // namespace sr
