#pragma once
// What the match end asks of the pause menu: whether its panel is up. The
// pause menu lives in a layer above the spawners and implements this; the
// match must not end while the menu holds the music paused.

namespace ac {

class PauseMenuView {
public:
    virtual bool MenuShown() const = 0;

protected:
    ~PauseMenuView() = default;
};

}  // namespace ac
