#pragma once

#include <string>
#include <string_view>

namespace ac {

// `text` with every byte sequence that is not well-formed UTF-8 (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, a code
// point past U+10FFFF) replaced by U+FFFD. Text from the store or a file may
// hold anything; what is shown or reported is always valid.
std::string ValidUtf8(std::string_view text);

}  // namespace ac
