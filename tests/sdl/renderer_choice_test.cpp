// Which renderer the window draws with. On an X server in memory OpenGL is
// Mesa's software rasteriser, which draws the game's frames several times
// dearer than SDL's own software renderer: unless a renderer is asked for by
// name, the window takes SDL's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "window_engine.h"

namespace ac {
namespace {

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
        test::TempFolder data{"arrowclash-renderer"};
        sdl::SdlBackend* sdl = nullptr;
        std::unique_ptr<Engine> engine = test::MakeWindowEngine(data.path(), sdl);
        ASSERT_TRUE(sdl->attached());
        EXPECT_EQ(sdl->rendererName(), c.drawnWith);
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
