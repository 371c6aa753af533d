#include "support/lane_script.h"

#include <algorithm>
#include <map>
#include <vector>

namespace ac::test {

namespace {

std::size_t Slot(Direction d) { return static_cast<std::size_t>(d); }

ScriptedEvent Event(ScriptedEvent::Kind kind) {
    ScriptedEvent e;
    e.kind = kind;
    return e;
}

ScriptedEvent Device(ScriptedEvent::Kind kind, int device, int control) {
    ScriptedEvent e = Event(kind);
    e.device = device;
    e.control = control;
    return e;
}

}  // namespace

LaneEvents KeyLanes(std::array<Key, 4> keys) {
    return [keys](Direction lane) {
        ScriptedEvent down = Event(ScriptedEvent::Kind::KeyDown);
        down.key = keys[Slot(lane)];
        ScriptedEvent up = down;
        up.kind = ScriptedEvent::Kind::KeyUp;
        return std::make_pair(down, up);
    };
}

LaneEvents ArrowKeyLanes() { return KeyLanes({Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow}); }

LaneEvents PadLanes(int device) {
    return [device](Direction lane) {
        static constexpr std::array<const char*, 4> kNames{"dpup", "dpdown", "dpleft", "dpright"};
        const int button = *PadButtonFromName(kNames[Slot(lane)]);
        return std::make_pair(Device(ScriptedEvent::Kind::PadDown, device, button),
                              Device(ScriptedEvent::Kind::PadUp, device, button));
    };
}

LaneEvents JoyButtonLanes(int device, std::array<int, 4> buttons) {
    return [device, buttons](Direction lane) {
        const int control = JoyButtonControl(buttons[Slot(lane)]);
        return std::make_pair(Device(ScriptedEvent::Kind::JoyDown, device, control),
                              Device(ScriptedEvent::Kind::JoyUp, device, control));
    };
}

LaneEvents HatLanes(int device) {
    return [device](Direction lane) {
        static constexpr std::array<const char*, 4> kNames{"up", "down", "left", "right"};
        return std::make_pair(Device(ScriptedEvent::Kind::Hat, device, *HatFromName(kNames[Slot(lane)])),
                              Device(ScriptedEvent::Kind::Hat, device, 0));
    };
}

InputScript ScriptOnTheMusic(const Chart& chart, double musicStart, float speed, const LaneEvents& lanes) {
    struct Press {
        double down;
        double hold;
    };
    std::map<Direction, std::vector<Press>> byLane;
    for (const Note& note : chart.Notes) {
        if (!IsLane(note.Dir) || (note.Type != NoteType::Normal && note.Type != NoteType::Trail)) continue;
        const double hold = note.Type == NoteType::Trail ? note.TrailLenght / speed + 0.1 : 0.05;
        byLane[note.Dir].push_back({musicStart + note.SpawnTime, hold});
    }
    std::vector<std::pair<ScriptedEvent, bool>> events;  // (event, is a release)
    for (auto& [dir, presses] : byLane) {
        std::sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.down < b.down; });
        for (std::size_t i = 0; i < presses.size(); ++i) {
            double up = presses[i].down + presses[i].hold;
            if (i + 1 < presses.size()) up = std::min(up, presses[i + 1].down);
            auto [down, release] = lanes(dir);
            down.time = presses[i].down;
            release.time = up;
            events.emplace_back(down, false);
            events.emplace_back(release, true);
        }
    }
    // A release at a lane's next press goes first.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        if (a.first.time != b.first.time) return a.first.time < b.first.time;
        return a.second && !b.second;
    });
    InputScript script;
    for (const auto& [e, release] : events) script.events.push_back(e);
    return script;
}

InputScript Merged(InputScript a, const InputScript& b) {
    a.events.insert(a.events.end(), b.events.begin(), b.events.end());
    std::stable_sort(a.events.begin(), a.events.end(),
                     [](const ScriptedEvent& x, const ScriptedEvent& y) { return x.time < y.time; });
    return a;
}

}  // namespace ac::test
