#pragma once
// DataFolderLock: one program at a time on a data folder. Two programs
// writing the same saves would each replace the other's progress; the
// second one to start is refused instead.
//
// Rules:
// - The lock is an advisory flock on "stockroom.lock" in the folder, which
//   holds the holder's process id; it lasts as long as the DataFolderLock
//   (the whole run) and goes with the process, however it ends.
// - Taking it removes the temporary files (<name>.<pid>.<n>.new, see
//   FileStore::Replace) of writers that are gone: their process no longer
//   runs. Another live program's are kept.
// - A folder where the lock file cannot be made (read-only) is not locked:
//   nothing can be saved there either. The page has a lock of its own (the
//   Web Lock "stockroom-data"); in the browser taking it does nothing.
//
//   std::string problem;
//   auto lock = DataFolderLock::Take(dir, problem);
//   if (!lock) fail(problem);  // "the data folder D is in use by another Stockroom (pid 812)"
#include <memory>
#include <string>

namespace sr {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "stockroom.lock";

  // The lock on `folder`, or none with `problem` saying who holds it.
  static std::unique_ptr<DataFolderLock> Take(const std::string& folder, std::string& problem);

  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  bool Held() const { return fd_ >= 0; }

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace sr
