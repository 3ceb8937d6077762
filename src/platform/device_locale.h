#pragma once
// DeviceLocale: how the player's device writes numbers, for the texts the
// game shows (the wallet label's "1.3K", or "1,3K" where a comma is the
// decimal separator).
//
// Rules:
// - Each target sets the world's locale before the scene is built: the
//   desktop and headless programs from the environment's numeric locale
//   (FromEnvironment), the browser page from the page's language.
// - A world nobody set writes numbers the C way ("."), so tests and tools
//   do not depend on the machine they run on.
// - The game reads it when it writes a text (World::GetDeviceLocale()), never the
//   process's C locale, which stays "C" so that parsing and dumps are the
//   same everywhere.
//
//   WorldSettings settings{.locale = DeviceLocale::FromEnvironment()};
//   World world(settings);
//   label.text = CompactMoney(amount, world.GetDeviceLocale().decimalSeparator);
#include <string>

namespace sr {

struct DeviceLocale {
  std::string decimalSeparator = ".";

  // The numeric locale the environment names (LC_ALL, LC_NUMERIC, LANG);
  // the process's own locale is the same before and after. The C locale's
  // separator when it names none or one that is not installed. Call it at
  // start-up (it briefly switches the process-wide locale).
  static DeviceLocale FromEnvironment();
};

}  // namespace sr
