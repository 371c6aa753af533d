/*
 * Looks up stored option strings and converts them on each request, giving the caller's fallback
 * when a number is absent or malformed.
 */
#include "platform/files/options.h"

#include <charconv>

namespace ac {

std::string Options::Get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int Options::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& s = it->second;
    int value = 0;
    // The whole value must be used up: "12" gives 12, while "12ab", "+5" and an overflowing number
    // give the fallback.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return (ec == std::errc() && end == s.data() + s.size()) ? value : fallback;
}

float Options::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return fallback;
    const std::string& s = it->second;
    float value = 0.0f;  // from_chars: the C locale whatever the player's locale is
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return (ec == std::errc() && end == s.data() + s.size()) ? value : fallback;
}

bool Options::GetBool(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    const std::string& v = it->second;
    // Only these exact lower-case spellings turn an option off; "False" or "2" counts as true.
    return !(v == "0" || v == "false" || v == "no" || v == "off");
}

}  // namespace ac
