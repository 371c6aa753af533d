#pragma once

#include <string>

#include "platform/core/behaviour.h"

namespace ac {

// A behaviour that shows one sprite: a stage sprite (SpriteRenderer) or a UI
// image (ui/image.h). An Animator on the object sets its poses here, so the
// render model need not know the UI.
class ShownSprite : public Behaviour {
public:
    std::string sprite;  // resource path of the image
};

}  // namespace ac
