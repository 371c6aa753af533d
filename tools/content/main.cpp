// arrowclash-content: makes the game's songs, charts, sounds, art and fonts.
//
//   arrowclash-content --out <assets folder> [--songs 0,3,19] [--no-music]
//       [--no-sounds] [--no-art] [--no-fonts] [--wav <folder>] [--jobs N]
//       [--fonts <folder with DejaVuSans.ttf>]

#include "generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    ac::gen::GenerateOptions o;
    unsigned hw = std::thread::hardware_concurrency();
    o.jobs = static_cast<int>(hw == 0 ? 2 : std::min(hw, 4u));
    bool haveOut = false;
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
    try {
        ac::gen::Generate(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arrowclash-content: %s\n", e.what());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "arrowclash-content: wrote %s in %.1f s\n", o.out.string().c_str(), secs);
    return 0;
}
