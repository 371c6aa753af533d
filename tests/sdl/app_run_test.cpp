// The real app in a window, built with the engine demos as its scenes:
// `arrowclash_examples --scene Showcase` on a private Xvfb display with the
// dummy audio driver and software rendering, its input scripted as SDL
// events, its last frame written with --screenshot and what the scene
// received printed with --report.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "examples/showcase.h"
#include "platform/storage/store.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace ac {
namespace {

struct GameRun {
    int status = -1;
    std::string out;
    nlohmann::json report;
};

// `program`: "arrowclash_examples" (the engine demos) or "arrowclash" (the game).
GameRun RunGame(const std::string& args, const std::string& program = "arrowclash_examples") {
    GameRun run;
    const std::string command = std::string(ARROWCLASH_BINARY_DIR) + "/" + program + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe)) run.out += buf.data();
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // The report is the last line.
    std::istringstream lines(run.out);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty()) last = line;
    }
    run.report = nlohmann::json::parse(last, nullptr, false);
    return run;
}

// Where the default stage camera (z = -10, looking along +z) shows a point
// of the stage plane, in a 1280 x 720 window.
SDL_Point OnScreen(Vec3 world, float fieldOfView) {
    const float ppu = 360.0f / std::tan(fieldOfView * 0.5f * kDegToRad) / 10.0f;
    return {static_cast<int>(640.0f + world.x * ppu), static_cast<int>(360.0f - world.y * ppu)};
}

std::string Point(Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
}

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.ok()) << xvfb_.error();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    GameRun Showcase(const std::string& extra) {
        return RunGame("--scene Showcase --seconds 2.5 --report --data " + (tmp_.path() / "data").string() + " " +
                       extra);
    }
    test::Xvfb xvfb_;
    test::TempFolder tmp_{"arrowclash-apprun"};
};

TEST_F(AppRun, ShowcaseRunsInAWindowAndWritesItsLastFrame) {
    const auto shot = tmp_.path() / "frame.png";
    const GameRun run = Showcase("--screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.report.is_object()) << run.out;
    EXPECT_EQ(run.report["scene"], "Showcase");
    // Many frames ran, not how fast: a loaded machine draws fewer, and speed is the benchmarks' business.
    EXPECT_GT(run.report["frames"].get<int>(), 5);
    const nlohmann::json& s = run.report["showcase"];
    // The metronome was scheduled on the audio clock and is heard.
    EXPECT_GE(s["beats"].get<int>(), 2);
    EXPECT_TRUE(s["clipPlaying"].get<bool>());

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << "no screenshot written";
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 1280);
    EXPECT_EQ(frame->h, 720);
    auto pixel = [&](SDL_Point p) {
        const auto* row =
            static_cast<const std::uint8_t*>(frame->pixels) + static_cast<std::ptrdiff_t>(p.y) * frame->pitch;
        std::uint32_t v;
        std::memcpy(&v, row + p.x * 4, 4);
        return v & 0xFFFFFFu;
    };
    // The red marker (the last frame's view may be widened by a beat: the
    // report has the view of the frame before; the marker is big enough).
    const std::uint32_t red = pixel(OnScreen(showcase::kRedMarker, s["fieldOfView"].get<float>()));
    EXPECT_GT((red >> 16) & 0xFF, 200u);
    EXPECT_LT((red >> 8) & 0xFF, 60u);
    EXPECT_LT(red & 0xFF, 60u);
    // The text box is white around its text.
    const UIRectArea box = showcase::kTextBox;
    EXPECT_EQ(pixel({static_cast<int>(box.x) + 4, 720 - static_cast<int>(box.y) - 4}), 0xFFFFFFu);
    SDL_FreeSurface(frame);
}

TEST_F(AppRun, ScriptedInputReachesTheSceneThroughTheWindow) {
    const auto script = tmp_.path() / "input.txt";
    const UIRectArea pad = showcase::kTouchPad;
    {
        std::ofstream f(script);
        f << "0.30 press Left\n"
          << "0.40 press Space\n"
          << "0.50 wheel 1\n"
          << "0.60 click " << Point(showcase::kButton.center()) << "\n"
          << "0.70 pointer_down " << Point({pad.x + 40, pad.y + 60}) << " 0\n"
          << "0.75 pointer_down " << Point({pad.x + 260, pad.y + 60}) << " 1\n"
          << "0.80 pointer_up " << Point({pad.x + 40, pad.y + 60}) << " 0\n"
          << "0.85 pointer_up " << Point({pad.x + 260, pad.y + 60}) << " 1\n";
    }
    const GameRun run = Showcase("--input " + script.string());
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.report.is_object()) << run.out;
    const nlohmann::json& s = run.report["showcase"];
    EXPECT_EQ(s["buttons"]["Left"], 1);
    EXPECT_EQ(s["keysDown"], nlohmann::json::array({"LeftArrow", "Space"}));
    EXPECT_FLOAT_EQ(s["wheel"].get<float>(), 1.0f);
    EXPECT_EQ(s["clicks"], 1);
    EXPECT_EQ(s["pointerDowns"], 2);
    EXPECT_EQ(s["pointerUps"], 2);
    EXPECT_EQ(s["pointerIds"], nlohmann::json::array({0, 1}));
}

TEST_F(AppRun, FocusLossAndEscapePauseTheMatchInTheWindowAndClosingItEndsTheRun) {
    const auto script = tmp_.path() / "pauses.txt";
    {
        std::ofstream f(script);
        f << "0.50 focus_lost\n"    // pauses, though keys are still locked out
          << "1.60 press Escape\n"  // resumes
          << "2.20 press Escape\n"  // pauses again
          << "2.80 quit\n";         // the window is closed mid-match
    }
    const auto data = tmp_.path() / "data";
    {
        Store store = Store::Open(data);
        store.SetInt("ResumeCountdown", 0);  // Escape resumes at once
        ASSERT_TRUE(store.Save());
    }
    const GameRun run = RunGame(
        "--scene SongScene --song 4 --seconds 10 --report --data " + data.string() + " --input " + script.string(),
        "arrowclash");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.report.is_object()) << run.out;
    const nlohmann::json& match = run.report["match"];
    EXPECT_EQ(match["pauses"], 2);
    EXPECT_EQ(match["isOver"], false);
    EXPECT_TRUE(match["winner"].is_null());
    EXPECT_LT(run.report["seconds"].get<double>(), 5.0) << "the close ended the run";
    EXPECT_EQ(Store::Open(data).GetInt("play"), 4);  // the store is intact after the close
}

// The game (not the demos) applies the window the settings screen stored.
// One of the sizes the settings screen offers on the 1280 x 720 display.
TEST_F(AppRun, TheStoredResolutionIsTheWindowsSizeAtTheNextStart) {
    {
        Store store = Store::Open(tmp_.path() / "data");
        store.SetInt("ResolutionX", 800);
        store.SetInt("ResolutionY", 600);
        store.SetInt("Fullscreen", 0);
        ASSERT_TRUE(store.Save());
    }
    const auto shot = tmp_.path() / "frame.png";
    const GameRun run = RunGame(
        "--scene SongScene --seconds 1.5 --data " + (tmp_.path() / "data").string() + " --screenshot " + shot.string(),
        "arrowclash");
    ASSERT_EQ(run.status, 0) << run.out;
    SDL_Surface* frame = IMG_Load(shot.c_str());
    ASSERT_NE(frame, nullptr) << "no screenshot written";
    EXPECT_EQ(frame->w, 800);
    EXPECT_EQ(frame->h, 600);
    SDL_FreeSurface(frame);
}

// With no display and no --headless the game says so in one line and stops,
// before it touches the data folder, instead of running on a driver that
// shows nothing. A driver that shows nothing still runs when it is asked for.
TEST(AppStart, WithNoDisplayItSaysHowToRunItAndStops) {
    test::TempFolder tmp{"arrowclash-nodisplay"};
    const auto runtime = tmp.path() / "runtime";
    std::filesystem::create_directories(runtime);
    struct Case {
        const char* display;      // DISPLAY; empty: not set
        const char* videoDriver;  // SDL_VIDEODRIVER; empty: not set
        int status;
        const char* said;  // in the message
    };
    const Case cases[] = {
        {"", "", 2, "(DISPLAY is not set)"},
        {"", "x11", 2, "DISPLAY is not set; no video driver started"},
        {":4093", "", 2, "only its \"offscreen\" video driver"},  // an X server that is not there
        {"", "offscreen", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.display) + "/" + c.videoDriver;
        const auto data = tmp.path() / ("data" + std::to_string(&c - cases));
        const auto err = tmp.path() / "stderr.txt";
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
                              runtime.string() + "' SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ";
        if (*c.display) command += std::string("DISPLAY=") + c.display + " ";
        if (*c.videoDriver) command += std::string("SDL_VIDEODRIVER=") + c.videoDriver + " ";
        command += "'" + std::string(ARROWCLASH_BINARY_DIR) + "/arrowclash' --seconds 0.3 --data '" + data.string() +
                   "' >/dev/null 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << command;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << name;
        if (c.status == 0) continue;
        std::ifstream in(err);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << name << ": " << said;
        EXPECT_EQ(said.rfind("arrowclash: no display", 0), 0u) << name << ": " << said;
        EXPECT_NE(said.find("--headless"), std::string::npos) << name << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << name << ": " << said;
        EXPECT_FALSE(std::filesystem::exists(data)) << name;
    }
}

}  // namespace
}  // namespace ac
