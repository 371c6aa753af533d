#pragma once
// Shows the touch lane buttons on a touch device, and on any other device
// from the first touch on; until then they are invisible but still take
// pointers (a desktop player with a touch screen can start at once).

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class Image;

class TouchReveal final : public BehaviourOf<TouchReveal> {
public:
    std::vector<Ref<Image>> Images;  // the buttons' images
    Color ShownColor{1.0f, 1.0f, 1.0f, 0.18f};

    bool shown() const { return shown_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void Show(bool shown);
    bool shown_ = false;
};

}  // namespace ac
