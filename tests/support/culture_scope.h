#pragma once

// Number cultures in tests: a locale by name when it is installed, and a
// scope that sets the player's number culture and puts the previous one
// back, so a test's culture never leaks into the next one.

#include <locale>
#include <optional>
#include <stdexcept>

#include "hud/number_format.h"

namespace ac::test {

inline std::optional<std::locale> TryLocale(const char* name) {
    try {
        return std::locale(name);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

class CultureScope {
public:
    explicit CultureScope(const std::locale& culture) : saved_(NumberCulture()) { SetNumberCulture(culture); }
    ~CultureScope() { SetNumberCulture(saved_); }
    CultureScope(const CultureScope&) = delete;
    CultureScope& operator=(const CultureScope&) = delete;

private:
    std::locale saved_;
};

}  // namespace ac::test
