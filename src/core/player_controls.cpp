#include "core/player_controls.h"

#include "platform/storage/store.h"

#include <algorithm>

namespace ac {

namespace {

std::size_t Slot(Direction d) { return static_cast<std::size_t>(d); }

std::string_view NextPart(std::string_view& rest, char separator) {
    const auto end = rest.find(separator);
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Four lanes of up to two names each, or nothing when a name is unknown.
bool ParseDeviceMap(std::string_view text, std::array<PlayerControls::DeviceLane, 4>& out) {
    std::array<PlayerControls::DeviceLane, 4> map{};
    for (Direction lane : kLanesLeftToRight) {
        if (text.empty()) return false;
        std::string_view group = Trimmed(NextPart(text, ','));
        PlayerControls::DeviceLane controls{PlayerControls::kNone, PlayerControls::kNone};
        for (std::size_t i = 0; !group.empty(); ++i) {
            const std::string_view name = Trimmed(NextPart(group, ' '));
            if (name.empty()) continue;
            const auto control = DeviceControlFromName(name);
            if (!control || i >= controls.size()) return false;
            controls[i] = *control;
        }
        map[Slot(lane)] = controls;
    }
    if (!Trimmed(text).empty()) return false;
    out = map;
    return true;
}

std::string Key1(int player, std::string_view what) { return std::string(what) + std::to_string(player); }

}  // namespace

PlayerControls::PlayerControls() {
    pad[Slot(Direction::Left)] = {13, 2};   // dpleft, x
    pad[Slot(Direction::Down)] = {12, 0};   // dpdown, a
    pad[Slot(Direction::Up)] = {11, 3};     // dpup, y
    pad[Slot(Direction::Right)] = {14, 1};  // dpright, b
    joy[Slot(Direction::Left)] = {JoyButtonControl(0), HatControl(HatDir::Left)};
    joy[Slot(Direction::Down)] = {JoyButtonControl(1), HatControl(HatDir::Down)};
    joy[Slot(Direction::Up)] = {JoyButtonControl(2), HatControl(HatDir::Up)};
    joy[Slot(Direction::Right)] = {JoyButtonControl(3), HatControl(HatDir::Right)};
}

bool PlayerControls::hasCustomKeys() const {
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return k != Key::None; });
}

void PlayerControls::BindKey(Direction lane, Key key) {
    if (!IsLane(lane)) return;
    Key& mine = keys[Slot(lane)];
    for (Key& other : keys) {
        if (&other != &mine && other == key && key != Key::None) other = mine;
    }
    mine = key;
}

void PlayerControls::BindControl(DeviceKind kind, Direction lane, int control) {
    if (!IsLane(lane) || control < 0 || control >= kDeviceControlCount) return;
    auto& map = DeviceMap(kind);
    DeviceLane& mine = map[Slot(lane)];
    for (DeviceLane& other : map) {
        if (&other == &mine) continue;
        for (int& c : other) {
            if (c == control) c = mine[0] != control ? mine[0] : kNone;
        }
    }
    mine = {control, kNone};
}

std::string PlayerControls::KeysText() const {
    std::string text;
    for (Direction lane : kLanesLeftToRight) {
        if (!text.empty()) text += ' ';
        const Key k = keys[Slot(lane)];
        text += k == Key::None ? std::string("-") : std::string(KeyName(k));
    }
    return text;
}

std::string PlayerControls::DeviceText(DeviceKind kind) const {
    std::string text;
    for (Direction lane : kLanesLeftToRight) {
        if (!text.empty()) text += ',';
        std::string group;
        for (int c : DeviceMap(kind)[Slot(lane)]) {
            if (c == kNone) continue;
            if (!group.empty()) group += ' ';
            group += DeviceControlName(c);
        }
        text += group;
    }
    return text;
}

PlayerControls PlayerControls::Load(const Store& store, int player) {
    PlayerControls controls;
    std::string_view keys;
    const std::string keysText = store.GetString(Key1(player, "Keys"));
    keys = keysText;
    std::array<Key, 4> read{Key::None, Key::None, Key::None, Key::None};
    bool good = !keys.empty();
    for (Direction lane : kLanesLeftToRight) {
        if (!good) break;
        const std::string_view name = Trimmed(NextPart(keys, ' '));
        if (name == "-") continue;
        const auto key = KeyFromName(name);
        good = key.has_value();
        if (good) read[Slot(lane)] = *key;
    }
    if (good && Trimmed(keys).empty()) controls.keys = read;
    ParseDeviceMap(store.GetString(Key1(player, "Pad")), controls.pad);
    ParseDeviceMap(store.GetString(Key1(player, "Joy")), controls.joy);
    return controls;
}

void PlayerControls::Save(Store& store, int player) const {
    store.SetString(Key1(player, "Keys"), KeysText());
    store.SetString(Key1(player, "Pad"), DeviceText(DeviceKind::Controller));
    store.SetString(Key1(player, "Joy"), DeviceText(DeviceKind::Joystick));
    store.Save();
}

}  // namespace ac
