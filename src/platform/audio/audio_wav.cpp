// RIFF WAVE reader: integer PCM (8, 16, 24, 32 bits) and IEEE float (32, 64
// bits), plain or WAVE_FORMAT_EXTENSIBLE. All fields are little-endian.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/audio_decode.h"
#include "platform/files/chars.h"
#include "platform/files/file_access.h"

namespace ac {
namespace {

// Turns WAV files into float samples in two passes, each opening the file for itself.
// ReadWavHeader walks the chunks, checks the layout and returns an AudioFileFormat holding the
// sample type, the frame count and the data offset. DecodeWav needs that result for the same file:
// it seeks straight to the offset and converts block by block through SampleAt, without checking
// the layout again. Samples stay interleaved and keep the file's own rate.
constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

std::uint32_t U16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
// Built from single bytes, so neither alignment nor the host's byte order matters: 44 AC 00 00
// reads as 0xAC44, which is 44100.
std::uint32_t U32(const unsigned char* p) { return U16(p) | U16(p + 2) << 16; }

bool SupportedLayout(int tag, int bits) {
    if (tag == kFormatPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (tag == kFormatFloat) return bits == 32 || bits == 64;
    return false;
}

// One sample of `bits` at p, as a float in [-1, 1). Float files may hold
// NaN or infinities, which would poison the whole mix: they read as silence.
float SampleAt(const unsigned char* p, int tag, int bits) {
    if (tag == kFormatFloat) {
        float value;
        if (bits == 32) {
            value = ac::BitCast<float>(U32(p));
        } else {
            std::uint64_t v = U32(p) | std::uint64_t(U32(p + 4)) << 32;
            value = static_cast<float>(ac::BitCast<double>(v));
        }
        return std::isfinite(value) ? value : 0.0f;
    }
    switch (bits) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 255 gives 0.9921875.
        case 8: return (float(p[0]) - 128.0f) / 128.0f;
        case 16: return float(std::int16_t(U16(p))) / 32768.0f;
        case 24: {
            // Moves the 24-bit value to the top of the word so that the shift back down copies its
            // sign: FF FF FF becomes 0xFFFFFF00, then -1.
            std::int32_t v = std::int32_t((U16(p) | std::uint32_t(p[2]) << 16) << 8) >> 8;
            return float(v) / 8388608.0f;
        }
        default: return float(double(std::int32_t(U32(p))) / 2147483648.0);
    }
}

// Reads a file front to back in blocks, so that a file of a million tiny
// chunks costs a read per 64 KB, not one per chunk header.
class BlockReader {
public:
    explicit BlockReader(const RegularFile& in) : in_(in), block_(std::size_t(64) << 10) {}
    bool Read(std::uint64_t at, void* out, std::size_t n) {
        // A read larger than the block goes straight to the file and leaves the buffered range as
        // it was.
        if (n > block_.size()) return in_.ReadAt(at, out, n) == static_cast<std::ptrdiff_t>(n);
        // held_ starts at 0, so the first read always loads. A read before or partly past the
        // buffered range reloads the block from `at`.
        if (at < start_ || at + n > start_ + held_) {
            const std::ptrdiff_t got = in_.ReadAt(at, block_.data(), block_.size());
            start_ = at;
            // A failed read leaves an empty range, so stale bytes are never served; a short one
            // still serves requests that fit in it.
            held_ = got < 0 ? 0 : static_cast<std::uint64_t>(got);
            if (held_ < n) return false;
        }
        std::memcpy(out, block_.data() + (at - start_), n);
        return true;
    }

private:
    const RegularFile& in_;
    std::vector<unsigned char> block_;
    std::uint64_t start_ = 0;
    std::uint64_t held_ = 0;
};

}  // namespace

std::optional<AudioFileFormat> ReadWavHeader(const std::filesystem::path& file, std::string& error) {
    const RegularFile in = RegularFile::OpenForRead(file, error);
    if (!in.open()) return std::nullopt;
    const std::uint64_t fileSize = in.size();
    BlockReader reader(in);
    auto read = [&](std::uint64_t at, void* out, std::size_t n) { return reader.Read(at, out, n); };

    unsigned char riff[12];
    if (!read(0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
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
        if (!read(pos, head, 8)) break;
        const std::uint64_t size = U32(head + 4);
        const std::uint64_t body = pos + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            std::array<unsigned char, 40> fmt{};
            // Takes at most 40 bytes of a longer chunk; after a shorter one the rest of the array
            // stays zero.
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, fmt.size()));
            if (size < 16 || !read(body, fmt.data(), n)) {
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
            // Must come before the frame size is worked out: the layouts let through are whole
            // bytes per sample, so the division by 8 is exact.
            if (!SupportedLayout(format.wavFormatTag, format.wavBitsPerSample)) {
                error = "unsupported sample format " + std::to_string(format.wavFormatTag) + "/" +
                        std::to_string(format.wavBitsPerSample) + " bits";
                return std::nullopt;
            }
            const int frameBytes = format.channels * format.wavBitsPerSample / 8;
            // At least one channel also keeps frameBytes above zero for the division below. A rate
            // above the int range turns negative in the cast and is refused here. Stereo 24-bit
            // needs a blockAlign of 6, so samples padded to 4 bytes are refused.
            if (format.channels < 1 || format.frequency < 1 || blockAlign != frameBytes) {
                error = "inconsistent fmt chunk";
                return std::nullopt;
            }
            // Streaming writers leave the size at 0 or 0xFFFFFFFF: take what the file holds.
            std::uint64_t dataSize = std::min<std::uint64_t>(size, fileSize - body);
            if (size == 0) dataSize = fileSize - body;
            format.wavDataOffset = body;
            // Rounds down, dropping a cut-off last frame: 1003 bytes at 4 per frame give 250
            // frames.
            format.frames = static_cast<std::int64_t>(dataSize / static_cast<std::uint64_t>(frameBytes));
            return format;
        }
        // A 5-byte chunk at 12 has its body at 20, so the next starts at 26. The sum is 64-bit, so
        // a huge size ends the loop instead of wrapping back.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFmt ? "no data chunk" : "no fmt chunk";
    return std::nullopt;
}

bool DecodeWav(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
               std::string& error) {
    const RegularFile in = RegularFile::OpenForRead(file, error);
    if (!in.open()) return false;
    const std::size_t values = static_cast<std::size_t>(format.frames) * static_cast<std::size_t>(format.channels);
    // Sized and zeroed up front, so when the file ends early the values already decoded stay and
    // the rest is silence, though the call returns false.
    out.assign(values, 0.0f);
    const int bytesPerSample = format.wavBitsPerSample / 8;
    std::vector<unsigned char> block(std::size_t(64) << 10);
    // Whole samples only: at 3 bytes each, 21845 fit and one byte of the block goes unused. A
    // block may end inside a frame, which is harmless because the loop counts single values.
    const std::size_t valuesPerBlock = block.size() / static_cast<std::size_t>(bytesPerSample);
    std::uint64_t at = format.wavDataOffset;
    std::size_t done = 0;
    while (done < values) {
        const std::size_t want = std::min(valuesPerBlock, values - done);
        const std::ptrdiff_t bytes = in.ReadAt(at, block.data(), want * static_cast<std::size_t>(bytesPerSample));
        // A read error counts as nothing read, and a sample cut in half is dropped; both then end
        // in the short-read failure below.
        const std::size_t got =
            bytes < 0 ? 0 : static_cast<std::size_t>(bytes) / static_cast<std::size_t>(bytesPerSample);
        for (std::size_t i = 0; i < got; ++i) {
            out[done + i] = SampleAt(&block[i * bytesPerSample], format.wavFormatTag, format.wavBitsPerSample);
        }
        done += got;
        at += got * static_cast<std::size_t>(bytesPerSample);
        if (got < want) {
            error = "file ends early";
            return false;
        }
    }
    return true;
}

}  // namespace ac
