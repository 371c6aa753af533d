#pragma once
// One checksum of a whole generated tree, printed at the end of every run:
// two machines, or two runs, that made different content tell so by this
// line alone, and the manifest (one line per file) names the files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ac::gen {

struct FileSum {
    std::string path;  // relative to the tree, with '/' separators
    std::uintmax_t size = 0;
    std::uint64_t sum = 0;
};

struct TreeSum {
    std::vector<FileSum> files;  // in path order
    std::uint64_t sum = 0;       // over every file's path, size and bytes
};

// Every regular file under `root` but the hidden ones (the build's stamp).
// Throws std::runtime_error when a file cannot be read.
TreeSum SumTree(const std::filesystem::path& root);

// 16 hex digits.
std::string Hex(std::uint64_t sum);

// "<sum> <size> <path>" lines, one per file.
std::string Manifest(const TreeSum& tree);

}  // namespace ac::gen
