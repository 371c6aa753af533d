#include "tree_checksum.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace ac::gen {

namespace {

// 64-bit FNV-1a: enough to tell trees apart, and the same on every machine.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            const unsigned char b = static_cast<unsigned char>(v >> (8 * i));
            Add(&b, 1);
        }
    }
};

std::uint64_t SumFile(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + file.string());
    Fnv fnv;
    std::array<char, 1 << 16> buffer;
    while (f.read(buffer.data(), buffer.size()) || f.gcount() > 0)
        fnv.Add(buffer.data(), static_cast<std::size_t>(f.gcount()));
    return fnv.h;
}

bool Hidden(const std::filesystem::path& relative) {
    return std::any_of(relative.begin(), relative.end(),
                       [](const auto& part) { return part.native().starts_with('.'); });
}

}  // namespace

TreeSum SumTree(const std::filesystem::path& root) {
    TreeSum tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = std::filesystem::relative(entry.path(), root);
        if (Hidden(relative)) continue;
        tree.files.push_back({relative.generic_string(), entry.file_size(), SumFile(entry.path())});
    }
    std::sort(tree.files.begin(), tree.files.end(), [](const FileSum& a, const FileSum& b) { return a.path < b.path; });
    Fnv all;
    for (const FileSum& f : tree.files) {
        all.Add(f.path.data(), f.path.size() + 1);  // with its terminator, so no two lists run together
        all.Add(f.size);
        all.Add(f.sum);
    }
    tree.sum = all.h;
    return tree;
}

std::string Hex(std::uint64_t sum) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
    return text;
}

std::string Manifest(const TreeSum& tree) {
    std::string out;
    for (const FileSum& f : tree.files) out += Hex(f.sum) + " " + std::to_string(f.size) + " " + f.path + "\n";
    return out;
}

}  // namespace ac::gen
