/*
 * Checks an output path without touching it, and opens or writes it so that a path which is no
 * regular file is refused rather than waited on. Problem only asks the file system, so its answer
 * can go stale before the file is opened; Open therefore tests the descriptor it really got. Write
 * builds on Open and closes the descriptor itself, while a direct caller of Open owns the one
 * returned.
 */
#include "run/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sr {

namespace {

// "build/a.json" gives "build", "/a.json" gives "/", and a bare "a.json" gives ".", the current
// folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::string OutputFile::Problem(const std::string& path) {
  if (path.empty()) return "is empty";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a FIFO or a device would block or never end)";
    if (::access(path.c_str(), W_OK) != 0) return "cannot be written (" + Reason(errno) + ")";
    return "";
  }
  // ENOENT covers a missing file and a missing folder alike, so the folder is looked at next to
  // tell them apart.
  if (errno != ENOENT) return "cannot be reached (" + Reason(errno) + ")";
  const std::string folder = FolderOf(path);
  struct stat fs {};
  if (::stat(folder.c_str(), &fs) != 0 || !S_ISDIR(fs.st_mode)) return "is in no folder (" + folder + ")";
  // Creating a file needs both write and search permission on its folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "is in a folder that cannot be written (" + folder + ")";
  return "";
}

int OutputFile::Open(const std::string& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO never waits for a reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": cannot be written (" + Reason(errno) + ")";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": is not a regular file";
    return -1;
  }
  // Truncated only once it is known to be a regular file.
  if (::ftruncate(fd, 0) != 0) {
    error = path + ": cannot be written (" + Reason(errno) + ")";
    ::close(fd);
    return -1;
  }
  return fd;
}

bool OutputFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
  const int fd = Open(path, error);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal that came before any byte was written is no failure; the same write is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before close, which may change errno. A write of 0 bytes sets no errno, so it is
      // reported as a full disk, which also keeps the loop from spinning.
      const int why = n < 0 ? errno : ENOSPC;
      ::close(fd);
      error = path + ": cannot be written (" + Reason(why) + "; " + std::to_string(done) + " of " +
              std::to_string(bytes.size()) + " bytes written)";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so success waits for it.
  if (::close(fd) != 0) {
    error = path + ": cannot be written (" + Reason(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace sr
