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

// Reads the header of a WAV or Ogg Vorbis file (told apart by its first
// bytes). On failure returns nothing and says why in `error`.
std::optional<AudioFileFormat> ReadAudioHeader(const std::filesystem::path& file, std::string& error);

// Decodes the whole file into `out`, resized to frames * channels values of
// the header's format. On failure returns false with the reason in `error`;
// `out` then holds what was decoded, followed by silence.
bool DecodeAudioFile(const std::filesystem::path& file, const AudioFileFormat& format,
                     std::vector<float>& out, std::string& error);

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
std::unique_ptr<AudioFrameReader> OpenAudioFrameReader(const std::filesystem::path& file,
                                                       const AudioFileFormat& format, std::string& error);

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
