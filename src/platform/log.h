#pragma once
// The error log. Entries go to the sinks that are set (standard error by
// default; a file with --log) and are kept in memory so tests can read them.
//
//   world.GetLog().Error("Save file not found in " + path);
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Log {
 public:
  enum class Level { Info, Error };
  struct Entry {
    Level level;
    std::string message;
  };

  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  ~Log();

  void Info(std::string_view message) { Write(Level::Info, message); }
  void Error(std::string_view message) { Write(Level::Error, message); }

  const std::vector<Entry>& Entries() const { return entries_; }
  bool Contains(std::string_view text) const;
  void Clear() { entries_.clear(); }

  // Where entries go besides memory. Errors go to standard error unless
  // quiet; info lines only when verbose.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  void SetVerbose(bool verbose) { verbose_ = verbose; }
  // The log also goes to `file` (the log owns it from now on).
  void SetFile(std::FILE* file);
  // A write to the file failed (a full disk): the first reason, else "".
  const std::string& FileFailure() const { return fileFailure_; }

 private:
  void Write(Level level, std::string_view message);

  std::vector<Entry> entries_;
  std::FILE* file_ = nullptr;
  std::string fileFailure_;
  bool quiet_ = false;
  bool verbose_ = false;
};

}  // namespace sr
