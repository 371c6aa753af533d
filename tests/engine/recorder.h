#pragma once

// A behaviour that writes every lifecycle call as "<label>.<Hook>" into a
// shared log, for tests of the frame order.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/engine/engine.h"

namespace ac::test {

using CallLog = std::vector<std::string>;

class Recorder : public BehaviourOf<Recorder> {
public:
    std::string label = "R";
    CallLog* log = nullptr;

    Recorder() = default;
    Recorder(std::string label_, CallLog* log_) : label(std::move(label_)), log(log_) {}

    void Note(const std::string& what) {
        if (log) log->push_back(label + "." + what);
    }

protected:
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnFixedUpdate() override { Note("Fixed"); }
    void OnUpdate() override { Note("Update"); }
    void OnLateUpdate() override { Note("Late"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
};

// The entries of `log` that start with `prefix`, in order.
inline CallLog Only(const CallLog& log, const std::string& prefix) {
    CallLog out;
    for (const auto& e : log) {
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

}  // namespace ac::test
