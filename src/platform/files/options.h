#pragma once

// Command-line options the app did not consume ("--song 3", "--autoplay"),
// handed to scenes through engine.options(). A flag without a value is
// stored with the value "" and counts as true.

#include <map>
#include <string>
#include <string_view>

namespace ac {

class Options {
public:
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::string Get(std::string_view key, std::string_view fallback = "") const;
    // The value as an integer / float; fallback when absent or not a number.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    // Present and not "0", "false", "no" or "off".
    bool GetBool(std::string_view key) const;
    const std::map<std::string, std::string, std::less<>>& all() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace ac
