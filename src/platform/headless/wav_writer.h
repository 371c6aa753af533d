#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ac {

// Writes interleaved float frames to a WAV file (32-bit IEEE float) as they
// come, and puts the lengths into the header when closed, so a run of any
// length streams to disk without holding its audio.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False, with the reason in `error`, when the file cannot be created.
    bool Open(const std::filesystem::path& file, int channels, int rate, std::string& error);
    bool open() const { return file_ != nullptr; }
    void Write(const float* interleaved, std::size_t frames);
    // Finishes the header; false when something could not be written.
    bool Close();

private:
    std::FILE* file_ = nullptr;
    int channels_ = 0;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace ac
