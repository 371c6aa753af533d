#pragma once
// Numbers as the score lines show them, in the current number culture (the
// global C++ locale): its group separator, grouping and decimal separator.

#include <locale>
#include <string>

namespace ac {

// "###,###,###": the nearest whole number (halves away from zero), digits
// grouped with the culture's separator; nothing at all when that number is 0.
std::string FormatGroupedWhole(float value, const std::locale& culture = std::locale());

// "0.00": two decimals (halves away from zero) with the culture's decimal
// separator, no grouping.
std::string FormatTwoDecimals(float value, const std::locale& culture = std::locale());

// The general float format: a whole value as plain digits ("0", "3", "12");
// anything else as its shortest round-trip form with the culture's decimal
// separator.
std::string FormatGeneral(float value, const std::locale& culture = std::locale());

}  // namespace ac
