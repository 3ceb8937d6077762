#pragma once
// Files of the repository the tests read: scene files and input scripts.
//
//   Asset("scenes/shop.json")   // <repository>/assets/scenes/shop.json
#include <filesystem>
#include <string>

namespace sr::testing {

// The repository's root, as the build configured it.
inline std::filesystem::path RepoRoot() { return SR_REPO_ROOT; }

// A file under assets/, as a path string.
inline std::string Asset(const std::string& relative) { return (RepoRoot() / "assets" / relative).string(); }

}  // namespace sr::testing
