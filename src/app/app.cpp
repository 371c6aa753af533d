#include "app/app.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>

#include "app/command_line.h"
#include "app/flow_report.h"
#include "app/stop_signals.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/files/log.h"
#include "platform/storage/run_report.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"

#if defined(__EMSCRIPTEN__)
#include "platform/web/web_backend.h"
#endif

namespace {

namespace fs = std::filesystem;

// What a --data or default folder is when it is there but is no folder.
std::string KindOf(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::regular: return "a file";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        default: return "not a folder";
    }
}

// The data folder given with --data: what is wrong with it, or "" when it can
// hold the game's files. A file, a device or a FIFO there would run a game
// that saves nothing. With `make`, a missing folder is made.
std::string CheckDataFolder(const fs::path& folder, bool make) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return {};
        return "--data: " + folder.string() + " is " + KindOf(status) + ", not a folder";
    }
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return "--data: cannot reach " + folder.string() + " (" + ec.message() + ")";
    }
    if (fs::is_symlink(fs::symlink_status(folder, ec))) {
        return "--data: " + folder.string() + " is a symlink to nothing";
    }
    if (!make) return {};
    fs::create_directories(folder, ec);
    if (std::error_code checkEc; !fs::is_directory(folder, checkEc)) {
        return "--data: cannot create the folder " + folder.string() + (ec ? " (" + ec.message() + ")" : "");
    }
    return {};
}

// The assets folder, given with --assets or found beside the binary: a game
// without its songs is no game.
std::string CheckAssets(const fs::path& folder, const std::string& what) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return what + folder.string() + (fs::exists(folder, ec) ? " is not a folder" : " does not exist");
    }
    if (fs::is_empty(folder, ec) || ec) return what + "the folder " + folder.string() + " is empty";
    return {};
}

std::string CheckScene(const std::string& name, const ac::AppScenes& scenes) {
    if (std::find(scenes.names.begin(), scenes.names.end(), name) != scenes.names.end()) return {};
    std::string known;
    for (std::string_view n : scenes.names) known += " " + std::string(n);
    return "no scene named \"" + name + "\"; known:" + known;
}

// The shipped assets: where the backend finds them (next to the binary when
// installed or built), else the build's assets folder.
std::filesystem::path FindAssets(const ac::Backend& backend) {
    std::filesystem::path found = backend.AssetsFolder();
    return found.empty() ? std::filesystem::path(ARROWCLASH_ASSETS_DIR) : found;
}

// Reads --input for either backend; the window replays it as real device events.
std::optional<ac::InputScript> ScriptOf(const ac::CommandLine& cl, std::string& error) {
    if (!cl.inputScript) return std::nullopt;
    auto script = ac::LoadInputScript(*cl.inputScript, &error);
    if (!script) error = "--input: " + error;
    return script;
}

std::unique_ptr<ac::Backend> MakeBackend(const ac::CommandLine& cl, std::string& error) {
    const auto script = ScriptOf(cl, error);
    if (cl.inputScript && !script) return nullptr;
    if (cl.headless) {
        auto backend = std::make_unique<ac::HeadlessBackend>(cl.fps);
        if (script) backend->SetScript(*script);
        if (cl.audioOut) backend->SetAudioOut(*cl.audioOut);
        return backend;
    }
#if defined(__EMSCRIPTEN__)
    auto web = std::make_unique<ac::web::WebBackend>();
    if (script) web->SetInputScript(*script);
    return web;
#else
    std::string why;
    auto backend = ac::MakeWindowBackend(&why);
    if (!backend) {
        error = "no display to open the window on (" + why +
                "); run it on a desktop, or add --headless to run it without a window";
        return nullptr;
    }
    if (script) backend->SetInputScript(*script);
    return backend;
#endif
}

// One run of the game: the engine and the loop's counts. On the heap, so
// that a browser page, which calls the frames after main returned, finds it.
struct Run {
    ac::CommandLine cl;
    std::unique_ptr<ac::Engine> engine;
    ac::StopSignals stop;  // for the length of the run
    std::int64_t frames = 0;
    bool failed = false;

    // One frame; false once the run is over.
    bool Frame() {
        ac::Engine& e = *engine;
        if (e.quitRequested()) return false;
        // Headless: a whole number of frames, the first at or past S seconds.
        // "--seconds inf" sets no limit: the run goes on until it is quit.
        const bool timed = cl.seconds && std::isfinite(*cl.seconds);
        if (timed && cl.headless && frames >= static_cast<std::int64_t>(std::ceil(*cl.seconds * cl.fps - 1e-9))) {
            return false;
        }
        if (timed && !cl.headless && e.time().realtimeSinceStartup() >= *cl.seconds) return false;
        try {
            e.Step();
        } catch (const std::exception& ex) {
            ac::LogLine(std::string("arrowclash: fatal: ") + ex.what());
            failed = true;
            return false;
        } catch (...) {
            ac::LogLine("arrowclash: fatal: an unknown error");
            failed = true;
            return false;
        }
        ++frames;
        if (stop.requested()) e.RequestQuit();
        return true;
    }

    // Saves, shuts the engine down, prints the report; the exit code.
    int Finish() {
        nlohmann::json report;
        int scriptErrors = 0;
        try {
            if (failed) {
                engine.reset();
                return 1;
            }
            ac::Engine& e = *engine;
            e.store().Save();
            if (cl.report) {
                report = e.report().Gather();
                report["scene"] = e.scenes().currentSceneName();
                report["frames"] = frames;
                report["seconds"] = e.time().realtimeSinceStartup();
            }
            scriptErrors = e.scriptErrors();
            engine.reset();
        } catch (const std::exception& ex) {
            ac::LogLine(std::string("arrowclash: fatal: ") + ex.what());
            return 1;
        } catch (...) {
            ac::LogLine("arrowclash: fatal: an unknown error");
            return 1;
        }
        // Printed after the engine shut down, so it is the last line of stdout.
        // Text from the store or a file may be anything: bytes that are not
        // UTF-8 are written as replacement characters rather than refused.
        if (cl.report) {
            std::cout << report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
        }
        // A script that tapped something not on screen did not do what it says.
        if (scriptErrors > 0) {
            std::fprintf(stderr, "arrowclash: %d input script line(s) could not be carried out (see the log)\n",
                         scriptErrors);
            return 3;
        }
        return 0;
    }
};

}  // namespace

namespace ac {
namespace {

int RunGuarded(int argc, char** argv, const AppScenes& scenes) {
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ac::ParseCommandLine(args, error);
    // A bad command line is one line on stderr and exit code 2, before the
    // data folder is touched: a typo must not run a different game.
    if (!parsed) {
        std::fprintf(stderr, "arrowclash: %s\n", error.c_str());
        return 2;
    }
    ac::CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(ac::Usage().c_str(), stdout);
        return 0;
    }

    // Checked before anything is written: the scene name, then the folders.
    const std::string first = cl.scene ? *cl.scene : std::string(scenes.first);
    if (cl.scene) error = CheckScene(first, scenes);
    if (error.empty() && cl.assetsFolder) error = CheckAssets(*cl.assetsFolder, "--assets: ");
    if (error.empty() && cl.dataFolder) error = CheckDataFolder(*cl.dataFolder, false);
    if (!error.empty()) {
        std::fprintf(stderr, "arrowclash: %s\n", error.c_str());
        return 2;
    }

    auto backend = MakeBackend(cl, error);
    // Where the backend finds the shipped assets; the folder is made only
    // once there is a game to run in it.
    const fs::path assets = !backend ? fs::path() : cl.assetsFolder ? *cl.assetsFolder : FindAssets(*backend);
    if (backend && !cl.assetsFolder) error = CheckAssets(assets, "the shipped assets: ");
    if (backend && error.empty() && cl.dataFolder) error = CheckDataFolder(*cl.dataFolder, true);
    if (!backend || !error.empty()) {
        std::fprintf(stderr, "arrowclash: %s\n", error.c_str());
        return 2;
    }

    auto run = std::make_unique<Run>();
    run->cl = std::move(cl);
    try {
        ac::EngineConfig config;
        config.assetsFolder = assets;
        config.backend = std::move(backend);
        if (run->cl.dataFolder) config.dataFolder = *run->cl.dataFolder;
        config.options = run->cl.options;
        config.seed = run->cl.seed;
        run->engine = std::make_unique<ac::Engine>(std::move(config));
        ac::Engine& engine = *run->engine;
        // Arrows move on 1/120 s fixed steps; frames at the same rate show every step.
        engine.time().SetTargetFrameRate(120);

        scenes.registerAll(engine.scenes());
        OfferFlowSections(engine);
        if (!engine.scenes().IsRegistered(first)) {
            std::fprintf(stderr, "arrowclash: the scene \"%s\" is listed but not registered\n", first.c_str());
            return 1;
        }
        // --song N picks the song the way the song list does: by the stored
        // index, written once before the first scene, so a restart or the next
        // song button later in the run is not pulled back to N.
        if (engine.options().Has("song")) {
            engine.store().SetInt("play", engine.options().GetInt("song"));
            engine.store().Save();
        }
        if (engine.options().Has("players")) {
            engine.store().SetInt("players", engine.options().GetInt("players"));
            engine.store().Save();
        }
        engine.scenes().LoadNow(first);
        if (scenes.startRun) scenes.startRun(engine.scenes().current());
    } catch (const std::exception& e) {
        ac::LogLine(std::string("arrowclash: fatal: ") + e.what());
        return 1;
    } catch (...) {
        ac::LogLine("arrowclash: fatal: an unknown error");
        return 1;
    }
#if defined(__EMSCRIPTEN__)
    // The page's animation frames call the frames; the run ends in one of them.
    Run* live = run.release();
    web::RunEachAnimationFrame([live] { return live->Frame(); },
                               [live] {
                                   const int code = live->Finish();
                                   delete live;
                                   web::NotifyExit(code);
                               });
    return 0;
#else
    while (run->Frame()) {}
    return run->Finish();
#endif
}

}  // namespace

int RunApp(int argc, char** argv, const AppScenes& scenes) {
    // Nothing may end the process unasked: whatever escapes is one line and
    // exit code 1.
    try {
        return RunGuarded(argc, argv, scenes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arrowclash: fatal: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "arrowclash: fatal: an unknown error\n");
    }
    return 1;
}

}  // namespace ac
