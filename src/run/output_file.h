#pragma once
// OutputFile: the files a headless run writes (--dump-state, --log, the
// --report and its chart), checked before the run and written so that
// nothing blocks and no failure passes unsaid.
//
// Rules:
// - Problem(path), before the run starts: the path names a regular file or
//   nothing, in a folder that may be written. A FIFO, a device or a folder
//   is refused: a FIFO would block the run for ever at its end.
// - Write opens without blocking (a FIFO put there since is refused, not
//   waited on), writes every byte and closes; a failure (a full disk, a
//   short write, a failed close) is one line in `error`, with the reason.
//
//   if (std::string why = OutputFile::Problem(path); !why.empty()) refuse(path + ": " + why);
//   ...
//   std::string error;
//   if (!OutputFile::Write(path, text, error)) fail(error);  // "out.json: cannot be written (...)"
#include <string>
#include <string_view>

namespace sr {

class OutputFile {
 public:
  // Why `path` cannot be written, or "" when it can (nothing is created).
  static std::string Problem(const std::string& path);
  // Replaces the file's contents with `bytes`; false with `error`.
  static bool Write(const std::string& path, std::string_view bytes, std::string& error);
  // Opens `path` for writing as Write does, truncated: a descriptor, or -1
  // with `error` (for files written over the run, such as the log).
  static int Open(const std::string& path, std::string& error);
};

}  // namespace sr
