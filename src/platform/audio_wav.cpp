// RIFF WAVE reader: integer PCM (8, 16, 24, 32 bits) and IEEE float (32, 64
// bits), plain or WAVE_FORMAT_EXTENSIBLE. All fields are little-endian.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>

#include "platform/audio_decode.h"

namespace ac {
namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

std::uint32_t U16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t U32(const unsigned char* p) { return U16(p) | U16(p + 2) << 16; }

bool SupportedLayout(int tag, int bits) {
  if (tag == kFormatPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (tag == kFormatFloat) return bits == 32 || bits == 64;
  return false;
}

// One sample of `bits` at p, as a float in [-1, 1).
float SampleAt(const unsigned char* p, int tag, int bits) {
  if (tag == kFormatFloat) {
    if (bits == 32) return std::bit_cast<float>(U32(p));
    std::uint64_t v = U32(p) | std::uint64_t(U32(p + 4)) << 32;
    return static_cast<float>(std::bit_cast<double>(v));
  }
  switch (bits) {
    case 8: return (float(p[0]) - 128.0f) / 128.0f;
    case 16: return float(std::int16_t(U16(p))) / 32768.0f;
    case 24: {
      std::int32_t v = std::int32_t((U16(p) | std::uint32_t(p[2]) << 16) << 8) >> 8;
      return float(v) / 8388608.0f;
    }
    default: return float(double(std::int32_t(U32(p))) / 2147483648.0);
  }
}

}  // namespace

std::optional<AudioFileFormat> ReadWavHeader(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);

  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }

  AudioFileFormat format;
  format.codec = AudioCodec::Wav;
  bool haveFmt = false;
  int blockAlign = 0;
  std::uint64_t pos = 12;
  while (pos + 8 <= fileSize) {
    unsigned char head[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(head), 8)) break;
    const std::uint64_t size = U32(head + 4);
    const std::uint64_t body = pos + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      std::array<unsigned char, 40> fmt{};
      const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(size, fmt.size()));
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt.data()), n)) {
        error = "broken fmt chunk";
        return std::nullopt;
      }
      format.wavFormatTag = static_cast<int>(U16(&fmt[0]));
      format.channels = static_cast<int>(U16(&fmt[2]));
      format.frequency = static_cast<int>(U32(&fmt[4]));
      blockAlign = static_cast<int>(U16(&fmt[12]));
      format.wavBitsPerSample = static_cast<int>(U16(&fmt[14]));
      if (format.wavFormatTag == kFormatExtensible) {
        if (size < 40) {
          error = "broken extensible fmt chunk";
          return std::nullopt;
        }
        format.wavFormatTag = static_cast<int>(U16(&fmt[24]));  // first bytes of the sub-format GUID
      }
      haveFmt = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFmt) {
        error = "data chunk before fmt chunk";
        return std::nullopt;
      }
      if (!SupportedLayout(format.wavFormatTag, format.wavBitsPerSample)) {
        error = "unsupported sample format " + std::to_string(format.wavFormatTag) + "/" +
                std::to_string(format.wavBitsPerSample) + " bits";
        return std::nullopt;
      }
      const int frameBytes = format.channels * format.wavBitsPerSample / 8;
      if (format.channels < 1 || format.frequency < 1 || blockAlign != frameBytes) {
        error = "inconsistent fmt chunk";
        return std::nullopt;
      }
      // Streaming writers leave the size at 0 or 0xFFFFFFFF: take what the file holds.
      std::uint64_t dataSize = std::min<std::uint64_t>(size, fileSize - body);
      if (size == 0) dataSize = fileSize - body;
      format.wavDataOffset = body;
      format.frames = static_cast<std::int64_t>(dataSize / static_cast<std::uint64_t>(frameBytes));
      return format;
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  error = haveFmt ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

bool DecodeWav(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
               std::string& error) {
  const std::size_t values = static_cast<std::size_t>(format.frames) * static_cast<std::size_t>(format.channels);
  out.assign(values, 0.0f);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return false;
  }
  in.seekg(static_cast<std::streamoff>(format.wavDataOffset));
  const int bytesPerSample = format.wavBitsPerSample / 8;
  std::vector<unsigned char> block(std::size_t(64) << 10);
  const std::size_t valuesPerBlock = block.size() / static_cast<std::size_t>(bytesPerSample);
  std::size_t done = 0;
  while (done < values) {
    const std::size_t want = std::min(valuesPerBlock, values - done);
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(want * bytesPerSample));
    const std::size_t got = static_cast<std::size_t>(in.gcount()) / static_cast<std::size_t>(bytesPerSample);
    for (std::size_t i = 0; i < got; ++i) {
      out[done + i] = SampleAt(&block[i * bytesPerSample], format.wavFormatTag, format.wavBitsPerSample);
    }
    done += got;
    if (got < want) {
      error = "file ends early";
      return false;
    }
  }
  return true;
}

}  // namespace ac
