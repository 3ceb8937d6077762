/*
 * Holds a file lock on a data folder for as long as the returned object lives. Take opens the lock
 * file, tries the lock without waiting, and only as holder writes its process id and clears old
 * temporaries. A null result means another holder; an object with descriptor -1 means no lock was
 * taken but the program may go on.
 */
#include "platform/data_folder_lock.h"

#include "platform/file_store.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace sr {

#ifndef __EMSCRIPTEN__

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::string& folder, std::string& problem) {
  FileStore::MakeFolders(folder);
  const std::string path = folder + "/" + kFileName;
  // The file is not truncated here, because the lock is not yet held and the text may be the
  // current holder's id. O_CLOEXEC keeps a program started from this one from inheriting the
  // descriptor and with it the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The holder wrote its id when it took the lock.
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    // An empty or unreadable file gives 0, which the message shows as "unknown".
    const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
    ::close(fd);
    problem = "the data folder " + folder + " is in use by another Stockroom (pid " +
              (pid > 0 ? std::to_string(pid) : std::string("unknown")) + ")";
    return nullptr;
  }
  const std::string id = std::to_string(::getpid()) + "\n";
  // Emptying the file first matters when the old id was longer: "812" written over "12345" would
  // otherwise leave old characters behind.
  const bool idWritten = ::ftruncate(fd, 0) == 0 &&
                         ::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
  static_cast<void>(idWritten);  // without it the lock holds; a refused program names no pid
  FileStore::RemoveStaleTemporaries(folder);
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

#else

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::string&, std::string&) {
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
}

DataFolderLock::~DataFolderLock() = default;

#endif

}  // namespace sr
