#include "dsp.h"

#include <array>

namespace ac::gen {

namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

const std::array<double, kTableSize + 1>& SinTable() {
    static const std::array<double, kTableSize + 1> table = [] {
        std::array<double, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[static_cast<std::size_t>(i)] = std::sin(2.0 * kPi * i / kTableSize);
        return t;
    }();
    return table;
}

}  // namespace

double SinCycles(double x) {
    static const auto& table = SinTable();
    x -= std::floor(x);
    double pos = x * kTableSize;
    int i = static_cast<int>(pos);
    if (i >= kTableSize) i = kTableSize - 1;
    double f = pos - i;
    return table[static_cast<std::size_t>(i)] + (table[static_cast<std::size_t>(i) + 1] - table[static_cast<std::size_t>(i)]) * f;
}

}  // namespace ac::gen
