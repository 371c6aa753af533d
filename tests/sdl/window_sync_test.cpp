// The game in a real window (private Xvfb, SDL's dummy audio driver, so the
// main thread mixes by the steady clock) plays a match with --autoplay: its
// arrows reach their receptors on the music, also when the whole process is
// stopped for 2 s in the middle (SIGSTOP, SIGCONT) and comes back far past
// the frame-time cap.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace ac {
namespace {

// Runs the game for `seconds` of real time; with `stopAt` >= 0 the process
// is stopped that many seconds in, for 2 s. The report's last line, parsed.
nlohmann::json PlayInAWindow(const test::TempFolder& tmp, double seconds, double stopAt) {
    const std::string out = (tmp.path() / "out.txt").string();
    const std::string data = (tmp.path() / "data").string();
    const std::string binary = std::string(ARROWCLASH_BINARY_DIR) + "/arrowclash";
    const std::string length = std::to_string(seconds);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execl(binary.c_str(), binary.c_str(), "--scene", "SongScene", "--song", "8", "--autoplay", "--seconds",
              length.c_str(), "--report", "--data", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return {};
    if (stopAt >= 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(stopAt));
        kill(pid, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        kill(pid, SIGCONT);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return nlohmann::json::parse(last, nullptr, false);
}

class WindowSync : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    test::Xvfb xvfb_;
    test::TempFolder tmp_{"arrowclash-window-sync"};
};

// The count-in takes 4.5 s and the first arrows a lead-in more; 22 s hold a
// good part of the song.
TEST_F(WindowSync, ArrivalsAreOnTheMusic) {
    const nlohmann::json report = PlayInAWindow(tmp_, 22.0, -1.0);
    ASSERT_TRUE(report.is_object() && report.contains("right"));
    const nlohmann::json& right = report["right"];
    ASSERT_TRUE(right.contains("sync_ms_max"));
    EXPECT_LE(right["sync_ms_median"].get<double>(), 1.0);
    EXPECT_LE(right["sync_ms_max"].get<double>(), 2.0);
    EXPECT_EQ(right["ComboBreaks"].get<double>(), 0.0);
}

TEST_F(WindowSync, AProcessStoppedForTwoSecondsPlaysOnInSync) {
    const nlohmann::json report = PlayInAWindow(tmp_, 24.0, 12.0);
    ASSERT_TRUE(report.is_object() && report.contains("right"));
    const nlohmann::json& right = report["right"];
    ASSERT_TRUE(right.contains("sync_ms_max"));
    // Arrows due while the process was stopped come through in the catch-up;
    // the rest, before and after, are on the music, and game time has come
    // back onto it: no drift is left.
    EXPECT_LE(right["sync_ms_median"].get<double>(), 1.0);
    ASSERT_TRUE(report.contains("music_gap_ms"));
    EXPECT_LE(std::abs(report["music_gap_ms"].get<double>()), 2.0);
}

}  // namespace
}  // namespace ac
