/*
 * Checks how RefuseImageHeader judges the leading bytes of an image. PngHeader builds a header
 * that the tests pass in whole, shortened or altered, and the answer is a reason string, empty
 * when the image is accepted.
 */
#include "platform/files/image_bounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ac {
namespace {

// The first 24 bytes of a PNG declaring `width` x `height`.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        // PNG stores numbers high byte first: 8193 (0x2001) becomes 00 00 20 01.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return bytes;
}

TEST(ImageBounds, AHeaderPastEitherBoundIsRefused) {
    struct Case {
        std::uint32_t width, height;
        bool refused;
    };
    // 8192 is the last size accepted on either side, even when the other side is 1.
    for (const Case& c : {Case{1, 1, false}, Case{8192, 8192, false}, Case{8193, 1, true}, Case{1, 8193, true},
                          Case{30000, 30000, true}, Case{0xFFFFFFFFu, 0xFFFFFFFFu, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(!RefuseImageHeader(PngHeader(c.width, c.height)).empty(), c.refused);
    }
}

TEST(ImageBounds, WhatIsNoPngIsRefused) {
    std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
    // Padded to full header length, so the signature has to give it away.
    jpeg.resize(24);
    std::vector<std::uint8_t> cut = PngHeader(4, 4);
    // Ends before the height, which starts at byte 20.
    cut.resize(20);
    std::vector<std::uint8_t> otherChunk = PngHeader(4, 4);
    otherChunk[12] = 'X';
    for (const auto& bytes : {jpeg, cut, otherChunk}) EXPECT_EQ(RefuseImageHeader(bytes), "it is not a PNG image");
}

}  // namespace
}  // namespace ac
