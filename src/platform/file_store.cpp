/*
 * Provides whole-file operations on paths, once over POSIX calls and once over the browser page's
 * store. Replace is the careful path in both: it writes a temporary beside the target and renames
 * it into place, removing the temporary if a step after its creation fails. On POSIX it also
 * flushes the file before the rename and the folder after it. The temporaries' names carry the
 * writer's process id, which RemoveStaleTemporaries later reads back to find those whose writer is
 * gone.
 */
#include "platform/file_store.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#endif

namespace sr {

// The name extends the target's own path, so both lie in the same folder and the rename stays
// within one file system. The process id separates programs and the atomic counter separates
// calls, as in "/d/a.json.812.1.new". TemporaryOwner parses this form, so the two must change
// together.
std::string FileStore::TemporaryFor(const std::string& path) {
  static std::atomic<unsigned> made{0};
  return path + "." + std::to_string(::getpid()) + "." + std::to_string(++made) + ".new";
}

#ifndef __EMSCRIPTEN__

namespace {

// The process id in a temporary's name (<name>.<pid>.<n>.new), or 0.
long TemporaryOwner(std::string_view name) {
  // For "a.json.812.3.new" the end is cut off, the first pass takes 3 and leaves "a.json.812", and
  // the second takes 812 and leaves "a.json"; the result is 812. "settings.json.new" gives 0,
  // since "json" is not a number.
  constexpr std::string_view kEnd = ".new";
  if (name.size() <= kEnd.size() || name.substr(name.size() - kEnd.size()) != kEnd) return 0;
  name.remove_suffix(kEnd.size());
  long parts[2] = {0, 0};  // n, then pid, read from the end
  for (long& part : parts) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view digits = name.substr(dot + 1);
    // Nine digits at most keep the value below 1,000,000,000, which fits even a 32-bit long.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      return 0;
    for (const char c : digits) part = part * 10 + (c - '0');
    name = name.substr(0, dot);
  }
  return name.empty() ? 0 : parts[1];
}

std::string FolderOf(const std::string& path) {
  // "/d/a.json" gives "/d", "/a.json" gives "/", and a bare "a.json" gives the working directory.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename in the folder durable: until the folder's own entry list
// reaches the disk, a power cut may bring back the old name.
bool SyncFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

FileStore::Stat FileStore::StatOf(const std::string& path) {
  struct stat st {};
  // Any failure of stat gives the default Stat, not just an absent path. Links are followed, so a
  // link to a folder counts as a folder.
  if (::stat(path.c_str(), &st) != 0) return {};
  if (S_ISREG(st.st_mode)) return {Kind::File, static_cast<std::uint64_t>(st.st_size)};
  return {S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other, 0};
}

std::optional<std::string> FileStore::Read(const std::string& path, std::size_t limit) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  std::vector<char> buf(1 << 16);
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    // out never grows past limit, so the subtraction cannot wrap. With a limit of 100000, a first
    // block of 65536 leaves 34464, and a longer second block ends the read.
    if (n > limit - out.size()) {
      tooLarge = true;
      break;
    }
    out.append(buf.data(), n);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart, so a partly read
  // file is not returned as whole.
  const bool failed = tooLarge || std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

bool FileStore::WriteDirect(const std::string& path, std::string_view bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. It
  // also writes out what is still buffered, so its result counts.
  return std::fclose(out) == 0 && written;
}

bool FileStore::Replace(const std::string& path, std::string_view bytes) {
  const std::string temp = TemporaryFor(path);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  // Each later step stands before "&& ok" so that it runs even when an earlier one failed; the
  // file must be closed in any case. The order matters too: fflush hands the buffered bytes to the
  // system, and only then can fsync bring them to the disk.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  // The rename is tried only when every step before it succeeded, so a partly written temporary
  // never replaces the target.
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    // unlink may change errno, so the value is kept for the caller.
    const int why = errno;
    ::unlink(temp.c_str());
    errno = why;
    return false;
  }
  // The new contents are in place; a folder that cannot be synced (some
  // file systems refuse) does not undo that.
  SyncFolder(FolderOf(path));
  return true;
}

bool FileStore::Remove(const std::string& path) {
  const bool ok = ::unlink(path.c_str()) == 0;
  if (ok) SyncFolder(FolderOf(path));
  return ok;
}

bool FileStore::Rename(const std::string& from, const std::string& to) {
  const bool ok = std::rename(from.c_str(), to.c_str()) == 0;
  if (ok) SyncFolder(FolderOf(to));
  return ok;
}

bool FileStore::MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  // Each leading part is made in turn, parents first: "/a/b" makes "/a" and then "/a/b". Starting
  // at 1 skips the slash of an absolute path.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  // EEXIST is also what mkdir reports when a plain file has the name, so the last word is whether
  // a folder is there now.
  return StatOf(path).kind == Kind::Folder;
}

// Making or renaming an entry in a folder needs both write and search permission on it.
bool FileStore::Writable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

std::string FileStore::MakeTemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/stockroom-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it gets a modifiable buffer with its own
  // terminator.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return pattern.substr(0, pattern.size() - 7) + "-fallback";
  return std::string(buf.data());
}

int FileStore::RemoveStaleTemporaries(const std::string& folder) {
  int removed = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  while (dirent* e = ::readdir(dir)) {
    // Files that do not have a temporary's name give 0 and are kept, as are this process's own,
    // which may still be in use. Only ESRCH, no such process, lets a file be removed; any other
    // error keeps it.
    const long pid = TemporaryOwner(e->d_name);
    // kill(pid, 0) asks whether the process runs (EPERM: it runs as another user).
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (::unlink((folder + "/" + e->d_name).c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  // One sync after the loop covers all the removals.
  if (removed > 0) SyncFolder(folder);
  return removed;
}

// Only direct entries are unlinked. A subfolder stays, and then rmdir fails and the folder stays
// as well.
void FileStore::RemoveFlatFolder(const std::string& path) {
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") ::unlink((path + "/" + name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(path.c_str());
}

#else  // the browser: the page's store (src/app/web_file_system.js, srFiles)

namespace {

// The store's calls (JavaScript bodies): 0, or the errno of what failed;
// js_file_stat says what is at the path.
// clang-format off
EM_JS(int, js_file_stat, (const char* path, double* size), {
  return srFiles.kindOf(UTF8ToString(path), size);
});
EM_JS(int, js_file_read, (const char* path, char* to, int size), {
  return srFiles.copyOut(UTF8ToString(path), to, size);
});
EM_JS(int, js_file_write, (const char* path, const char* from, int size), {
  return srFiles.copyIn(UTF8ToString(path), from, size);
});
EM_JS(int, js_file_rename, (const char* from, const char* to), {
  return srFiles.tryTo(function() { srFiles.rename(UTF8ToString(from), UTF8ToString(to)); });
});
EM_JS(int, js_file_remove, (const char* path), {
  return srFiles.tryTo(function() { srFiles.unlink(UTF8ToString(path)); });
});
EM_JS(int, js_file_make_folders, (const char* path), {
  return srFiles.tryTo(function() { srFiles.mkdirTree(UTF8ToString(path)); });
});
EM_JS(void, js_file_remove_folder, (const char* path), {
  srFiles.removeFlat(UTF8ToString(path));
});
// clang-format on

bool Done(int error) {
  // Turns the store's result into the bool and errno convention of the POSIX half, so callers can
  // treat both alike.
  if (error == 0) return true;
  errno = error;
  return false;
}

}  // namespace

FileStore::Stat FileStore::StatOf(const std::string& path) {
  // The size comes back through a double, which holds whole numbers exactly up to 2^53, well
  // beyond the range of an int.
  double size = 0;
  switch (js_file_stat(path.c_str(), &size)) {
    case 1: return {Kind::File, static_cast<std::uint64_t>(size)};
    case 2: return {Kind::Folder, 0};
    default: return {};
  }
}

std::optional<std::string> FileStore::Read(const std::string& path, std::size_t limit) {
  const Stat stat = StatOf(path);
  if (stat.kind != Kind::File) {
    errno = stat.kind == Kind::Missing ? ENOENT : EISDIR;
    return std::nullopt;
  }
  // The size is known beforehand, so a file over the limit is refused before memory is set aside
  // for it.
  if (stat.size > limit) return std::nullopt;
  std::string out(static_cast<std::size_t>(stat.size), '\0');
  if (!Done(js_file_read(path.c_str(), out.data(), static_cast<int>(out.size())))) return std::nullopt;
  return out;
}

bool FileStore::WriteDirect(const std::string& path, std::string_view bytes) {
  return Done(js_file_write(path.c_str(), bytes.data(), static_cast<int>(bytes.size())));
}

// One write and one rename, between which nothing else runs on the page:
// the data folder script's snapshot never sees the temporary file.
bool FileStore::Replace(const std::string& path, std::string_view bytes) {
  const std::string temp = TemporaryFor(path);
  if (!WriteDirect(temp, bytes)) return false;
  if (!Rename(temp, path)) {
    // As in the POSIX half, the rename's error is kept while the temporary is removed.
    const int why = errno;
    js_file_remove(temp.c_str());
    errno = why;
    return false;
  }
  return true;
}

int FileStore::RemoveStaleTemporaries(const std::string&) { return 0; }

bool FileStore::Remove(const std::string& path) { return Done(js_file_remove(path.c_str())); }

bool FileStore::Rename(const std::string& from, const std::string& to) {
  return Done(js_file_rename(from.c_str(), to.c_str()));
}

bool FileStore::MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  // A call that succeeds is still checked, so true means that a folder is at the path.
  return Done(js_file_make_folders(path.c_str())) && StatOf(path).kind == Kind::Folder;
}

// No permissions are asked about here: a folder that exists counts as writable.
bool FileStore::Writable(const std::string& folder) { return StatOf(folder).kind == Kind::Folder; }

std::string FileStore::MakeTemporaryFolder() {
  // The counter gives each call its own folder name: "/tmp/stockroom-1", then "/tmp/stockroom-2".
  static int made = 0;
  std::string path = "/tmp/stockroom-" + std::to_string(++made);
  MakeFolders(path);
  return path;
}

void FileStore::RemoveFlatFolder(const std::string& path) { js_file_remove_folder(path.c_str()); }

#endif

}  // namespace sr
