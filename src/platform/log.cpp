/*
 * Keeps each message in memory first, then writes it to the file if one is set, then to standard
 * error if the level's switch allows.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstring>

namespace sr {

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::SetFile(std::FILE* file) {
  // Null detaches the file, and later entries skip that sink.
  if (file_) std::fclose(file_);
  file_ = file;
}

bool Log::Contains(std::string_view text) const {
  for (const Entry& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

void Log::Write(Level level, std::string_view message) {
  // Keep memory bounded in long runs; tests look at recent entries.
  if (entries_.size() >= 10000) entries_.erase(entries_.begin(), entries_.begin() + 5000);
  // At 10000 entries the oldest 5000 go first, so this one becomes the 5001st.
  entries_.push_back({level, std::string(message)});
  const char* tag = level == Level::Error ? "error" : "info";
  if (file_) {
    // The explicit length is needed because a string_view need not end in a null.
    const bool written = std::fprintf(file_, "%s: %.*s\n", tag, static_cast<int>(message.size()),
                                      message.data()) >= 0;
    // Flushing every entry brings a buffered write's failure out here.
    if ((std::fflush(file_) != 0 || !written) && fileFailure_.empty())
      fileFailure_ = errno ? std::strerror(errno) : "a write failed";
  }
  if ((level == Level::Error && !quiet_) || (level == Level::Info && verbose_))
    std::fprintf(stderr, "%s: %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

}  // namespace sr
