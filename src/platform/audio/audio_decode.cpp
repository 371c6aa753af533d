/*
 * Picks the reader for a sound file and keeps its claims within bounds. The header step looks at
 * the first four bytes, lets the matching codec's reader fill in the format, and passes on only a
 * format that CheckAudioBounds accepts. Decoding and streaming later take that format back and
 * choose by its codec. Failures are returned as text in the error argument, not logged here.
 */
#include "platform/audio/audio_decode.h"

#include <cstring>

#include "platform/files/file_access.h"

namespace ac {

std::string CheckAudioBounds(const AudioFileFormat& format) {
    if (format.frequency < kMinFileRate || format.frequency > kMaxFileRate) {
        return "sample rate " + std::to_string(format.frequency) + " Hz is outside " + std::to_string(kMinFileRate) +
               " to " + std::to_string(kMaxFileRate) + " Hz";
    }
    // Has to come before the length test, which divides by the channel count.
    if (format.channels < 1 || format.channels > kMaxFileChannels) {
        return std::to_string(format.channels) + " channels (at most " + std::to_string(kMaxFileChannels) + ")";
    }
    // Time and total values are limited separately: 48 kHz stereo reaches both at 43,200,000
    // frames, while 8 channels stop at 10,800,000, or 225 seconds. Dividing the limit avoids the
    // overflow that multiplying a huge frame claim could cause.
    if (format.frames < 0 || static_cast<double>(format.frames) > kMaxFileSeconds * format.frequency ||
        format.frames > kMaxFileValues / format.channels) {
        return "claims " + std::to_string(format.frames) + " frames, more than " +
               std::to_string(static_cast<int>(kMaxFileSeconds / 60)) + " minutes of audio";
    }
    return {};
}

std::optional<AudioFileFormat> ReadAudioHeader(const std::filesystem::path& file, std::string& error) {
    char magic[4] = {};
    {
        // The inner scope ends this handle before the codec's reader opens the file by its path.
        const RegularFile in = RegularFile::OpenForRead(file, error);
        if (!in.open()) return std::nullopt;
        if (in.size() > kMaxAudioFileBytes) {
            error = "larger than the " + std::to_string(kMaxAudioFileBytes >> 20) + " MB a sound file may have";
            return std::nullopt;
        }
        // A file of fewer than four bytes stops here, so the comparisons below see four bytes
        // really read.
        if (in.ReadAt(0, magic, sizeof magic) != static_cast<std::ptrdiff_t>(sizeof magic)) {
            error = "too short for a sound file";
            return std::nullopt;
        }
    }
    std::optional<AudioFileFormat> format;
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        format = ReadWavHeader(file, error);
    } else if (std::memcmp(magic, "OggS", 4) == 0) {
        format = ReadVorbisHeader(file, error);
    } else {
        error = "neither a WAV nor an Ogg Vorbis file";
        return std::nullopt;
    }
    if (!format) return std::nullopt;
    if (std::string refused = CheckAudioBounds(*format); !refused.empty()) {
        error = std::move(refused);
        return std::nullopt;
    }
    return format;
}

bool DecodeAudioFile(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
                     std::string& error) {
    // Tested again because the format comes from the caller, and the buffer is sized from it.
    if (std::string refused = CheckAudioBounds(format); !refused.empty()) {
        out.clear();
        error = std::move(refused);
        return false;
    }
    switch (format.codec) {
        case AudioCodec::Wav: return DecodeWav(file, format, out, error);
        case AudioCodec::Vorbis: return DecodeVorbis(file, format, out, error);
    }
    // Reached only when codec holds a value outside the enum.
    error = "unknown codec";
    return false;
}

std::unique_ptr<AudioFrameReader> OpenAudioFrameReader(const std::filesystem::path& file, const AudioFileFormat& format,
                                                       std::string& error) {
    if (format.codec == AudioCodec::Vorbis) return OpenVorbisFrameReader(file, format, error);
    error = "only Ogg Vorbis streams";
    return nullptr;
}

}  // namespace ac
