#pragma once
// Writing clips: Ogg Vorbis for the game, WAV for listening checks.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace ac::gen {

// Planar channels of equal length. The stream's serial number is fixed so the
// same samples give the same bytes on every run.
std::vector<std::uint8_t> EncodeVorbis(const std::vector<std::span<const float>>& channels, int sampleRate,
                                       float quality, int serial);

// Decodes an Ogg Vorbis stream made by EncodeVorbis back to planar channels,
// so the generator can measure what the game will hear. Throws on a bad stream.
// `frames`: how long the stream is expected to be, room made for it at once.
std::vector<std::vector<float>> DecodeVorbis(std::span<const std::uint8_t> bytes, std::size_t frames = 0);

// 16-bit PCM.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::span<const float>>& channels, int sampleRate);

// Writes through a temporary file and a rename, so a reader never sees half a file.
void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace ac::gen
