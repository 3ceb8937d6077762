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
// The decimal separator is the device's: by default the current C locale's
// (the desktop and headless programs call setlocale(LC_NUMERIC, "")); the
// browser program sets a source that answers the page language's separator.
//
//   CompactMoney(1250, ",");                        // "1,3K"
//   SetDecimalSeparatorSource([] { return std::string(","); });
//   CompactMoney(1250, DeviceDecimalSeparator());   // "1,3K"
#include <functional>
#include <string>
#include <string_view>

namespace sr {

std::string CompactMoney(int amount, std::string_view decimalSeparator);

// The separator the device's number format uses now.
std::string DeviceDecimalSeparator();
// Replaces where DeviceDecimalSeparator() comes from; an empty function (or
// one that answers "") goes back to the C locale.
void SetDecimalSeparatorSource(std::function<std::string()> source);

}  // namespace sr
