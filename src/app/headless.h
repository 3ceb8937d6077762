#pragma once
// The `stockroom` command line:
//
//   stockroom [flags]                the game in a window (see app/desktop.h)
//   stockroom --headless [flags]     run a scene without a window (see run/headless_run.h)
//   stockroom --list-components      the registered component types, fields, state, operations
//   stockroom --help
//
// Exit codes: 0 done, 1 broken scene, 2 bad flag or value.
#include <string>
#include <vector>

namespace sr {

int StockroomMain(const std::vector<std::string>& args);

// The registry as text: every component type with its fields and their
// value types, its public state and its operations, then the records.
std::string DescribeComponents();

}  // namespace sr
