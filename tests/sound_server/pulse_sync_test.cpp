// The game on a real sound server: its own PulseAudio daemon with a null
// sink (a sink that plays into nothing on the system clock, so its timing is
// the server's own), every core kept busy by a burner, and the game in a
// window under a private X server playing the shortest song to its end with
// --autoplay. The arrows must reach their receptors when the sound server
// plays their notes, and the report must say that the pulse driver played
// (a quiet fallback to another driver is a failure) and how often it ran dry.
//
// The server's own figures keep the game's clock honest: SDL2 tells nothing
// of the server's queue, so the game takes a frame mixed in a callback to
// sound a device buffer after the callback's frames before it. The server
// reports its queue for the stream (buffer and sink latency); it must hold
// no more than that buffer, or the sound would come later than the game
// thinks.
//
// Needs the pulseaudio and pulseaudio-utils packages (tools/debian-packages.txt).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_process.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace ac {
namespace {

using namespace std::chrono_literals;

// Song 0 is the shortest; its match is over about 92 s after the scene starts.
constexpr int kSong = 0;
constexpr const char* kSeconds = "100";
constexpr double kRate = 48000.0;

// A child that dies with the test, however the test ends: killed by the
// kernel when this process goes (PR_SET_PDEATHSIG), else by the destructor.
class Child {
public:
    // Runs `argv` with `env` added to this process's environment and its
    // output into `log` (or nowhere); argv empty: a busy loop.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ != 0) return;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (argv.empty()) {
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        const int out = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        for (const std::string& pair : env) putenv(const_cast<char*>(pair.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Child() {
        if (pid_ <= 0) return;
        if (!Exited()) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 50 && !Exited(); ++i) std::this_thread::sleep_for(20ms);
            if (!Exited()) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // Reaps the child if it has ended.
    bool Exited() {
        if (done_) return true;
        done_ = waitpid(pid_, &status_, WNOHANG) == pid_;
        return done_;
    }
    int exitCode() const { return done_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
};

// Standard output of a shell command.
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, pipe)) out += buf;
        pclose(pipe);
    }
    return out;
}

// The server's queue for the game's stream as `pactl list sink-inputs`
// reports it, in microseconds: "Buffer Latency" and "Sink Latency".
struct ServerQueue {
    double bufferUs = -1.0;
    double sinkUs = -1.0;
};

ServerQueue ReadServerQueue(const std::string& clientEnv) {
    std::istringstream lines(Capture(clientEnv + " pactl list sink-inputs 2>/dev/null"));
    ServerQueue queue;
    std::string line;
    while (std::getline(lines, line)) {
        double us = 0.0;
        if (std::sscanf(line.c_str(), " Buffer Latency: %lf usec", &us) == 1) queue.bufferUs = us;
        if (std::sscanf(line.c_str(), " Sink Latency: %lf usec", &us) == 1) queue.sinkUs = us;
    }
    return queue;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
        ASSERT_FALSE(Capture("command -v pulseaudio pactl").empty())
            << "pulseaudio and pactl are needed (Debian: pulseaudio, pulseaudio-utils)";
        // The daemon's runtime, state and configuration stay in the temp
        // folder: nothing of the machine's own sound set-up is used or touched.
        const std::filesystem::path home = tmp_.path() / "home";
        const std::filesystem::path runtime = tmp_.path() / "run";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        socket_ = (runtime / "native").string();
        pulseServer_ = "unix:" + socket_;
        clientEnv_ = {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                      "XDG_CONFIG_HOME=" + (home / "config").string(), "PULSE_SERVER=" + pulseServer_};
        shellEnv_ = "env";
        for (const std::string& pair : clientEnv_) shellEnv_ += " '" + pair + "'";
        // -n: no default script, so only the null sink and our socket exist;
        // never exit on idle; anonymous clients on the private socket.
        daemon_ = std::make_unique<Child>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--load=module-null-sink rate=48000",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
            clientEnv_, (tmp_.path() / "pulseaudio.log").string());
        ASSERT_TRUE(daemon_->started());
        bool up = false;
        for (int i = 0; i < 100 && !up && !daemon_->Exited(); ++i) {
            std::this_thread::sleep_for(100ms);
            up = Capture(shellEnv_ + " pactl info 2>/dev/null").find("Default Sink: null") != std::string::npos;
        }
        ASSERT_TRUE(up) << "the sound server did not start:\n" << test::ReadFile(tmp_.path() / "pulseaudio.log");
    }

    test::Xvfb xvfb_;
    test::TempFolder tmp_{"arrowclash-sound-server"};
    std::string socket_;
    std::string pulseServer_;
    // The daemon's and its clients' environment: its socket, and homes in
    // the temp folder (a client writes its cookie there).
    std::vector<std::string> clientEnv_;
    std::string shellEnv_;
    std::unique_ptr<Child> daemon_;
};

TEST_F(SoundServer, ArrowsMeetTheMusicThePulseServerPlaysUnderFullLoad) {
    std::vector<std::unique_ptr<Child>> burners;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
        burners.push_back(std::make_unique<Child>(std::vector<std::string>{}, std::vector<std::string>{}, ""));
        ASSERT_TRUE(burners.back()->started());
    }

    const std::filesystem::path data = tmp_.path() / "data";
    std::filesystem::create_directories(data);
    const std::string out = (tmp_.path() / "out.txt").string();
    std::vector<std::string> env = clientEnv_;
    env.push_back("SDL_AUDIODRIVER=pulseaudio");
    env.push_back("SDL_RENDER_DRIVER=software");
    Child game({test::GameBinary().string(), "--data", data.string(), "--scene", "SongScene", "--song",
                std::to_string(kSong), "--autoplay", "--seconds", kSeconds, "--report"},
               env, out);
    ASSERT_TRUE(game.started());
    // The server's queue for the stream, once a second while the game plays.
    std::vector<double> totalUs, sinkUs;
    const auto deadline = std::chrono::steady_clock::now() + 300s;
    while (!game.Exited() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1s);
        const ServerQueue queue = ReadServerQueue(shellEnv_);
        if (queue.bufferUs >= 0.0 && queue.sinkUs >= 0.0) {
            totalUs.push_back(queue.bufferUs + queue.sinkUs);
            sinkUs.push_back(queue.sinkUs);
        }
    }
    burners.clear();
    ASSERT_TRUE(game.Exited()) << "the game did not end";
    EXPECT_EQ(game.exitCode(), 0);

    std::istringstream lines(test::ReadFile(out));
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == '{') last = line;
    }
    const nlohmann::json report = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(report.is_object()) << test::ReadFile(out);
    ASSERT_TRUE(report.contains("audio") && report.contains("right") && report.contains("match")) << last;

    const nlohmann::json& audio = report["audio"];
    EXPECT_EQ(audio.value("driver", ""), "pulseaudio") << last;
    EXPECT_TRUE(audio.value("device", false)) << last;
    const int bufferFrames = audio.value("buffer_frames", 0);
    EXPECT_GT(bufferFrames, 0) << last;
    ASSERT_TRUE(audio.contains("underruns") && audio["underruns"].is_number_integer()) << last;
    const std::string log = test::ReadFile(data / "log.txt");
    EXPECT_NE(log.find("audio: pulseaudio device at 48000 Hz"), std::string::npos) << log;

    EXPECT_TRUE(report["match"].value("isOver", false)) << "the song did not play to its end: " << last;
    const nlohmann::json& right = report["right"];
    ASSERT_TRUE(right.contains("sync_ms_median") && right.contains("sync_ms_max")) << last;
    const double median = right["sync_ms_median"].get<double>();
    const double max = right["sync_ms_max"].get<double>();
    EXPECT_EQ(right.value("arrows", 0.0), right.value("TotalNotes", -1.0)) << last;
    EXPECT_LE(median, 2.0) << last;
    EXPECT_LE(max, 20.0) << last;

    // The clock takes the server to hold one buffer past a callback; it may
    // hold less as it plays towards the next call, never more.
    ASSERT_GE(totalUs.size(), 20u) << "the server's queue could not be read";
    const double bufferUs = bufferFrames / kRate * 1e6;
    EXPECT_LE(Median(totalUs), bufferUs + 2000.0);

    std::cout << "buffer " << bufferFrames << "  sync_ms_median " << median << "  sync_ms_max " << max << "  underruns "
              << audio["underruns"] << "  arrows " << right.value("arrows", 0) << "  server queue median "
              << Median(totalUs) / 1000.0 << " ms (max " << *std::max_element(totalUs.begin(), totalUs.end()) / 1000.0
              << ", sink latency median " << Median(sinkUs) / 1000.0 << ") over " << totalUs.size() << " readings, "
              << cores << " burners\n";
}

}  // namespace
}  // namespace ac
