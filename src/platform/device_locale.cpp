#include "platform/device_locale.h"

#include <clocale>
#include <string>

namespace sr {

DeviceLocale DeviceLocale::FromEnvironment() {
  DeviceLocale device;
  // The environment's locale is taken in and the process's put back at once,
  // so nothing else (parsing, dumps) ever runs under it. glibc's newlocale
  // would avoid the switch but leaks its search path when LOCPATH is set.
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = current ? current : "C";
  if (std::setlocale(LC_NUMERIC, "")) {
    const std::lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && conv->decimal_point[0] != '\0')
      device.decimalSeparator = conv->decimal_point;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return device;
}

}  // namespace sr
