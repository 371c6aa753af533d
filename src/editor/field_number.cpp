/*
 * Writes floats as field text and reads them back strictly. Reading trims the ends, rewrites the
 * culture's separator as a point, checks the characters and then converts, and a failure at any
 * stage gives nothing rather than a partial value.
 */
#include "editor/field_number.h"

#include "hud/number_format.h"
#include "platform/files/chars.h"

#include <charconv>
#include <cmath>

namespace ac {
namespace {

char DecimalPoint(const std::locale& culture) {
    // use_facet throws when the locale lacks the facet, so a point stands in.
    if (!std::has_facet<std::numpunct<char>>(culture)) return '.';
    return std::use_facet<std::numpunct<char>>(culture).decimal_point();
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string FieldText(float value) { return FormatGeneral(value); }

std::optional<float> ParseFieldNumber(std::string_view text, const std::locale& culture) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    const char point = DecimalPoint(culture);
    // from_chars reads the invariant form only: the culture's separator
    // becomes a point, and a point that is not the culture's separator
    // makes the text no number (it is no decimal separator there).
    std::string plain;
    plain.reserve(text.size());
    std::size_t start = 0;
    // from_chars accepts no leading plus, so it is skipped here.
    if (!text.empty() && text.front() == '+') start = 1;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        // With a comma as separator, "0,6" becomes "0.6" while a typed "0.6" is refused.
        if (c == point) {
            plain += '.';
        } else if (c == '.' || c == ',') {
            return std::nullopt;
        } else {
            plain += c;
        }
    }
    if (plain.empty()) return std::nullopt;
    // Letters other than the exponent's are refused, which keeps out "inf" and "nan", words
    // from_chars would read.
    for (char c : plain) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed) return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, ec] = ac::FromChars(plain.data(), plain.data() + plain.size(), value);
    // The whole text must be used up: "1.2.3" converts only as far as "1.2" and is refused.
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> ParseFieldNumber(std::string_view text) { return ParseFieldNumber(text, NumberCulture()); }

}  // namespace ac
