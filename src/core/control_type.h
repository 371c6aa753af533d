#pragma once
// The control schemes and the settings that live for the whole run, shared
// between the settings screen (which fills them) and the lanes (which read
// them). They sit in core so that both can reach them going down.

#include <memory>
#include <vector>

namespace ac {

// A control scheme of one side: Keys plays the lanes with the named buttons
// "Left", "Down", "Up", "Right" (the arrow keys by default), WASD with
// A, S, W, D and DFJK with D, F, J, K, in the lane order Left, Down, Up, Right.
enum class ControlType : int { Keys = 0, WASD = 1, DFJK = 2 };

// A list of control schemes that several holders share: a lane controller
// that adopts a settings list sees later changes to it.
using ControlList = std::shared_ptr<std::vector<ControlType>>;

inline ControlList MakeControlList(std::vector<ControlType> entries = {}) {
    return std::make_shared<std::vector<ControlType>>(std::move(entries));
}

// The class-level part of the settings screen (MainUIAndSettings derives
// from it, so its fields read as MainUIAndSettings::Player1ControlType);
// it lives apart so that the lanes can read it without the screen.
class SharedSettings {
public:
    // Empty at start; the settings screen fills them.
    static inline ControlList Player1ControlType = MakeControlList();
    static inline ControlList Player2ControlType = MakeControlList();
    static inline bool UseDownScroll = false;
    static inline bool FullScreen = false;
};

}  // namespace ac
