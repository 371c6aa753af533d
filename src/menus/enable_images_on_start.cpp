#include "menus/enable_images_on_start.h"

namespace ac {

void EnableImagesOnStart::OnStart() {
    for (const Ref<Image>& image : Images) {
        if (image) image->SetEnabled(true);
    }
}

}  // namespace ac
