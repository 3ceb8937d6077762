/*
 * Writes the built-in files to the file store in list order, making each folder first and stopping
 * at the first failure; files already written stay.
 */
#include "app/embedded_files.h"

#include <cerrno>
#include <string_view>

#include "platform/file_store.h"

namespace sr::app {

bool WriteEmbeddedFiles(std::string& problem) {
  for (const EmbeddedFile& file : EmbeddedFiles()) {
    const std::string path = file.path;
    // "/scenes/shop.json" gives 7 and the folder "/scenes"; a slash at 0 means the root, which
    // needs no making.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !FileStore::MakeFolders(path.substr(0, slash))) {
      problem = "cannot make the folder of " + path + " (errno " + std::to_string(errno) + ")";
      return false;
    }
    // Cleared so that an older error is not reported as this write's.
    errno = 0;
    if (!FileStore::WriteDirect(path,
                                std::string_view(reinterpret_cast<const char*>(file.data), file.size))) {
      problem = errno != 0 ? "cannot write " + path + " (errno " + std::to_string(errno) + ")"
                           : "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace sr::app
