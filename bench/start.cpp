// Start-up and memory of the game as a whole process, in a 1280 x 720 window
// (an X display; a private Xvfb when there is none), for this build and, with
// --base, another build of the game run the same way in the same session.
//
// 1. First frame: from just before the process is started to the end of its
//    first SDL_RenderPresent (a probe preloaded into the process notes every
//    present on the steady clock), and to the first frame of the scene itself
//    (a build that shows a loading indicator first logs how many indicator
//    frames came before it). Medians (and the fastest, the least disturbed by
//    a loaded machine) over --runs starts, for the default first scene and
//    for the song scene.
// 2. Resident memory in a match: the song scene with the scripted player,
//    read from /proc/PID/smaps after --rss-seconds, split into the game's own
//    code, the heap and anonymous memory, the graphics driver's libraries
//    and the other libraries. Medians over the runs.
// With the renderer the game chooses itself, with SDL's OpenGL renderer and
// with its software renderer (SDL_RENDER_DRIVER); the sound
// goes to SDL's file driver (into /dev/null), so the songs stream as they do
// with a device. Ratios are this build's figure over the base build's.
//
//   bench_start [--base PATH/TO/arrowclash] [--runs N] [--rss-seconds S] [--song N]
//               [--renderer default|opengl|software] [--only first|rss]

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "timing.h"

#include "support/xvfb.h"

extern char** environ;

namespace {

using ac::bench::Percentile;

double Monotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const char* ArgValue(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return nullptr;
}

struct Build {
    std::string label;
    std::filesystem::path binary;
};

struct Launch {
    pid_t pid = -1;
    double started = 0.0;
};

// The game with the probe preloaded, its own data folder, output to a log file.
Launch Start(const Build& build, const std::vector<std::string>& args, const std::string& renderer,
             const std::filesystem::path& data, const std::filesystem::path& presents) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (v.starts_with("SDL_RENDER_DRIVER=") || v.starts_with("SDL_AUDIODRIVER=") || v.starts_with("LD_PRELOAD=") ||
            v.starts_with("ARROWCLASH_PRESENT_LOG="))
            continue;
        env.emplace_back(v);
    }
    // "default": the game's own choice, as a player gets it.
    if (renderer != "default") env.push_back("SDL_RENDER_DRIVER=" + renderer);
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=/dev/null");
    env.push_back(std::string("LD_PRELOAD=") + ARROWCLASH_PRESENT_PROBE);
    env.push_back("ARROWCLASH_PRESENT_LOG=" + presents.string());
    std::vector<std::string> argvs{build.binary.string(), "--data", data.string()};
    argvs.insert(argvs.end(), args.begin(), args.end());
    std::vector<char*> envp, argp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    for (auto& s : argvs) argp.push_back(s.data());
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Launch launch;
    launch.started = Monotonic();
    if (posix_spawn(&launch.pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) launch.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return launch;
}

bool Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<double> Presents(const std::filesystem::path& file) {
    std::vector<double> times;
    std::ifstream in(file);
    int index = 0;
    double t = 0.0;
    while (in >> index >> t) times.push_back(t);
    return times;
}

// How many loading-indicator frames came before the scene's first (0 for a
// build that logs none).
std::size_t LoadingFrames(const std::filesystem::path& data) {
    std::ifstream in(data / "log.txt");
    std::string line;
    const std::string mark = "sdl: first scene frame after ";
    while (std::getline(in, line)) {
        if (const auto at = line.find(mark); at != std::string::npos) {
            return static_cast<std::size_t>(std::atoi(line.c_str() + at + mark.size()));
        }
    }
    return 0;
}

struct FirstFrame {
    std::vector<double> shown, scene;
};

FirstFrame TimeFirstFrames(const Build& build, const std::vector<std::string>& args, const std::string& renderer,
                           int runs, const std::filesystem::path& scratch) {
    FirstFrame out;
    for (int i = 0; i < runs; ++i) {
        const auto data = scratch / ("first-" + std::to_string(i));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const auto presents = scratch / "presents.txt";
        std::filesystem::remove(presents);
        const Launch launch = Start(build, args, renderer, data, presents);
        if (launch.pid < 0 || !Wait(launch.pid)) {
            std::fprintf(stderr, "bench_start: %s did not run cleanly\n", build.binary.c_str());
            continue;
        }
        const std::vector<double> times = Presents(presents);
        const std::size_t loading = LoadingFrames(data);
        if (times.size() <= loading) continue;
        out.shown.push_back(times.front() - launch.started);
        out.scene.push_back(times[loading] - launch.started);
    }
    return out;
}

// Resident kilobytes by kind of mapping.
using Split = std::map<std::string, double>;

std::string KindOf(const std::string& name, const std::string& binary) {
    if (name.empty() || name.starts_with("[anon")) return "anonymous";
    if (name == "[heap]") return "heap";
    if (name == binary) return "game code";
    for (const char* driver : {"libLLVM", "libgallium", "/dri/", "libGL", "libEGL", "libglapi", "libdrm", "mesa",
                               "libvulkan", "libxcb-glx", "libxshmfence", "libelf", "libz3", "libsensors"}) {
        if (name.find(driver) != std::string::npos) return "graphics driver libraries";
    }
    if (name.find(".so") != std::string::npos) return "other libraries";
    if (name.starts_with("[")) return "stack and kernel";
    return "mapped files";
}

Split ReadSmaps(pid_t pid, const std::string& binary) {
    Split split;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, kind = "anonymous";
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // A mapping's header: "start-end perms offset dev inode [name]".
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, name;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields >> std::ws, name);
            kind = KindOf(name, binary);
        } else if (line.starts_with("Rss:")) {
            const double kb = std::atof(line.c_str() + 4);
            split[kind] += kb;
            split["total"] += kb;
        }
    }
    return split;
}

std::vector<Split> MeasureRss(const Build& build, int song, const std::string& renderer, int runs, double seconds,
                              const std::filesystem::path& scratch) {
    std::vector<Split> out;
    const std::string binary = std::filesystem::canonical(build.binary).string();
    for (int i = 0; i < runs; ++i) {
        const auto data = scratch / ("rss-" + std::to_string(i));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        char secondsText[32];
        std::snprintf(secondsText, sizeof secondsText, "%.1f", seconds + 1.5);
        const Launch launch = Start(build,
                                    {"--scene", "SongScene", "--song", std::to_string(song), "--autoplay", "--no-vsync",
                                     "--seconds", secondsText},
                                    renderer, data, scratch / "presents.txt");
        if (launch.pid < 0) continue;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        Split split = ReadSmaps(launch.pid, binary);
        if (Wait(launch.pid) && !split.empty()) out.push_back(split);
    }
    return out;
}

double Median(const std::vector<Split>& runs, const std::string& kind) {
    std::vector<double> v;
    for (const Split& s : runs) v.push_back(s.count(kind) ? s.at(kind) : 0.0);
    return Percentile(v, 0.5);
}

std::string Ratio(double value, std::optional<double> base) {
    if (!base || *base <= 0.0) return "";
    char text[48];
    std::snprintf(text, sizeof text, "  (%.2fx base)", value / *base);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const auto xvfb = ac::test::XvfbUnlessDisplay();
    if (xvfb && !xvfb->ok()) {
        std::fprintf(stderr, "bench_start: %s\n", xvfb->error().c_str());
        return 1;
    }
    const char* runsArg = ArgValue(argc, argv, "--runs");
    const int runs = runsArg ? std::max(1, std::atoi(runsArg)) : 5;
    const char* rssArg = ArgValue(argc, argv, "--rss-seconds");
    const double rssSeconds = rssArg ? std::atof(rssArg) : 8.0;
    const char* songArg = ArgValue(argc, argv, "--song");
    const int song = songArg ? std::atoi(songArg) : 8;
    std::vector<Build> builds{{"this build", ARROWCLASH_GAME}};
    if (const char* base = ArgValue(argc, argv, "--base")) builds.push_back({"base", base});
    const auto scratch =
        std::filesystem::temp_directory_path() / ("arrowclash-bench-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);

    const char* only = ArgValue(argc, argv, "--only");
    const bool first = !only || std::strcmp(only, "first") == 0, memory = !only || std::strcmp(only, "rss") == 0;
    std::vector<std::string> renderers{"default", "opengl", "software"};
    if (const char* renderer = ArgValue(argc, argv, "--renderer")) renderers = {renderer};

    for (const std::string& renderer : renderers) {
        struct Start {
            const char* what;
            std::vector<std::string> args;
        };
        const std::vector<Start> starts{
            {"default first scene", {"--seconds", "1"}},
            {"song scene", {"--scene", "SongScene", "--song", std::to_string(song), "--seconds", "1"}}};
        for (const Start& start : first ? starts : std::vector<Start>{}) {
            std::printf("%s renderer, %s: first frame after the process starts (median of %d)\n", renderer.c_str(),
                        start.what, runs);
            // Interleaved, so both builds see the same load on the machine.
            std::vector<FirstFrame> all(builds.size());
            for (int r = 0; r < runs; ++r) {
                for (std::size_t b = 0; b < builds.size(); ++b) {
                    FirstFrame one = TimeFirstFrames(builds[b], start.args, renderer, 1, scratch);
                    all[b].shown.insert(all[b].shown.end(), one.shown.begin(), one.shown.end());
                    all[b].scene.insert(all[b].scene.end(), one.scene.begin(), one.scene.end());
                }
            }
            std::optional<double> baseShown, baseScene;
            if (builds.size() > 1) {
                baseShown = Percentile(all[1].shown, 0.5);
                baseScene = Percentile(all[1].scene, 0.5);
            }
            for (std::size_t b = 0; b < builds.size(); ++b) {
                const double shown = Percentile(all[b].shown, 0.5), scene = Percentile(all[b].scene, 0.5);
                std::printf(
                    "  %-10s first frame shown %6.0f ms%s (min %.0f), first scene frame %6.0f ms%s (min %.0f)  (%zu "
                    "runs)\n",
                    builds[b].label.c_str(), shown * 1e3, b == 0 ? Ratio(shown, baseShown).c_str() : "",
                    Percentile(all[b].shown, 0.0) * 1e3, scene * 1e3, b == 0 ? Ratio(scene, baseScene).c_str() : "",
                    Percentile(all[b].scene, 0.0) * 1e3, all[b].shown.size());
            }
        }

        if (!memory) continue;
        std::printf("%s renderer, song %d with the scripted player: resident memory after %.0f s (median of %d)\n",
                    renderer.c_str(), song, rssSeconds, runs);
        std::vector<std::vector<Split>> rss;
        for (const Build& build : builds) rss.push_back(MeasureRss(build, song, renderer, runs, rssSeconds, scratch));
        for (const char* kind : {"total", "heap", "anonymous", "game code", "graphics driver libraries",
                                 "other libraries", "mapped files", "stack and kernel"}) {
            std::printf("  %-26s", kind);
            std::optional<double> base;
            if (builds.size() > 1) base = Median(rss[1], kind);
            for (std::size_t b = 0; b < builds.size(); ++b) {
                const double kb = Median(rss[b], kind);
                std::printf("  %s %7.1f MiB%s", builds[b].label.c_str(), kb / 1024.0,
                            b == 0 ? Ratio(kb, base).c_str() : "");
            }
            std::printf("\n");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
