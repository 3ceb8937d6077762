#include "platform/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sr {
namespace {

bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a rename in the folder durable: until the folder's own entry list
// reaches the disk, a power cut may bring back the old name.
bool SyncFolder(const std::string& path) {
#ifdef __EMSCRIPTEN__
  (void)path;
  return true;
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
#endif
}

}  // namespace

DataFolder::DataFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  ready_ = MakeDirs(path_) && ::access(path_.c_str(), W_OK | X_OK) == 0;
}

std::string DataFolder::Unusable(const std::string& path) {
  if (path.empty()) return "is empty";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return "is not a folder";
  if (!MakeDirs(path)) return "cannot be created";
  if (::access(path.c_str(), W_OK | X_OK) != 0) return "is not writable";
  return "";
}

std::string DataFolder::DefaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/stockroom";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/stockroom";
  return "stockroom-data";
}

std::string DataFolder::MakeTemporary() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/stockroom-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return pattern.substr(0, pattern.size() - 7) + "-fallback";
  return std::string(buf.data());
}

std::string DataFolder::PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

bool DataFolder::Exists(std::string_view name) const {
  struct stat st {};
  return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DataFolder::Delete(std::string_view name) {
  const bool ok = ::unlink(PathOf(name).c_str()) == 0;
  if (ok) SyncFolder(path_);
  if (ok && OnWritten) OnWritten();
  return ok;
}

std::optional<std::string> DataFolder::Read(std::string_view name, size_t limit) const {
  std::FILE* f = std::fopen(PathOf(name).c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[4096];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (n > limit - out.size()) {
      tooLarge = true;
      break;
    }
    out.append(buf, n);
  }
  const bool failed = tooLarge || std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

bool DataFolder::Write(std::string_view name, std::string_view bytes) {
  if (!ready_) ready_ = MakeDirs(path_);
  const std::string final = PathOf(name);
  const std::string temp = final + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
#ifndef __EMSCRIPTEN__
  ok = ::fsync(::fileno(f)) == 0 && ok;
#endif
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), final.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new contents are in place; a folder that cannot be synced (some
  // file systems refuse) does not undo that.
  SyncFolder(path_);
  if (OnWritten) OnWritten();
  return true;
}

bool DataFolder::SetAside(std::string_view name) {
  const std::string from = PathOf(name);
  const std::string to = from + ".damaged";
  const bool ok = std::rename(from.c_str(), to.c_str()) == 0;
  if (ok) SyncFolder(path_);
  return ok;
}

}  // namespace sr
