// Stands in front of the JSON library that only the tests use (they check
// the program's own writer against it) for the game's own sources (see
// src/CMakeLists.txt). Components describe their fields with
// platform/registry.h; the JSON side of those descriptions is
// platform/codecs.h, for the scene loader, the state dump and the programs.
#error "game code does not include the JSON library (nlohmann/json.hpp): describe fields with platform/registry.h"
