#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace ac {

// The largest image the game decodes: 8,192 pixels on a side and 64
// megapixels (256 MB of RGBA). An image in the data folder may declare any
// size, and a decoder allocates what the header says before it reads a pixel.
inline constexpr std::int64_t kMaxImageSide = 8192;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{64} << 20;

// Why the PNG image whose file starts with `header` must not be decoded ("" when it may):
// it is no PNG, or it declares a size past the bounds above. Reads the
// signature and the IHDR chunk: the first 24 bytes.
std::string RefuseImageHeader(std::span<const std::uint8_t> header);
// The same for the start of `file` (or why it cannot be read).
std::string RefuseImageFile(const std::filesystem::path& file);

}  // namespace ac
