// scene_pack: copies scene files for the browser page without the spaces,
// tabs and line breaks between their tokens (a third of the default shop),
// run at build time on the build machine. Everything inside strings is kept
// as written, so a packed file reads exactly as the original does.
//
//   scene_pack OUTPUT_DIR SCENE.json...
//
// Writes OUTPUT_DIR/SCENE.json for each; a file that cannot be read or
// written, or that ends inside a string, stops it with a message.
#include <cstdio>
#include <string>

namespace {

bool ReadAll(const char* path, std::string& out) {
  FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) out.append(buffer, n);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

// The text without whitespace outside strings; false when a string is left open.
bool Pack(const std::string& text, std::string& out) {
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      out += c;
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
      out += c;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      out += c;
    }
  }
  return !in_string;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scene_pack OUTPUT_DIR SCENE.json...\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string text, packed;
    if (!ReadAll(argv[i], text)) {
      std::fprintf(stderr, "scene_pack: cannot read %s\n", argv[i]);
      return 1;
    }
    if (!Pack(text, packed)) {
      std::fprintf(stderr, "scene_pack: %s ends inside a string\n", argv[i]);
      return 1;
    }
    const std::string name = argv[i];
    const std::string path = dir + "/" + name.substr(name.find_last_of('/') + 1);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(packed.data(), 1, packed.size(), out) != packed.size() || std::fclose(out) != 0) {
      std::fprintf(stderr, "scene_pack: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
