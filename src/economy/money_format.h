#pragma once
// The compact money text of the wallet label: below 1000 the plain integer
// ("850", "-20"); from 1000 up the amount in thousands with one decimal and
// "K" ("1.0K", "12.3K", "1500.0K"; there is no larger unit).
//
// The thousands are the single-precision quotient amount / 1000, first taken
// to 7 significant decimal digits and then to one decimal, both rounded half
// away from zero, from the quotient's exact binary value (so 1250 gives
// "1.3K" and 999999 gives "1000.0K" on every platform).
//
// The decimal separator is the caller's: the wallet passes the device's
// (World::GetDeviceLocale(), see platform/device_locale.h).
//
//   CompactMoney(1250, ".");   // "1.3K"
//   CompactMoney(1250, ",");   // "1,3K"
#include <string>
#include <string_view>

namespace sr {

std::string CompactMoney(int amount, std::string_view decimalSeparator);

}  // namespace sr
