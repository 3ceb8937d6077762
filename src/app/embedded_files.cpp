#include "app/embedded_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace sr::app {

bool WriteEmbeddedFiles(std::string& problem) {
  for (const EmbeddedFile& file : EmbeddedFiles()) {
    const std::string path = file.path;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && mkdir(path.substr(0, slash).c_str(), 0755) != 0 &&
        errno != EEXIST) {
      problem = "cannot make the folder of " + path + " (errno " + std::to_string(errno) + ")";
      return false;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
      problem = "cannot write " + path + " (errno " + std::to_string(errno) + ")";
      return false;
    }
    const bool written = std::fwrite(file.data, 1, file.size, out) == file.size;
    if (std::fclose(out) != 0 || !written) {
      problem = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace sr::app
