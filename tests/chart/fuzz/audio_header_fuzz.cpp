// libFuzzer target for the sound file readers: the WAV and Ogg Vorbis header
// readers and, for headers they accept, the decoders. Besides crashes, hangs
// and sanitizer reports it traps when an accepted header breaks the bounds a
// clip promises, or a decode gives another number of samples than the header
// said.

#include "platform/audio/audio_decode.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Decoding is bounded by the header checks; beyond this the fuzzer would
// only spend its time filling silence.
constexpr std::int64_t kDecodeValues = std::int64_t(1) << 22;

// The input as a file: the readers take paths, as the game's do.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(::memfd_create("fuzz-audio", 0)) {
        std::size_t done = 0;
        while (fd_ >= 0 && done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryFile file(data, size);
    if (!file.ok()) return 0;
    std::string error;
    const std::optional<ac::AudioFileFormat> format = ac::ReadAudioHeader(file.path(), error);
    if (!format) return 0;
    if (!ac::CheckAudioBounds(*format).empty()) __builtin_trap();
    const std::int64_t values = format->frames * format->channels;
    if (values > kDecodeValues) return 0;
    std::vector<float> out;
    ac::DecodeAudioFile(file.path(), *format, out, error);
    // Whether or not it decoded to the end, the buffer has the header's size.
    if (static_cast<std::int64_t>(out.size()) != values) __builtin_trap();
    return 0;
}
