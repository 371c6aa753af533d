#pragma once

// Input scripts that play a chart right on the music, lane by lane, with any
// device: a key, a game controller's button, a joystick's button or its hat.
//
//   run.harness().backend().SetScript(ScriptOnTheMusic(chart, musicStart, speed, PadLanes(0)));

#include <array>
#include <functional>
#include <utility>

#include "core/chart.h"
#include "platform/input/input_script.h"

namespace ac::test {

// The events that press and let go one lane (times are filled in).
using LaneEvents = std::function<std::pair<ScriptedEvent, ScriptedEvent>(Direction)>;

// The arrow keys.
LaneEvents ArrowKeyLanes();
// The given keys, by Direction (Up, Down, Left, Right).
LaneEvents KeyLanes(std::array<Key, 4> keys);
// Game controller `device`'s d-pad.
LaneEvents PadLanes(int device);
// Joystick `device`'s buttons, by Direction.
LaneEvents JoyButtonLanes(int device, std::array<int, 4> buttons);
// Joystick `device`'s hat, back to centred on release.
LaneEvents HatLanes(int device);

// Down at each note's arrival (musicStart + the note's time); up shortly
// after, or for a hold note once its trail has passed, but never later than
// the lane's next note (then up and down in the same frame, which keeps a
// key held).
InputScript ScriptOnTheMusic(const Chart& chart, double musicStart, float speed,
                             const LaneEvents& lanes = ArrowKeyLanes());

// Both scripts' events, in time order.
InputScript Merged(InputScript a, const InputScript& b);

}  // namespace ac::test
