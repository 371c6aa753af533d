#pragma once
// The control schemes and the settings that live for the whole run, shared
// between the settings screen (which fills them) and the lanes (which read
// them). They sit in core so that both can reach them going down.

#include <memory>
#include <vector>

namespace ac {

// A control scheme of one side. Only Keys drives the lanes (through the named
// buttons "Left", "Down", "Up", "Right"); WASD and DFJK are choices the
// settings screen offers and the lanes ignore.
enum class ControlType : int { Keys = 0, WASD = 1, DFJK = 2 };

// A list of control schemes that several holders share: a lane controller
// that adopts a settings list sees later changes to it.
using ControlList = std::shared_ptr<std::vector<ControlType>>;

inline ControlList MakeControlList(std::vector<ControlType> entries = {}) {
    return std::make_shared<std::vector<ControlType>>(std::move(entries));
}

// The class-level part of the settings screen: what the screen sets and
// the rest of the run reads.
class MainUIAndSettings {
public:
    // Empty at start; the settings screen fills them.
    static inline ControlList Player1ControlType = MakeControlList();
    static inline ControlList Player2ControlType = MakeControlList();
    static inline bool UseDownScroll = false;
    static inline bool FullScreen = false;
};

}  // namespace ac
