#pragma once
// Numbers as the score lines show them, in the player's number culture: its
// group separator, grouping and decimal separator.

#include <locale>
#include <string>

namespace ac {

// The player's number culture: by default the locale the environment names
// for numbers (LC_ALL, LC_NUMERIC, LANG), read on first use; the invariant
// "C" culture when that names no installed locale. Main thread only. It is
// kept apart from the global locale so that parsing elsewhere never changes.
const std::locale& NumberCulture();
void SetNumberCulture(const std::locale& culture);

// "###,###,###": the nearest whole number (halves away from zero), digits
// grouped with the culture's separator; nothing at all when that number is 0.
std::string FormatGroupedWhole(float value, const std::locale& culture = NumberCulture());

// "0.00": two decimals (halves away from zero) with the culture's decimal
// separator, no grouping.
std::string FormatTwoDecimals(float value, const std::locale& culture = NumberCulture());

// The general float format: a whole value as plain digits ("0", "3", "12");
// anything else as its shortest round-trip form with the culture's decimal
// separator.
std::string FormatGeneral(float value, const std::locale& culture = NumberCulture());

}  // namespace ac
