/*
 * Decides from the first 24 bytes whether a PNG may be decoded, before a decoder allocates for the
 * declared size. RefuseImageFile reads those bytes and hands them to RefuseImageHeader, whose
 * empty result means accepted.
 */
#include "platform/files/image_bounds.h"

#include <array>
#include <cstring>
#include <fstream>

namespace ac {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeaderBytes = 24;  // signature, IHDR length and type, width, height

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::string RefuseImageHeader(std::span<const std::uint8_t> header) {
    // The length test comes first, so both comparisons stay within the span. The chunk type sits
    // at 12, after the signature and a 4-byte length.
    if (header.size() < kHeaderBytes || std::memcmp(header.data(), kPngSignature.data(), kPngSignature.size()) != 0 ||
        std::memcmp(header.data() + 12, "IHDR", 4) != 0) {
        return "it is not a PNG image";
    }
    const std::int64_t width = BigEndian32(header.data() + 16), height = BigEndian32(header.data() + 20);
    // The side tests short-circuit before the product, keeping it small; 8192x8192 is exactly 64
    // << 20 and passes.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        return "it declares " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
               std::to_string(kMaxImageSide) + " on a side or " + std::to_string(kMaxImagePixels >> 20) + " megapixels";
    }
    return {};
}

std::string RefuseImageFile(const std::filesystem::path& file) {
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in) return "it cannot be opened";
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A short file yields a shorter span, which the length test refuses.
    return RefuseImageHeader(std::span(header.data(), static_cast<std::size_t>(in.gcount())));
}

}  // namespace ac
