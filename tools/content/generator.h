#pragma once
// The whole content run: songs, charts, sounds, art and fonts into one folder.

#include <filesystem>
#include <optional>
#include <vector>

namespace ac::gen {

struct GenerateOptions {
    std::filesystem::path out;                  // the assets folder
    std::vector<int> songs;                     // song indices; empty = all twenty
    bool music = true, sounds = true, art = true, fonts = true;
    std::optional<std::filesystem::path> wavDir;  // also write WAV copies of the song clips here
    std::filesystem::path fontSource = "/usr/share/fonts/truetype/dejavu";
    int jobs = 2;
};

// Throws std::runtime_error on a failure to write.
void Generate(const GenerateOptions& options);

// One song's clips and charts.
void WriteSong(const std::filesystem::path& assets, int song, const std::optional<std::filesystem::path>& wavDir);

}  // namespace ac::gen
