#pragma once
// Each player's own controls besides the three fixed key sets: a custom key
// per lane, chosen on the binding screen, and the lanes' controls on game
// controllers and on plain joysticks (dance pads), chosen on the mapping
// screen. All are stored per player (1 or 2) as text, lanes in the order
// Left, Down, Up, Right:
//   "Keys1"  "A S W D"                       one key name per lane, or "-"
//   "Pad1"   "dpleft x,dpdown a,dpup y,dpright b"   up to two controls a lane
//   "Joy1"   "joy0 hatleft,joy1 hatdown,..."
// An absent or unreadable value gives the defaults: no custom keys, the
// d-pad and the face buttons on a controller, buttons 0 to 3 and the hat on
// a joystick.

#include "core/chart.h"
#include "platform/input/input.h"

#include <array>
#include <string>

namespace ac {

class Store;

// Lanes in the order the settings show and store them.
inline constexpr std::array<Direction, 4> kLanesLeftToRight{Direction::Left, Direction::Down, Direction::Up,
                                                            Direction::Right};

struct PlayerControls {
    static constexpr int kNone = -1;
    using DeviceLane = std::array<int, 2>;  // device control codes, kNone where unused

    // By Direction (Up, Down, Left, Right).
    std::array<Key, 4> keys{Key::None, Key::None, Key::None, Key::None};
    std::array<DeviceLane, 4> pad{};
    std::array<DeviceLane, 4> joy{};

    PlayerControls();  // the defaults
    bool hasCustomKeys() const;
    // The lanes' controls on a device of that kind.
    const std::array<DeviceLane, 4>& DeviceMap(DeviceKind kind) const {
        return kind == DeviceKind::Joystick ? joy : pad;
    }
    std::array<DeviceLane, 4>& DeviceMap(DeviceKind kind) { return kind == DeviceKind::Joystick ? joy : pad; }

    // Binding: `key` becomes the lane's key; a lane that had it takes this
    // lane's old key, so no key serves two lanes.
    void BindKey(Direction lane, Key key);
    // The same for a device control: it becomes the lane's only control of
    // that kind of device, and a lane that used it takes this lane's first.
    void BindControl(DeviceKind kind, Direction lane, int control);

    static PlayerControls Load(const Store& store, int player);
    void Save(Store& store, int player) const;
    // The stored texts (see above).
    std::string KeysText() const;
    std::string DeviceText(DeviceKind kind) const;
};

}  // namespace ac
