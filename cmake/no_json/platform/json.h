// Stands in front of the JSON value type (src/platform/json.h) for the game's
// own sources (see src/CMakeLists.txt). Components describe their fields with
// platform/registry.h; the JSON side of those descriptions is
// platform/codecs.h, for the scene loader, the state dump and the programs.
#error "game code does not include the JSON type (platform/json.h): describe fields with platform/registry.h"
