/*
 * Each entry goes to memory first, then to the open file, then to standard error if the flag for
 * its level lets it through.
 */
#include "platform/log.h"

namespace sr {

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::OpenFile(const std::string& path) {
  if (file_) std::fclose(file_);
  // Mode "w" empties an existing file. If opening fails, file_ is null and Write skips the file.
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

bool Log::Contains(std::string_view text) const {
  for (const Entry& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

void Log::Write(Level level, std::string_view message) {
  // Keep memory bounded in long runs; tests look at recent entries.
  if (entries_.size() >= 10000) entries_.erase(entries_.begin(), entries_.begin() + 5000);
  entries_.push_back({level, std::string(message)});
  const char* tag = level == Level::Error ? "error" : "info";
  if (file_) {
    // A string_view need not end in a zero byte, so its length is passed along.
    std::fprintf(file_, "%s: %.*s\n", tag, static_cast<int>(message.size()), message.data());
    std::fflush(file_);
  }
  if ((level == Level::Error && !quiet_) || (level == Level::Info && verbose_))
    std::fprintf(stderr, "%s: %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

}  // namespace sr
