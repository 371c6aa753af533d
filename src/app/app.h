#pragma once

// The app around the engine: parses the command line, picks the backend, runs
// the engine loop and prints the run report. The shipped game and the engine
// demos share it and differ only in the scenes they register.

#include <span>
#include <string_view>

namespace ac {

class Scene;
class SceneManager;

struct AppScenes {
    void (*registerAll)(SceneManager& scenes);
    std::string_view first;  // started unless --scene names another
    // Every name registerAll registers: --scene is checked against it before
    // the data folder is touched.
    std::span<const std::string_view> names;
    // Once the run's first scene is built, whichever it is: adds what the run
    // holds from its start (services the first scene of the menus sets up).
    void (*startRun)(Scene& first) = nullptr;
};

// The process's exit status: 0, 2 for a bad command line, scene name, data or
// assets folder, 1 for
// a fatal error, 3 when lines of the input script could not be carried out
// (a tap on a name not on screen; the report is printed first).
int RunApp(int argc, char** argv, const AppScenes& scenes);

}  // namespace ac
