/*
 * Chooses a mode from the first argument alone: help, the component list, a headless run, or the
 * window for everything else. Both playing modes are handed the path from DefaultScene, and what
 * they return becomes the exit code. DescribeComponents builds its text purely from the type
 * registry, so it needs no scene.
 */
#include "app/headless.h"

#include "app/desktop.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/device_locale.h"
#include "platform/registry.h"
#include "run/headless_run.h"

#ifndef SR_SOURCE_DIR
// With this fallback the second probe in DefaultScene looks in the working folder again.
#define SR_SOURCE_DIR "."
#endif

namespace sr {

namespace {

const char* const kDefaultScene = "assets/scenes/shop.json";

// The shipped scene, from the working folder or else from the source tree
// the program was built from.
std::string DefaultScene() {
  // Opening a stream serves as the test that the file is there and readable; the temporary closes
  // at once.
  if (std::ifstream(kDefaultScene)) return kDefaultScene;
  const std::string fromSource = std::string(SR_SOURCE_DIR) + "/" + kDefaultScene;
  if (std::ifstream(fromSource)) return fromSource;
  // Neither place has it: the short path is returned anyway, and the failure is left to whoever
  // opens the scene.
  return kDefaultScene;
}

void Usage(std::ostream& out) {
  out << "usage: stockroom [window flags] | --headless [flags] | --list-components | --help\n"
      << "window (the default):\n"
      << app::DesktopUsage() << "--headless:\n"
      << HeadlessUsage() << "exit codes:\n"
      << ExitCodesUsage();
}

void DescribeMembers(std::ostringstream& out, const char* kind, const std::vector<FieldInfo>& members) {
  for (const FieldInfo& f : members) out << "  " << kind << " " << f.name << ": " << f.TypeName() << "\n";
}

}  // namespace

std::string DescribeComponents() {
  const Registry& reg = Registry::Instance();
  std::ostringstream out;
  for (const TypeInfo* t : reg.Components()) {
    out << t->name << "\n";
    // A base the registry does not know is passed over without a line.
    for (std::type_index b : t->bases)
      if (const TypeInfo* base = reg.Find(b)) out << "  extends " << base->name << "\n";
    for (const FieldInfo* f : reg.AllFields(*t))
      out << "  field " << f->name << ": " << f->TypeName() << "\n";
    for (const FieldInfo* f : reg.AllState(*t)) out << "  state " << f->name << ": " << f->TypeName() << "\n";
    const std::vector<const TypeInfo*> lineage = reg.Lineage(*t);
    // Goes through the lineage from its end, so the operations of the type listed last are printed
    // first.
    for (auto type = lineage.rbegin(); type != lineage.rend(); ++type)
      for (const OperationInfo& op : (*type)->operations) out << "  operation " << op.name << "\n";
  }
  for (const TypeInfo* t : reg.Records()) {
    out << t->name << " (record)\n";
    DescribeMembers(out, "field", t->fields);
  }
  return out.str();
}

int StockroomMain(const std::vector<std::string>& args) {
  // Must come first, since the tests below read args[0].
  if (args.empty()) return app::RunDesktop(args, DefaultScene());
  if (args[0] == "--help" || args[0] == "-h") {
    // --markdown: the README's tables of the headless flags and exit codes.
    if (args.size() == 2 && args[1] == "--markdown") std::cout << HeadlessMarkdown();
    else Usage(std::cout);
    return 0;
  }
  if (args[0] == "--list-components") {
    if (args.size() > 1) {
      std::cerr << "stockroom: --list-components takes no other flags\n";
      return 2;
    }
    std::cout << DescribeComponents();
    return 0;
  }
  // The window gets the list whole, because its first entry is already one of its own flags; the
  // headless parser below gets it without the leading --headless.
  if (args[0] != "--headless") return app::RunDesktop(args, DefaultScene());
  RunOptions options;
  std::string error;
  if (!ParseRunOptions({args.begin() + 1, args.end()}, options, error)) {
    std::cerr << "stockroom: " << error << "\n";
    return 2;
  }
  // Filled in after parsing, so the number format comes from the environment whatever the flags
  // were.
  options.locale = DeviceLocale::FromEnvironment();
  return RunHeadless(options, DefaultScene(), std::cout, std::cerr);
}

}  // namespace sr
