#pragma once
// The game's scenes on a SceneHarness, driven by input-script lines (with
// tap), with what the flow tests look at: the scene loads, the store, the
// ad service.

#include <string>

#include "platform/services/ad_service.h"
#include "platform/input/input_script.h"
#include "platform/storage/store.h"
#include "platform/ui/ui_system.h"
#include "support/scene_harness.h"

namespace ac::test {

inline HarnessOptions FlowOptions(std::string ads = "normal", std::uint64_t seed = 1) {
    HarnessOptions o;
    o.registerGameScenes = true;
    o.seed = seed;
    o.options.Set("ads", std::move(ads));
    return o;
}

class FlowRig {
public:
    explicit FlowRig(HarnessOptions options = FlowOptions()) : h_(std::move(options)) {}

    SceneHarness& harness() { return h_; }
    Store& store() { return h_.engine().store(); }
    AdService& ads() { return h_.engine().ads(); }
    std::string scene() { return h_.scenes().currentSceneName(); }
    double now() { return h_.time().realtimeSinceStartup(); }

    // Script lines with times relative to now ("0.1 tap pressStart").
    void Script(const std::string& lines) {
        std::string shifted;
        std::string error;
        auto parsed = ParseInputScript(lines, &error);
        if (!parsed) {
            ADD_FAILURE() << error;
            return;
        }
        for (auto& e : parsed->events) e.time += now();
        h_.backend().SetScript(std::move(*parsed));
    }
    // Steps until the scene is `name` (true) or `seconds` passed (false).
    bool StepUntilScene(const std::string& name, double seconds = 30.0) {
        return h_.StepUntil([&] { return scene() == name; }, static_cast<int>(seconds * h_.fps()));
    }
    // The time the last load of the current scene happened.
    double loadTime() { return h_.scenes().history().back().time; }
    bool OnScreen(const std::string& name) { return UITapPoint(name).has_value(); }
    int scriptErrors() { return h_.engine().scriptErrors(); }

private:
    SceneHarness h_;
};

}  // namespace ac::test
