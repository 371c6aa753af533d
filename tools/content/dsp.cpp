#include "dsp.h"

namespace ac::gen::detail {

std::array<double, kSinTableSize + 1> MakeSinTable() {
    std::array<double, kSinTableSize + 1> t{};
    for (int i = 0; i <= kSinTableSize; ++i) t[static_cast<std::size_t>(i)] = std::sin(2.0 * kPi * i / kSinTableSize);
    return t;
}

}  // namespace ac::gen::detail
