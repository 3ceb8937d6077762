// The game library's anchor: the subsystem folders add their components
// around it, each registering itself with the component registry.
namespace sr {
const char* GameName() { return "Stockroom"; }
}  // namespace sr
