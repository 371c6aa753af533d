// Which renderer the window draws with. On an X server in memory OpenGL is
// Mesa's software rasteriser, which draws the game's frames several times
// dearer than SDL's own software renderer: unless a renderer is asked for by
// name, the window takes SDL's. A machine without a GPU device node is known
// to be such a machine before any OpenGL is loaded.

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "window_engine.h"

namespace ac {
namespace {

// Whether this process has mapped a library whose name holds `part`.
bool Mapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(RendererChoice, GpuDeviceNodes) {
    struct Case {
        std::vector<const char*> nodes;  // files made under the device folder
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"null", "tty0", "shm/x", "input/event0", "snd/pcmC0D0p"}, false},
        {{"dri/by-path/platform-simple-framebuffer"}, false},  // a folder of links, no node
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidiactl", "nvidia0"}, true},
        {{"dxg"}, true},
        {{"mali0"}, true},
        {{"kgsl-3d0"}, true},
        {{"galcore"}, true},
        {{"pvr_sync"}, true},
        {{"cardigan"}, false},  // "card" counts only inside dri/
    };
    for (const Case& c : cases) {
        test::TempFolder dev{"arrowclash-dev"};
        std::string listed;
        for (const char* node : c.nodes) {
            test::WriteFile(dev.path() / node, "");
            listed += std::string(node) + " ";
        }
        EXPECT_EQ(sdl::HasGpuDeviceNode(dev.path()), c.gpu) << listed;
    }
    EXPECT_FALSE(sdl::HasGpuDeviceNode("/nonexistent-device-folder"));
}

TEST(RendererChoice, SoftwareOpenGlGivesWayUnlessAskedForByName) {
    test::Xvfb xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* before = std::getenv("SDL_RENDER_DRIVER");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    struct Case {
        const char* asked;  // SDL_RENDER_DRIVER, or unset
        const char* drawnWith;
    };
    for (const Case& c : {Case{nullptr, "software"}, Case{"opengl", "opengl"}, Case{"software", "software"}}) {
        SCOPED_TRACE(c.asked ? c.asked : "(unset)");
        if (c.asked) {
            setenv("SDL_RENDER_DRIVER", c.asked, 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
#if defined(__SANITIZE_ADDRESS__)
        // The OpenGL driver keeps a few bytes for the process and is unloaded
        // with the window, before the leak check could name it in a
        // suppression: what this thread allocates while it is up is not ours.
        std::optional<__lsan::ScopedDisabler> driverLeaks;
        if (c.asked && std::string_view(c.asked) == "opengl") driverLeaks.emplace();
#endif
        test::TempFolder data{"arrowclash-renderer"};
        const bool glBefore = Mapped("libGLX_mesa");
        sdl::SdlBackend* sdl = nullptr;
        std::unique_ptr<Engine> engine = test::MakeWindowEngine(data.path(), sdl);
        ASSERT_TRUE(sdl->attached());
        EXPECT_EQ(sdl->rendererName(), c.drawnWith);
        // Without a GPU node the choice costs no OpenGL at all.
        if (!c.asked && !glBefore && !sdl::HasGpuDeviceNode("/dev")) {
            EXPECT_FALSE(Mapped("libGLX_mesa"));
        }
        engine->Step();
    }
    if (saved) {
        setenv("SDL_RENDER_DRIVER", saved->c_str(), 1);
    } else {
        unsetenv("SDL_RENDER_DRIVER");
    }
}

}  // namespace
}  // namespace ac
