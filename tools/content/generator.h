#pragma once
// The whole content run: songs, charts, sounds, art and fonts into one folder.

#include "dsp.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ac::gen {

struct GenerateOptions {
    std::filesystem::path out;  // the assets folder
    std::vector<int> songs;     // song indices; empty = all twenty
    bool music = true, sounds = true, art = true, fonts = true;
    std::optional<std::filesystem::path> wavDir;  // also write WAV copies of the song clips here
    std::filesystem::path fontSource = "/usr/share/fonts/truetype/dejavu";
    int jobs = 2;
};

// Throws std::runtime_error on a failure to write.
void Generate(const GenerateOptions& options);

// One song's clips and charts.
void WriteSong(const std::filesystem::path& assets, int song, const std::optional<std::filesystem::path>& wavDir);

// A song's clips after mastering, as Vorbis bytes, with what the decoded
// files measure: the highest true peak of the game's mixes and the loudness
// of the full mix.
struct MasteredSong {
    std::vector<std::uint8_t> inst, vox;  // vox empty without a vocal clip
    double truePeakDb = 0, lufs = 0;
    int passes = 0;  // encodings it took
};

// Masters both clips in place (see master.h) and encodes them; vox empty for
// a song without a vocal clip.
MasteredSong MasterAndEncode(Stereo& inst, std::vector<float>& vox, int sampleRate, int serial);

}  // namespace ac::gen
