#pragma once
// Switches on the images of `Images`, in order, before its first frame (the
// scene leaves them off so they do not flash while it is built).

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/image.h"

namespace ac {

class EnableImagesOnStart final : public BehaviourOf<EnableImagesOnStart> {
public:
    std::vector<Ref<Image>> Images;

protected:
    void OnStart() override;
};

}  // namespace ac
