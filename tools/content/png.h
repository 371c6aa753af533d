#pragma once
// A PNG writer (8-bit RGBA, zlib from the system). Same pixels, same bytes.

#include <cstdint>
#include <vector>

namespace ac::gen {

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace ac::gen
