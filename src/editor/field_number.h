#pragma once
// Numbers in the editor's fields and debug text, in the player's number
// culture (hud/number_format.h): written in the general format with the
// culture's decimal separator, read back the same way.

#include <locale>
#include <optional>
#include <string>
#include <string_view>

namespace ac {

std::string FieldText(float value);

// The number a field's text holds in `culture`: an optional sign, digits with
// at most one of the culture's decimal separators, an optional exponent;
// spaces around it are allowed. Nothing for any other text, and for values
// that are not finite.
std::optional<float> ParseFieldNumber(std::string_view text, const std::locale& culture);
std::optional<float> ParseFieldNumber(std::string_view text);

}  // namespace ac
