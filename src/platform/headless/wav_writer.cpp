#include "platform/headless/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace ac {

namespace {
constexpr long kHeaderBytes = 44;

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::array<std::uint8_t, kHeaderBytes> Header(int channels, int rate, std::uint64_t frames) {
    std::array<std::uint8_t, kHeaderBytes> h{};
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 4;
    // Past 4 GiB the sizes cannot be told; they are capped, as most readers expect.
    const std::uint64_t bytes = std::min<std::uint64_t>(frames * blockAlign, 0xFFFFFFFFu - 36);
    std::memcpy(h.data(), "RIFF", 4);
    PutU32(h.data() + 4, static_cast<std::uint32_t>(36 + bytes));
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    PutU32(h.data() + 16, 16);
    PutU16(h.data() + 20, 3);  // IEEE float
    PutU16(h.data() + 22, static_cast<std::uint16_t>(channels));
    PutU32(h.data() + 24, static_cast<std::uint32_t>(rate));
    PutU32(h.data() + 28, static_cast<std::uint32_t>(rate) * blockAlign);
    PutU16(h.data() + 32, static_cast<std::uint16_t>(blockAlign));
    PutU16(h.data() + 34, 32);
    std::memcpy(h.data() + 36, "data", 4);
    PutU32(h.data() + 40, static_cast<std::uint32_t>(bytes));
    return h;
}
}  // namespace

bool WavWriter::Open(const std::filesystem::path& file, int channels, int rate, std::string& error) {
    Close();
    file_ = std::fopen(file.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    channels_ = channels;
    frames_ = 0;
    failed_ = false;
    const auto header = Header(channels, rate, 0);
    // The rate is kept in the header written now; Close only patches the sizes.
    failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
    return true;
}

void WavWriter::Write(const float* interleaved, std::size_t frames) {
    if (file_ == nullptr || frames == 0) return;
    const std::size_t values = frames * static_cast<std::size_t>(channels_);
    if (std::fwrite(interleaved, sizeof(float), values, file_) != values) failed_ = true;
    frames_ += frames;
}

bool WavWriter::Close() {
    if (file_ == nullptr) return true;
    std::array<std::uint8_t, 8> sizes{};
    const std::uint64_t bytes =
        std::min<std::uint64_t>(frames_ * static_cast<std::uint64_t>(channels_) * 4, 0xFFFFFFFFu - 36);
    PutU32(sizes.data(), static_cast<std::uint32_t>(36 + bytes));
    PutU32(sizes.data() + 4, static_cast<std::uint32_t>(bytes));
    bool ok = !failed_;
    ok = ok && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(sizes.data(), 1, 4, file_) == 4;
    ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(sizes.data() + 4, 1, 4, file_) == 4;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace ac
