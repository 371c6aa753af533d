// arrowclash-content: makes the game's songs, charts, sounds, art and fonts.
//
//   arrowclash-content --out <assets folder> [--songs 0,3,19] [--no-music]
//       [--no-sounds] [--no-art] [--no-fonts] [--wav <folder>] [--jobs N]
//       (N: worker threads; by default the cores the process may run on, at most 8)
//       [--fonts <folder with DejaVuSans.ttf>] [--manifest <file>]
//
// It ends with one checksum of the whole assets folder (every file in it,
// not only those this run wrote); --manifest also writes it, then one line
// per file, so two trees that differ can be compared file by file.

#include "generator.h"
#include "tree_checksum.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// The cores this process may run on (taskset, a container's CPU set), not
// the machine's: more workers than that only add memory. At most eight,
// since every song being made holds a few hundred megabytes.
int DefaultJobs() {
    int cores = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

}  // namespace

int main(int argc, char** argv) {
    // A song's buffers are tens of megabytes each; kept in the heap rather
    // than mapped and unmapped for every one, they are not faulted in and
    // zeroed by the kernel again for every song.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    ac::gen::GenerateOptions o;
    o.jobs = DefaultJobs();
    bool haveOut = false;
    std::optional<std::string> manifest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "arrowclash-content: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") {
            o.out = value();
            haveOut = true;
        } else if (a == "--songs") {
            std::stringstream ss(value());
            for (std::string item; std::getline(ss, item, ',');) o.songs.push_back(std::stoi(item));
        } else if (a == "--no-music")
            o.music = false;
        else if (a == "--no-sounds")
            o.sounds = false;
        else if (a == "--no-art")
            o.art = false;
        else if (a == "--no-fonts")
            o.fonts = false;
        else if (a == "--wav")
            o.wavDir = value();
        else if (a == "--jobs")
            o.jobs = std::stoi(value());
        else if (a == "--fonts")
            o.fontSource = value();
        else if (a == "--manifest")
            manifest = value();
        else {
            std::fprintf(stderr, "arrowclash-content: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (!haveOut) {
        std::fprintf(stderr, "usage: arrowclash-content --out <assets folder> [options]\n");
        return 2;
    }
    for (int s : o.songs)
        if (s < 0 || s >= 20) {
            std::fprintf(stderr, "arrowclash-content: no song %d\n", s);
            return 2;
        }
    auto t0 = std::chrono::steady_clock::now();
    ac::gen::TreeSum tree;
    try {
        ac::gen::Generate(o);
        tree = ac::gen::SumTree(o.out);
        if (manifest) {
            std::ofstream f(*manifest, std::ios::binary | std::ios::trunc);
            f << "# tree checksum " << ac::gen::Hex(tree.sum) << " (" << tree.files.size() << " files)\n"
              << ac::gen::Manifest(tree);
            if (!f.flush()) throw std::runtime_error("cannot write " + *manifest);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arrowclash-content: %s\n", e.what());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "arrowclash-content: wrote %s in %.1f s; tree checksum %s (%zu files)\n",
                 o.out.string().c_str(), secs, ac::gen::Hex(tree.sum).c_str(), tree.files.size());
    return 0;
}
