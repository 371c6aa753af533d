// Writes small WAV files of every layout the reader takes into a folder, as
// seeds of the sound file fuzzer (the Ogg seeds are shipped sounds).
//   audio_seed_corpus FOLDER

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Tag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A WAV of `frames` frames of a ramp; extensible writes the 40-byte fmt chunk.
std::vector<std::uint8_t> Wav(int tag, int bits, int channels, std::uint32_t rate, int frames, bool extensible) {
    const int frameBytes = channels * bits / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * frameBytes);
    const std::uint32_t fmtBytes = extensible ? 40 : 16;
    std::vector<std::uint8_t> out;
    Tag(out, "RIFF");
    Put(out, 4 + 8 + fmtBytes + 8 + dataBytes, 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Put(out, fmtBytes, 4);
    Put(out, extensible ? 0xFFFE : static_cast<std::uint64_t>(tag), 2);
    Put(out, static_cast<std::uint64_t>(channels), 2);
    Put(out, rate, 4);
    Put(out, rate * static_cast<std::uint32_t>(frameBytes), 4);
    Put(out, static_cast<std::uint64_t>(frameBytes), 2);
    Put(out, static_cast<std::uint64_t>(bits), 2);
    if (extensible) {
        Put(out, 22, 2);
        Put(out, static_cast<std::uint64_t>(bits), 2);
        Put(out, 3, 4);  // channel mask
        Put(out, static_cast<std::uint64_t>(tag), 2);
        const std::uint8_t guid[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        out.insert(out.end(), guid, guid + 14);
    }
    Tag(out, "data");
    Put(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) out.push_back(static_cast<std::uint8_t>(i * 7));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audio_seed_corpus FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    struct Layout {
        int tag, bits, channels;
        bool extensible;
    };
    const Layout layouts[] = {{1, 8, 1, false},  {1, 16, 2, false}, {1, 24, 2, false}, {1, 32, 1, false},
                              {3, 32, 2, false}, {3, 64, 1, false}, {1, 16, 2, true},  {3, 32, 6, true}};
    int written = 0;
    for (const Layout& l : layouts) {
        const std::vector<std::uint8_t> wav = Wav(l.tag, l.bits, l.channels, 22050, 64, l.extensible);
        std::ofstream out(folder / ("wav-" + std::to_string(written++) + ".wav"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return 0;
}
