#pragma once

// The sound file readers behind AudioClip::FromFile. Reading a header is
// cheap (no sample is decoded), so a clip knows its length at once; decoding
// happens later, possibly on a worker thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ac {

enum class AudioCodec { Wav, Vorbis };

struct AudioFileFormat {
    AudioCodec codec = AudioCodec::Wav;
    int channels = 0;
    int frequency = 0;        // frames per second
    std::int64_t frames = 0;  // sample frames

    // WAV only: how the "data" chunk is laid out.
    int wavFormatTag = 0;  // 1 integer PCM, 3 IEEE float
    int wavBitsPerSample = 0;
    std::uint64_t wavDataOffset = 0;  // from the start of the file
};

// What a sound file may claim before it is refused. A header is only a claim:
// a tiny file can say it holds hours of audio at 1 Hz or on 255 channels, and
// the decoder would size its buffer from that. A clip from a file holds at
// most 15 minutes of 48 kHz stereo (86.4 million values, 346 MB of floats):
// longer than any song, and what one bad file may cost at the very most.
inline constexpr int kMinFileRate = 8000;  // frames per second
inline constexpr int kMaxFileRate = 192000;
inline constexpr int kMaxFileChannels = 8;
inline constexpr double kMaxFileSeconds = 15.0 * 60.0;
inline constexpr std::int64_t kMaxFileValues = static_cast<std::int64_t>(kMaxFileSeconds) * 48000 * 2;

// Empty when the format is one a clip may take, else the reason it is refused
// (rate, channels, or a length beyond the bounds above).
std::string CheckAudioBounds(const AudioFileFormat& format);

// The largest sound file read: the 15 minutes above as 48 kHz stereo 16-bit
// WAV (173 MB) fit, and far more of Ogg Vorbis.
inline constexpr std::uint64_t kMaxAudioFileBytes = std::uint64_t{256} << 20;

// Reads the header of a WAV or Ogg Vorbis file (told apart by its first
// bytes), which must be a regular file (a FIFO or device is refused) of at
// most kMaxAudioFileBytes. The
// length it gives never exceeds what the file's size can hold, and the
// format passes CheckAudioBounds. On failure returns nothing and says why in
// `error`.
std::optional<AudioFileFormat> ReadAudioHeader(const std::filesystem::path& file, std::string& error);

// Decodes the whole file into `out`, resized to frames * channels values of
// the header's format (refused, without allocating, when the format fails
// CheckAudioBounds). On failure returns false with the reason in `error`;
// `out` then holds what was decoded, followed by silence.
bool DecodeAudioFile(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
                     std::string& error);

// Reads a file's frames in order from any frame on, for streaming.
class AudioFrameReader {
public:
    virtual ~AudioFrameReader() = default;
    // Moves to `frame` (0 to the header's frames), exactly. False on failure.
    virtual bool Seek(std::int64_t frame) = 0;
    // Up to `frames` frames, interleaved in the file's channels, into `out`.
    // Returns the frames read: 0 at the end of the stream, -1 on an error.
    virtual long Read(float* out, long frames) = 0;
};

// Nothing (with the reason in `error`) when the file cannot be opened again
// or its codec is not streamed (only Ogg Vorbis is; WAV clips are small).
std::unique_ptr<AudioFrameReader> OpenAudioFrameReader(const std::filesystem::path& file, const AudioFileFormat& format,
                                                       std::string& error);

// Per codec, used by the two functions above.
std::optional<AudioFileFormat> ReadWavHeader(const std::filesystem::path& file, std::string& error);
bool DecodeWav(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
               std::string& error);
std::optional<AudioFileFormat> ReadVorbisHeader(const std::filesystem::path& file, std::string& error);
bool DecodeVorbis(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
                  std::string& error);
std::unique_ptr<AudioFrameReader> OpenVorbisFrameReader(const std::filesystem::path& file,
                                                        const AudioFileFormat& format, std::string& error);

}  // namespace ac
