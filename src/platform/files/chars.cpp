/*
 * Converts floating-point numbers to and from text with strtod, strtof and snprintf, reporting
 * results the way std::from_chars and std::to_chars do. Parsing first refuses what the C functions
 * would accept too freely, then maps their end pointer back into the caller's range. Formatting
 * goes through a local buffer, and Emit copies it out only if it fits.
 */
#include "platform/files/chars.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ac::detail {

namespace {

// What std::from_chars reads in its general format: no leading space or
// '+', no hexadecimal prefix (a "0x1" is the number 0 followed by text).
template <class T, class Parse>
std::from_chars_result ParseWith(const char* first, const char* last, T& value, Parse parse) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const bool digitOrPoint = p != last && ((*p >= '0' && *p <= '9') || *p == '.');
    // Lets "inf" and "nan" through in either case; the C parser decides whether the word is really
    // one.
    const bool word = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
    if (!digitOrPoint && !word) return {first, std::errc::invalid_argument};
    // The C parsers need a terminating zero, which the caller's range need not have.
    std::string text(first, last);
    // Cuts "-0x1F" to "-0", so parsing stops before the x.
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        text.resize(static_cast<std::size_t>(p + 1 - first));
    char* end = nullptr;
    errno = 0;
    const T parsed = parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // As with std::from_chars, `value` stays untouched on failure.
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

std::to_chars_result Emit(char* first, char* last, const char* text, int n) {
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

// Tries growing precision until the text reads back equal: 1.5 gives "2" at one digit, then "1.5"
// at two. NaN equals nothing, so it runs through every precision and is still written.
template <class T, class Parse>
std::to_chars_result Shortest(char* first, char* last, T value, int maxDigits, Parse parse) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (parse(buf, nullptr) == value) break;
    }
    return Emit(first, last, buf, n);
}

}  // namespace

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return ParseWith(first, last, value, [](const char* s, char** e) { return std::strtod(s, e); });
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return ParseWith(first, last, value, [](const char* s, char** e) { return std::strtof(s, e); });
}

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return Shortest(first, last, value, 17, [](const char* s, char** e) { return std::strtod(s, e); });
}

std::to_chars_result FloatToChars(char* first, char* last, float value) {
    // Reading back as float lets 0.1f stop at "0.1"; as double it would not compare equal.
    return Shortest(first, last, value, 9, [](const char* s, char** e) { return std::strtof(s, e); });
}

std::to_chars_result FixedToChars(char* first, char* last, double value, int precision) {
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", precision, value);
    return Emit(first, last, buf, n);
}

}  // namespace ac::detail
