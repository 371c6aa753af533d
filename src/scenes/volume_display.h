#pragma once
// The master volume control and its display, in the top-right corner of the
// reference layout (x > 1080, y > 640), which every scene keeps free for it.

#include "platform/core/ref.h"

namespace ac {

class Scene;
class VolumeControl;

// Adds the control (on an object named "VolumeControl") and its display
// ("VolumeDisplay", hidden until the volume changes) to the scene being
// built, on a canvas drawn over the scene's own UI.
Ref<VolumeControl> AddVolumeControl(Scene& scene);

}  // namespace ac
