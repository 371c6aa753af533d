#include "settings/resolutions.h"

#include <algorithm>
#include <array>

namespace ac {

namespace {
struct Size {
    int w, h;
};
constexpr std::array<Size, 14> kCommon{{{800, 600},
                                        {1024, 768},
                                        {1152, 864},
                                        {1280, 720},
                                        {1280, 800},
                                        {1280, 1024},
                                        {1366, 768},
                                        {1440, 900},
                                        {1600, 900},
                                        {1680, 1050},
                                        {1920, 1080},
                                        {1920, 1200},
                                        {2560, 1440},
                                        {3840, 2160}}};
}  // namespace

std::vector<Vec2> DesktopResolutions(int displayWidth, int displayHeight) {
    std::vector<Vec2> list;
    bool own = false;
    for (const Size& s : kCommon) {
        if (s.w > displayWidth || s.h > displayHeight) continue;
        list.emplace_back(static_cast<float>(s.w), static_cast<float>(s.h));
        own = own || (s.w == displayWidth && s.h == displayHeight);
    }
    if (!own && displayWidth > 0 && displayHeight > 0) {
        list.emplace_back(static_cast<float>(displayWidth), static_cast<float>(displayHeight));
    }
    return list;
}

}  // namespace ac
