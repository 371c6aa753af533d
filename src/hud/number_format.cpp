#include "hud/number_format.h"

#include "platform/files/chars.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace ac {
namespace {

// One character of the culture as UTF-8 (group separators such as U+202F
// NARROW NO-BREAK SPACE are not single bytes).
std::string Utf8(wchar_t wc) {
    auto c = static_cast<std::uint32_t>(wc);
    std::string out;
    if (c == 0) return out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

struct Culture {
    std::string decimalPoint = ".";
    std::string groupSeparator = ",";
    std::string grouping = "\3";
};

Culture CultureOf(const std::locale& loc) {
    Culture c;
    if (!std::has_facet<std::numpunct<wchar_t>>(loc)) return c;
    const auto& np = std::use_facet<std::numpunct<wchar_t>>(loc);
    c.decimalPoint = Utf8(np.decimal_point());
    c.groupSeparator = Utf8(np.thousands_sep());
    c.grouping = np.grouping();
    // The invariant culture (the "C" locale) has no grouping; the score
    // pattern still groups by three there, as it does everywhere.
    if (c.grouping.empty() || c.groupSeparator.empty()) {
        c.grouping = "\3";
        c.groupSeparator = ",";
    }
    if (c.decimalPoint.empty()) c.decimalPoint = ".";
    return c;
}

// The decimal digits of a whole, non-negative double.
std::string WholeDigits(double whole) {
    char buf[400];
    auto res = ac::ToCharsFixed(buf, buf + sizeof buf, whole, 0);
    return std::string(buf, res.ptr);
}

// Inserts group separators into plain digits by the numpunct grouping rule:
// sizes from the right, the last size repeating, CHAR_MAX or <= 0 ending it.
std::string Grouped(const std::string& digits, const Culture& c) {
    std::string out;
    std::size_t end = digits.size();
    std::size_t g = 0;
    std::vector<std::string> parts;
    while (end > 0) {
        int size = static_cast<unsigned char>(c.grouping[std::min(g, c.grouping.size() - 1)]);
        if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= end) {
            parts.push_back(digits.substr(0, end));
            break;
        }
        parts.push_back(digits.substr(end - size, size));
        end -= size;
        ++g;
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += c.groupSeparator;
        out += *it;
    }
    return out;
}

std::locale& CultureSlot() {
    static std::locale culture = [] {
        try {
            return std::locale("");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return culture;
}

}  // namespace

const std::locale& NumberCulture() { return CultureSlot(); }

void SetNumberCulture(const std::locale& culture) { CultureSlot() = culture; }

std::string FormatGroupedWhole(float value, const std::locale& culture) {
    double rounded = std::round(static_cast<double>(value));
    if (rounded == 0.0 || !std::isfinite(rounded)) return {};
    Culture c = CultureOf(culture);
    std::string digits = Grouped(WholeDigits(std::fabs(rounded)), c);
    return rounded < 0.0 ? "-" + digits : digits;
}

std::string FormatTwoDecimals(float value, const std::locale& culture) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    Culture c = CultureOf(culture);
    double hundredths = std::round(static_cast<double>(value) * 100.0);
    double magnitude = std::fabs(hundredths);
    double whole = std::floor(magnitude / 100.0);
    int frac = static_cast<int>(magnitude - whole * 100.0);
    std::string out = hundredths < 0.0 ? "-" : "";
    out += WholeDigits(whole);
    out += c.decimalPoint;
    out += static_cast<char>('0' + frac / 10);
    out += static_cast<char>('0' + frac % 10);
    return out;
}

std::string FormatGeneral(float value, const std::locale& culture) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    if (value == std::trunc(value) && std::fabs(value) < 1e15f) {
        std::string digits = WholeDigits(std::fabs(static_cast<double>(value)));
        return value < 0.0f ? "-" + digits : digits;
    }
    char buf[64];
    auto res = ac::ToChars(buf, buf + sizeof buf, value);
    std::string plain(buf, res.ptr);
    std::string out;
    Culture c = CultureOf(culture);
    for (char ch : plain) {
        if (ch == '.') {
            out += c.decimalPoint;
        } else if (ch == 'e') {
            out += 'E';
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace ac
