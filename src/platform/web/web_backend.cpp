#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/ui_system.h"

namespace {

// The page keeps the data folder in its storage (IndexedDB); each write of
// the store is copied there at once.
EM_JS(void, ac_web_sync_data, (), {
    if (Module["syncData"]) Module["syncData"]();
});

EM_JS(int, ac_web_touch_screen, (), { return (navigator.maxTouchPoints > 0 || "ontouchstart" in window) ? 1 : 0; });

EM_JS(int, ac_web_page_width, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, ac_web_page_height, (), { return Math.max(1, Math.round(window.innerHeight)); });
EM_JS(int, ac_web_full_screen, (), { return document.fullscreenElement ? 1 : 0; });

EM_JS(void, ac_web_request_full_screen, (int on), {
    if (Module["setFullScreen"]) Module["setFullScreen"](!!on);
});

EM_JS(float, ac_web_fetch_assets, (const char* folder),
      { return Module["fetchAssets"] ? Module["fetchAssets"](UTF8ToString(folder)) : 1.0; });

// A new tab that cannot reach back into the game's page.
EM_JS(void, ac_web_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

EM_JS(void, ac_web_exit, (int code), {
    if (Module["onGameExit"]) Module["onGameExit"](code);
});

ac::web::WebBackend* gLive = nullptr;  // the attached backend, for the page's calls

}  // namespace

// What the page (and the browser test driving it) may ask of the running game.
extern "C" {

// The scene shown now; "" before the game started.
EMSCRIPTEN_KEEPALIVE const char* ac_web_scene() {
    static std::string name;
    name = gLive && gLive->engine() ? gLive->engine()->scenes().currentSceneName() : std::string();
    return name.c_str();
}

// Where the UI object `name` takes a tap, as a fraction of the canvas from
// its left (x) or top (y) edge; -1 when no such object is on screen.
static float Locate(const char* name, bool vertical) {
    if (!gLive || !gLive->engine()) return -1.0f;
    const auto at = ac::UITapPoint(name);
    if (!at) return -1.0f;
    const ac::LayoutViewport view = gLive->window().viewport();
    const ac::Vec2 pixel = view.ToWindow(*at);
    return vertical ? pixel.y / static_cast<float>(std::max(1, view.windowHeight))
                    : pixel.x / static_cast<float>(std::max(1, view.windowWidth));
}

EMSCRIPTEN_KEEPALIVE float ac_web_locate_x(const char* name) { return Locate(name, false); }
EMSCRIPTEN_KEEPALIVE float ac_web_locate_y(const char* name) { return Locate(name, true); }

// Ends the run as the quit entry would (the page's own way to leave).
EMSCRIPTEN_KEEPALIVE void ac_web_quit() {
    if (gLive && gLive->engine()) gLive->engine()->RequestQuit();
}
}

namespace ac::web {

WebBackend::WebBackend() {
    sdl::SdlBackendConfig config;
    config.defaultAudioBufferFrames = kDefaultAudioBufferFrames;
    config.hostPaces = true;
    window_ = std::make_unique<sdl::SdlBackend>(std::move(config));
}

WebBackend::~WebBackend() = default;

void WebBackend::Attach(Engine& engine) {
    engine_ = &engine;
    gLive = this;
    window_->Attach(engine);
    engine.store().SetOnWritten([] { ac_web_sync_data(); });
}

void WebBackend::Detach() {
    if (engine_) engine_->store().SetOnWritten(nullptr);
    window_->Detach();
    if (gLive == this) gLive = nullptr;
    engine_ = nullptr;
}

double WebBackend::WaitForNextFrame(const Time& time) { return window_->WaitForNextFrame(time); }

double WebBackend::Now() const { return window_->Now(); }

void WebBackend::PollEvents(Input& input) { window_->PollEvents(input); }

void WebBackend::SetInputScript(const InputScript& script) { window_->SetInputScript(script); }

void WebBackend::Render(Engine& engine) { window_->Render(engine); }

// The canvas fills the page whatever size is asked for: a stored desktop
// resolution would only stretch it. A full-screen mode asks the page for
// full screen, which the browser grants only inside a gesture.
ScreenState WebBackend::ApplyScreen(const ScreenState& wanted) {
    const bool full = ac_web_full_screen() != 0;
    if (wanted.fullScreen() != full) ac_web_request_full_screen(wanted.fullScreen() ? 1 : 0);
    ScreenState got;
    got.width = ac_web_page_width();
    got.height = ac_web_page_height();
    got.mode = ac_web_full_screen() != 0 ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
    return got;
}

DisplayInfo WebBackend::Display() const {
    DisplayInfo info;
    info.width = ac_web_page_width();
    info.height = ac_web_page_height();
    info.touchScreen = ac_web_touch_screen() != 0;
    return info;
}

// Web links only, as on the desktop, each in a new tab.
void WebBackend::OpenURL(const std::string& url) {
    if (!sdl::IsWebLink(url)) {
        LogLine("web: refused to open a link that is not a web address: " + url);
        return;
    }
    ac_web_open_tab(url.c_str());
}

float WebBackend::FetchAssets(std::string_view folder) { return ac_web_fetch_assets(std::string(folder).c_str()); }

namespace {

struct FrameLoop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void OneFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    std::function<void()> done = std::move(loop->done);
    delete loop;
    done();
}

}  // namespace

void RunEachAnimationFrame(std::function<bool()> frame, std::function<void()> done) {
    // 0 frames a second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg(OneFrame, new FrameLoop{std::move(frame), std::move(done)}, 0, false);
}

void NotifyExit(int code) { ac_web_exit(code); }

}  // namespace ac::web
