#pragma once

// Numbers to and from text in the C locale, for every arithmetic type, also
// with a standard library that has std::from_chars / std::to_chars for
// integers only (the web build's). Integers always go to the standard ones;
// floating point falls back to the C library's conversions there, which know
// no other locale in that build.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(__cpp_lib_to_chars)
#define AC_STD_FLOAT_CHARS 1
#else
#define AC_STD_FLOAT_CHARS 0
#endif

namespace ac {

namespace detail {
// The fallbacks, built everywhere so that they are tested against the
// standard ones where both exist.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
// Shortest text that reads back to the same value.
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
// Fixed notation with `precision` decimals.
std::to_chars_result FixedToChars(char* first, char* last, double value, int precision);
}  // namespace detail

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T> && !AC_STD_FLOAT_CHARS) {
        return detail::FloatFromChars(first, last, value);
    } else {
        return std::from_chars(first, last, value);
    }
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    if constexpr (std::is_floating_point_v<T> && !AC_STD_FLOAT_CHARS) {
        return detail::FloatToChars(first, last, value);
    } else {
        return std::to_chars(first, last, value);
    }
}

inline std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
#if AC_STD_FLOAT_CHARS
    return std::to_chars(first, last, value, std::chars_format::fixed, precision);
#else
    return detail::FixedToChars(first, last, value, precision);
#endif
}

// std::bit_cast, which not every standard library here has.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace ac
