#pragma once
// The art's shared palette and helpers.

#include "canvas.h"
#include "font.h"

#include <array>
#include <filesystem>
#include <string>

namespace ac::gen {

// Lane colours, from the left lane to the right one on screen.
inline constexpr std::array<std::uint32_t, 4> kLaneColours = {0xC45BF2 /*Left*/, 0x2ED3F0 /*Down*/, 0x42E06A /*Up*/,
                                                              0xFF4F6A /*Right*/};
inline constexpr std::array<const char*, 4> kLaneNames = {"left", "down", "up", "right"};
// Degrees a right-pointing arrow is turned to point along each lane (screen y down).
inline constexpr std::array<double, 4> kLaneTurn = {180, 90, -90, 0};

// The versus bar colour of each opponent group, and the player's.
inline constexpr std::array<std::uint32_t, 7> kGroupColours = {0xF58A5B, 0x5E9C3A, 0xE8B730, 0xE040FB,
                                                               0xD98F2B, 0xD0392B, 0x5B5FEF};
inline constexpr std::uint32_t kPlayerColour = 0x31A8FF;
inline const Rgba kInk = Hex(0x1B1530);

inline std::filesystem::path ArtFile(const std::filesystem::path& assets, const std::string& path) {
    return assets / "art" / (path + ".png");
}

// The arrow shape, pointing right, centred on (cx, cy), `size` across.
Path ArrowShape(double cx, double cy, double size);

void WriteNoteArt(const std::filesystem::path& assets);
void WriteUiArt(const std::filesystem::path& assets, const std::filesystem::path& fonts);
void WriteCharacterArt(const std::filesystem::path& assets, int character);  // 0..7
void WriteStageArt(const std::filesystem::path& assets, int stage);          // 0..5, then speakers 6, 7
inline constexpr int kCharacterCount = 8;
inline constexpr int kStageJobs = 8;

}  // namespace ac::gen
