#pragma once
// EmbeddedFiles: files built into the browser program (the scenes, at
// /scenes), written into the page's file store (platform/file_store.h) at
// start-up, before anything reads them. The list is made by the build
// (cmake/web/EmbedFiles.cmake) from the files as they were then.
//
//   std::string problem;
//   if (!WriteEmbeddedFiles(problem)) fail(problem);
//   ... FileStore::Read("/scenes/shop.json") ...
#include <cstddef>
#include <span>
#include <string>

namespace sr::app {

struct EmbeddedFile {
  const char* path;  // absolute, one folder deep: "/scenes/shop.json"
  const unsigned char* data;
  std::size_t size;
};

// Every embedded file (defined in the source the build writes).
std::span<const EmbeddedFile> EmbeddedFiles();

// Writes every embedded file at its path, making its folder; false and what
// went wrong (which file, and why) when one cannot be written.
bool WriteEmbeddedFiles(std::string& problem);

}  // namespace sr::app
