#pragma once

// Files made to hurt the game, built from sound and chart bytes in the test
// that uses them: Ogg pages that lie about the length or the rate (with their
// checksums put right, so the lie is believed), WAV headers that lie, and
// chart streams whose object ids all fall in one bucket of an identity hash.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/chart.h"

namespace ac::test {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// The Ogg stream with the granule position (the length in frames) of its
// last page set to `granule`.
std::vector<std::uint8_t> OggWithLastGranule(std::vector<std::uint8_t> ogg, std::int64_t granule);
// The Ogg Vorbis stream with the sample rate of its identification header
// set to `rate`.
std::vector<std::uint8_t> OggWithRate(std::vector<std::uint8_t> ogg, std::uint32_t rate);

// A 16-bit PCM WAV file whose header claims `channels`, `rate` and a data
// chunk of `claimedDataBytes`, followed by `actualDataBytes` of silence.
std::vector<std::uint8_t> LyingWav(int channels, std::uint32_t rate, std::uint32_t claimedDataBytes,
                                   std::uint32_t actualDataBytes);

// `chart` as a chart stream in which every object id of a note or of an
// enumeration value is a multiple of the bucket count that an identity-hashed
// std::unordered_map has once it holds them all, and lies beyond the range a
// reader could index directly: with the identity hash every id lands in one
// bucket. At most about 12,000 notes (the ids must fit in 32 bits).
std::vector<std::uint8_t> CollidingIdsChart(const Chart& chart);

// Peak resident memory of this process so far, in bytes (VmHWM).
std::uint64_t PeakResidentBytes();

}  // namespace ac::test
