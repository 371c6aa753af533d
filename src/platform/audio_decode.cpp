#include "platform/audio_decode.h"

#include <cstring>
#include <fstream>

namespace ac {

std::optional<AudioFileFormat> ReadAudioHeader(const std::filesystem::path& file, std::string& error) {
  char magic[4] = {};
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot open";
      return std::nullopt;
    }
    in.read(magic, 4);
  }
  if (std::memcmp(magic, "RIFF", 4) == 0) return ReadWavHeader(file, error);
  if (std::memcmp(magic, "OggS", 4) == 0) return ReadVorbisHeader(file, error);
  error = "neither a WAV nor an Ogg Vorbis file";
  return std::nullopt;
}

bool DecodeAudioFile(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
                     std::string& error) {
  switch (format.codec) {
    case AudioCodec::Wav: return DecodeWav(file, format, out, error);
    case AudioCodec::Vorbis: return DecodeVorbis(file, format, out, error);
  }
  error = "unknown codec";
  return false;
}

std::unique_ptr<AudioFrameReader> OpenAudioFrameReader(const std::filesystem::path& file,
                                                       const AudioFileFormat& format, std::string& error) {
  if (format.codec == AudioCodec::Vorbis) return OpenVorbisFrameReader(file, format, error);
  error = "only Ogg Vorbis streams";
  return nullptr;
}

}  // namespace ac
