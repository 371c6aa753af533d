#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/engine/loading_indicator.h"
#include "platform/files/log.h"
#include "platform/audio/mixer.h"
#include "platform/storage/resources.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace ac::sdl {

namespace {

void PullMixer(void* mixer, float* out, int frames) { static_cast<Mixer*>(mixer)->Mix(out, frames); }

std::filesystem::path FindFont(const std::filesystem::path& assets, const char* file) {
    std::error_code ec;
    const std::filesystem::path shipped = assets / "fonts" / file;
    if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
    // A build whose assets were not generated yet still shows text.
    const std::filesystem::path system = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
    if (std::filesystem::is_regular_file(system, ec)) return system;
    return shipped;
}

// Whether `renderer` is OpenGL drawn by Mesa's software rasteriser (a
// machine without a GPU, an X server in memory). It rasterises this game's
// frames on the CPU several times dearer than SDL's own software renderer.
bool OnSoftwareGl(const SDL_RendererInfo& info) {
    if (!info.name || std::strcmp(info.name, "opengl") != 0 || SDL_GL_GetCurrentContext() == nullptr) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    const std::string gl(name);
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
           gl.find("Software Rasterizer") != std::string::npos;
}

// The names in `folder`, none when it cannot be read.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

bool StartsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [name](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

bool HasGpuDeviceNode(const std::filesystem::path& dev) {
    for (const std::string& name : FolderNames(dev / "dri"))
        if (StartsWithAny(name, {"card", "renderD"})) return true;
    // NVIDIA's own driver, WSL's GPU, and the usual embedded GPUs' drivers.
    for (const std::string& name : FolderNames(dev))
        if (StartsWithAny(name, {"nvidia", "dxg", "mali", "kgsl", "galcore", "pvr"})) return true;
    return false;
}

bool IsWebLink(std::string_view url) {
    auto starts = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    if (!(starts("https://") || starts("http://"))) return false;
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

SdlBackend::SdlBackend(SdlBackendConfig config) : config_(std::move(config)) {
    screen_.width = config_.width;
    screen_.height = config_.height;
}

SdlBackend::~SdlBackend() { Detach(); }

void SdlBackend::Attach(Engine& engine) {
    engine_ = &engine;
    start_ = std::chrono::steady_clock::now();
    screenshot_ = config_.screenshot;
    if (screenshot_.empty() && engine.options().Has("screenshot")) screenshot_ = engine.options().Get("screenshot");
    if (!screenshot_.empty() || config_.captureFrames) captureFrames_ = true;
    const bool wantVsync = config_.vsync && !engine.options().GetBool("no-vsync");

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The software renderer draws into the window's own framebuffer; without
    // this SDL would copy every frame through a (possibly software) GL context.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        // Controllers are optional; the window is not.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            LogLine(std::string("sdl: cannot start video: ") + SDL_GetError());
            engine.RequestQuit();
            return;
        }
    }
    sdlStarted_ = true;
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();

    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_.width,
                               screen_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        LogLine(std::string("sdl: cannot open a window: ") + SDL_GetError());
        engine.RequestQuit();
        return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    // Unless a renderer is asked for by name, a GPU-less OpenGL gives way to
    // SDL's software renderer. Without a GPU device node it can only be
    // software, known without creating a context: trying one maps Mesa's
    // rasteriser and its compiler for good, some 60 MB that stay resident.
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    const bool byName = asked && *asked;
#ifdef __linux__
    const bool noGpu = !byName && !HasGpuDeviceNode("/dev");
#else
    const bool noGpu = false;
#endif
    if (noGpu) LogLine("sdl: no GPU device node; drawing with SDL's software renderer");
    renderer_ = noGpu ? nullptr : SDL_CreateRenderer(window_, -1, wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        LogLine(std::string("sdl: no renderer: ") + SDL_GetError());
        engine.RequestQuit();
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // A GPU node that OpenGL still does not draw through (an X server in
    // memory on a machine with a GPU) is found out by asking the context.
    if (!byName && OnSoftwareGl(info)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            LogLine(std::string("sdl: no software renderer: ") + SDL_GetError());
            engine.RequestQuit();
            return;
        }
        LogLine("sdl: OpenGL is Mesa's software rasteriser; drawing with SDL's software renderer");
        SDL_GetRendererInfo(renderer_, &info);
    }
    rendererName_ = info.name ? info.name : "unknown";
    vsyncActive_ = wantVsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0) {
        refreshRate_ = mode.refresh_rate;
    }
    LogLine("sdl: renderer " + rendererName_ + (vsyncActive_ ? ", vsync" : ", paced by sleeping") + ", display " +
            std::to_string(refreshRate_) + " Hz");

    Resources& resources = engine.resources();
    textures_ = std::make_unique<TextureCache>(
        renderer_, [&resources](std::string_view path) { return resources.ResolveImage(path); },
        (info.flags & SDL_RENDERER_SOFTWARE) == 0);
    text_ = std::make_unique<TextRenderer>(renderer_, FindFont(engine.assetsFolder(), "DejaVuSans.ttf"),
                                           FindFont(engine.assetsFolder(), "DejaVuSans-Bold.ttf"));
    frame_ = std::make_unique<FrameRenderer>(renderer_, *textures_, *text_);
    // Something in the window at once; the first scene's images load behind it.
    loadingStart_ = Now();
    ShowLoading();

    // Devices already plugged in arrive as device-added events at the first poll.

    Mixer& mixer = engine.audio();
    // SDL's dummy driver paces its callback by sleeping, so its clock lags and
    // jitters; without a real device the main thread mixes by the steady clock.
    const char* wanted = SDL_getenv("SDL_AUDIODRIVER");
    const bool dummy = wanted && SDL_strcasecmp(wanted, "dummy") == 0;
    if (dummy) LogLine("audio: no sound device asked for; mixing silently in real time");
    // A real device streams the songs; without one nobody hears the mix, so
    // nothing is decoded (the clock still runs).
    mixer.SetStreaming(true);
    mixer.SetListening(!dummy);
    const int bufferFrames = AudioBufferFrames(engine);
    if (dummy || !audio_.Open(&PullMixer, &mixer, mixer.sampleRate(), bufferFrames)) {
        mixer.SetListening(false);
        silentStart_ = Now();
        silentFramesMixed_ = 0;
        silentBuffer_.assign(static_cast<std::size_t>(1024 * Mixer::kOutputChannels), 0.0f);
    }
    mixer.SetOutputLatency(audio_.open() ? audio_.bufferLatency() : 0.0);
    engine.report().Offer(this, "audio", [this] {
        nlohmann::json audio;
        audio["device"] = audio_.open();
        audio["driver"] = audio_.open() ? audio_.driver() : std::string("none");
        audio["buffer_frames"] = audio_.bufferFrames();
        audio["underruns"] = audio_.underruns();
        return audio;
    });
    lastFrame_ = Now();
    nextFrame_ = lastFrame_;
    SDL_StartTextInput();
}

int SdlBackend::AudioBufferFrames(Engine& engine) const {
    int frames = config_.audioBufferFrames;
    if (frames <= 0 && engine.options().Has("audio-buffer")) frames = engine.options().GetInt("audio-buffer");
    if (frames <= 0 && engine.store().HasKey("AudioBufferFrames")) frames = engine.store().GetInt("AudioBufferFrames");
    if (frames <= 0) frames = kDefaultAudioBufferFrames;
    return std::clamp(frames, 64, 8192);
}

void SdlBackend::Detach() {
    if (engine_) engine_->report().Withdraw(this);
    audio_.Close();
    if (!screenshot_.empty()) {
        if (SaveCapturedFrame(screenshot_)) {
            LogLine("sdl: screenshot written to " + screenshot_.string());
        } else {
            LogLine("sdl: no screenshot written to " + screenshot_.string());
        }
        screenshot_.clear();
    }
    for (auto& [id, device] : devices_) {
        if (device.pad) SDL_GameControllerClose(device.pad);
        if (device.joystick) SDL_JoystickClose(device.joystick);
    }
    devices_.clear();
    frame_.reset();
    text_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
        sdlStarted_ = false;
    }
    engine_ = nullptr;
}

double SdlBackend::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double SdlBackend::WaitForNextFrame(const Time& time) {
    int fps = time.targetFrameRate();
    const bool vsyncPaces = vsyncActive_ && (fps <= 0 || fps >= refreshRate_ - 1);
    if (!vsyncPaces) {
        if (fps <= 0) fps = refreshRate_ > 0 ? refreshRate_ : 60;
        const double period = 1.0 / static_cast<double>(fps);
        nextFrame_ += period;
        double now = Now();
        // After a stall, start counting afresh instead of rushing to catch up.
        if (nextFrame_ < now - period) nextFrame_ = now;
        if (nextFrame_ > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame_ - now));
        }
    }
    const double now = Now();
    const double elapsed = now - lastFrame_;
    lastFrame_ = now;
    if (vsyncPaces) CheckVsyncPaces(elapsed);
    if (engine_) {
        if (audio_.open()) {
            // What the listener hears as this frame begins: the music clock a
            // match follows, taken once so the whole frame agrees on it.
            const std::int64_t steadyNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              (start_ + std::chrono::duration<double>(now)).time_since_epoch())
                                              .count();
            engine_->audio().SetHeardFrame(audio_.PlayedFrameAt(steadyNs));
        } else {
            StepSilentAudio();
        }
    }
    LogUnderruns(now);
    return elapsed;
}

// Some drivers accept the vsync flag and then present at once. The first
// frames tell: when they come much faster than the display refreshes, the
// loop paces itself by sleeping instead.
void SdlBackend::CheckVsyncPaces(double elapsed) {
    constexpr int kProbeFrames = 30;
    if (vsyncChecked_ >= kProbeFrames) return;
    // The first frames include start-up work; skip them.
    if (++vsyncChecked_ <= 5) return;
    vsyncProbeSeconds_ += elapsed;
    if (vsyncChecked_ < kProbeFrames) return;
    const double mean = vsyncProbeSeconds_ / (kProbeFrames - 5);
    if (mean < 0.6 / static_cast<double>(refreshRate_)) {
        vsyncActive_ = false;
        nextFrame_ = Now();
        LogLine("sdl: presenting does not wait for the display; pacing by sleeping");
    }
}

// At most one line a second, so a struggling machine is not made busier.
void SdlBackend::LogUnderruns(double now) {
    const std::int64_t count = audio_.underruns();
    if (count == underrunsLogged_ || now < nextUnderrunLog_) return;
    LogLine("audio: " + std::to_string(count - underrunsLogged_) + " underrun(s) (" + std::to_string(count) +
            " in all); a larger --audio-buffer may help");
    underrunsLogged_ = count;
    nextUnderrunLog_ = now + 1.0;
}

void SdlBackend::StepSilentAudio() {
    Mixer& mixer = engine_->audio();
    const auto target = static_cast<std::int64_t>(std::llround((Now() - silentStart_) * mixer.sampleRate()));
    const int chunk = static_cast<int>(silentBuffer_.size() / Mixer::kOutputChannels);
    while (silentFramesMixed_ < target) {
        const int n = static_cast<int>(std::min<std::int64_t>(chunk, target - silentFramesMixed_));
        mixer.Mix(silentBuffer_.data(), n);
        silentFramesMixed_ += n;
    }
}

Vec2 SdlBackend::WindowToReference(float x, float y) const {
    // Events come in window points; the renderer may have more pixels (HiDPI).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
    return viewport().ToReference({x * sx, y * sy});
}

LayoutViewport SdlBackend::viewport() const {
    int w = config_.width, h = config_.height;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return LayoutViewport::Fit(w, h);
}

int SdlBackend::PointerForFinger(std::int64_t finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -2;
    // The lowest id not held by another finger, like a touch screen's slots.
    int id = 0;
    for (bool taken = true; taken; ++id) {
        taken = std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; });
        if (!taken) break;
    }
    fingers_[finger] = id;
    return id;
}

void SdlBackend::SetInputScript(const InputScript& script) {
    script_ = script.events;
    nextScripted_ = 0;
    releaseNext_.clear();
}

void SdlBackend::PushKey(Key key, bool down) {
    SDL_Event e{};
    if (PadButtonFor(key) != SDL_CONTROLLER_BUTTON_INVALID) {
        ScriptedEvent pad;
        pad.kind = down ? ScriptedEvent::Kind::KeyDown : ScriptedEvent::Kind::KeyUp;
        pad.key = key;
        scriptedDevice_.push_back(pad);
        return;
    } else {
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SdlKeycodeFor(key);
        e.key.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    }
    SDL_PushEvent(&e);
}

// type: 0 down, 1 up, 2 move.
void SdlBackend::PushPointer(Vec2 reference, int pointerId, int type) {
    const Vec2 output = viewport().ToWindow(reference);
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Output pixels back to window points, as a device would report them.
    const float x = output.x * static_cast<float>(ww) / static_cast<float>(std::max(1, ow));
    const float y = output.y * static_cast<float>(wh) / static_cast<float>(std::max(1, oh));
    SDL_Event e{};
    if (pointerId >= 0) {
        e.type = type == 0 ? SDL_FINGERDOWN : type == 1 ? SDL_FINGERUP : SDL_FINGERMOTION;
        e.tfinger.fingerId = 1000 + pointerId;
        e.tfinger.x = x / static_cast<float>(std::max(1, ww));
        e.tfinger.y = y / static_cast<float>(std::max(1, wh));
    } else if (type == 2) {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(std::lround(x));
        e.motion.y = static_cast<Sint32>(std::lround(y));
    } else {
        e.type = type == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == 0 ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(std::lround(x));
        e.button.y = static_cast<Sint32>(std::lround(y));
    }
    SDL_PushEvent(&e);
}

void SdlBackend::PushScripted() {
    using Kind = ScriptedEvent::Kind;
    for (const ScriptedEvent& r : releaseNext_) {
        if (r.kind == Kind::KeyPress) PushKey(r.key, false);
        if (r.kind == Kind::Click) PushPointer(r.position, r.pointerId, 1);
    }
    releaseNext_.clear();
    const double now = Now();
    for (; nextScripted_ < script_.size() && script_[nextScripted_].time <= now; ++nextScripted_) {
        const ScriptedEvent& e = script_[nextScripted_];
        switch (e.kind) {
            case Kind::KeyDown: PushKey(e.key, true); break;
            case Kind::KeyUp: PushKey(e.key, false); break;
            case Kind::KeyPress:
                PushKey(e.key, true);
                releaseNext_.push_back(e);
                break;
            case Kind::PointerDown: PushPointer(e.position, e.pointerId, 0); break;
            case Kind::PointerUp: PushPointer(e.position, e.pointerId, 1); break;
            case Kind::PointerMove: PushPointer(e.position, e.pointerId, 2); break;
            case Kind::Click:
                PushPointer(e.position, e.pointerId, 0);
                releaseNext_.push_back(e);
                break;
            case Kind::Wheel: {
                SDL_Event w{};
                w.type = SDL_MOUSEWHEEL;
                w.wheel.x = static_cast<Sint32>(std::lround(e.position.x));
                w.wheel.y = static_cast<Sint32>(std::lround(e.position.y));
                w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                SDL_PushEvent(&w);
                break;
            }
            case Kind::Text:
                // SDL carries typed text in pieces of up to 31 bytes.
                for (std::size_t at = 0; at < e.text.size();) {
                    std::size_t n = std::min<std::size_t>(e.text.size() - at, sizeof(SDL_TextInputEvent::text) - 1);
                    while (n > 0 && at + n < e.text.size() &&
                           (static_cast<unsigned char>(e.text[at + n]) & 0xC0) == 0x80)
                        --n;
                    SDL_Event t{};
                    t.type = SDL_TEXTINPUT;
                    std::memcpy(t.text.text, e.text.data() + at, n);
                    SDL_PushEvent(&t);
                    at += n;
                }
                break;
            case Kind::FocusLost: {
                SDL_Event f{};
                f.type = SDL_WINDOWEVENT;
                f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                f.window.windowID = SDL_GetWindowID(window_);
                SDL_PushEvent(&f);
                break;
            }
            case Kind::PadDown:
            case Kind::PadUp:
            case Kind::JoyDown:
            case Kind::JoyUp:
            case Kind::Hat: scriptedDevice_.push_back(e); break;
            case Kind::Stall: std::this_thread::sleep_for(std::chrono::duration<double>(e.seconds)); break;
            case Kind::Quit: {
                SDL_Event q{};
                q.type = SDL_QUIT;
                SDL_PushEvent(&q);
                break;
            }
            case Kind::TapOn:
            case Kind::PressOn:
            case Kind::ReleaseOn: {
                std::string why;
                const auto at = UITapPoint(e.text, &why);
                if (!at) {
                    if (engine_) engine_->ReportScriptError(std::string(e.verb()) + " " + e.text + ": " + why);
                    break;
                }
                PushPointer(*at, e.pointerId, e.kind == Kind::ReleaseOn ? 1 : 0);
                if (e.kind == Kind::TapOn) {
                    ScriptedEvent up = e;
                    up.kind = Kind::Click;
                    up.position = *at;
                    releaseNext_.push_back(up);
                }
                break;
            }
        }
    }
}

void SdlBackend::OpenDevice(int deviceIndex, Input& input) {
    OpenedDevice opened;
    if (SDL_IsGameController(deviceIndex)) {
        opened.pad = SDL_GameControllerOpen(deviceIndex);
        if (!opened.pad) return;
    } else {
        opened.joystick = SDL_JoystickOpen(deviceIndex);
        if (!opened.joystick) return;
    }
    SDL_Joystick* joystick = opened.pad ? SDL_GameControllerGetJoystick(opened.pad) : opened.joystick;
    const int instance = SDL_JoystickInstanceID(joystick);
    if (devices_.count(instance)) {  // announced twice
        if (opened.pad) SDL_GameControllerClose(opened.pad);
        if (opened.joystick) SDL_JoystickClose(opened.joystick);
        return;
    }
    // The lowest number no open device holds.
    for (bool taken = true; taken; ++opened.slot) {
        taken =
            std::any_of(devices_.begin(), devices_.end(), [&](const auto& d) { return d.second.slot == opened.slot; });
        if (!taken) break;
    }
    if (opened.slot >= kMaxDevices) {
        if (opened.pad) SDL_GameControllerClose(opened.pad);
        if (opened.joystick) SDL_JoystickClose(opened.joystick);
        return;
    }
    const char* name = SDL_JoystickName(joystick);
    LogLine("input: " + std::string(opened.pad ? "game controller" : "joystick") + " \"" + (name ? name : "?") +
            "\" is device " + std::to_string(opened.slot));
    input.QueueDeviceAdded(opened.slot, opened.pad ? DeviceKind::Controller : DeviceKind::Joystick);
    devices_[instance] = opened;
}

void SdlBackend::CloseDevice(int instanceId, Input& input) {
    const auto it = devices_.find(instanceId);
    if (it == devices_.end()) return;
    LogLine("input: device " + std::to_string(it->second.slot) + " was unplugged");
    input.QueueDeviceRemoved(it->second.slot);
    if (it->second.pad) SDL_GameControllerClose(it->second.pad);
    if (it->second.joystick) SDL_JoystickClose(it->second.joystick);
    devices_.erase(it);
}

int SdlBackend::DeviceSlot(int instanceId, bool controller) const {
    const auto it = devices_.find(instanceId);
    if (it == devices_.end() || (it->second.pad != nullptr) != controller) return -1;
    return it->second.slot;
}

void SdlBackend::QueueKey(Input& input, Key key, bool down) {
    held_[static_cast<std::size_t>(key)] = down;
    input.QueueKey(key, down, eventTime_);
}

void SdlBackend::PollEvents(Input& input) {
    if (window_ && (!script_.empty() || !releaseNext_.empty())) PushScripted();
    // SDL stamps events in whole milliseconds of its own tick count; both
    // clocks are read together so a stamp maps onto Now().
    const Uint32 ticks = SDL_GetTicks();
    const double now = Now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const Uint32 age = ticks - event.common.timestamp;  // wraps like the ticks
        eventTime_ = age < 0x80000000u ? now - static_cast<double>(age) * 1e-3 : now;
        HandleEvent(event, input);
    }
    eventTime_ = kNoEventTime;
    using Kind = ScriptedEvent::Kind;
    for (const ScriptedEvent& e : scriptedDevice_) {
        switch (e.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp: QueueKey(input, e.key, e.kind == Kind::KeyDown); break;
            case Kind::PadDown:
            case Kind::PadUp:
                input.QueueDeviceControl(e.device, DeviceKind::Controller, e.control, e.kind == Kind::PadDown, now);
                break;
            case Kind::JoyDown:
            case Kind::JoyUp:
                input.QueueDeviceControl(e.device, DeviceKind::Joystick, e.control, e.kind == Kind::JoyDown, now);
                break;
            case Kind::Hat: input.QueueHat(e.device, static_cast<std::uint8_t>(e.control), now); break;
            default: break;
        }
    }
    scriptedDevice_.clear();
}

void SdlBackend::HandleEvent(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
            if (engine_) engine_->RequestQuit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (Key key = KeyFromSdl(e.key.keysym.sym); key != Key::None) QueueKey(input, key, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
        case SDL_MOUSEWHEEL: {
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.QueueWheel({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.QueuePointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
                               WindowToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                               kMousePointerId, eventTime_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.QueuePointer(PointerEvent::Type::Move,
                               WindowToReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                               kMousePointerId, eventTime_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are 0..1 of the window.
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            const Vec2 at =
                WindowToReference(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            const int id = PointerForFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            const PointerEvent::Type type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                                            : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                                     : PointerEvent::Type::Move;
            input.QueuePointer(type, at, id, eventTime_);
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        // A game controller also arrives and goes as a joystick: handled once, here.
        case SDL_JOYDEVICEADDED: OpenDevice(e.jdevice.which, input); break;
        case SDL_JOYDEVICEREMOVED: CloseDevice(e.jdevice.which, input); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const int slot = DeviceSlot(e.cbutton.which, true); slot >= 0) {
                input.QueueDeviceControl(slot, DeviceKind::Controller, e.cbutton.button,
                                         e.type == SDL_CONTROLLERBUTTONDOWN, eventTime_);
            }
            break;
        // A game controller's joystick events are its buttons again, by other numbers.
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (const int slot = DeviceSlot(e.jbutton.which, false); slot >= 0 && e.jbutton.button < kJoyButtonCount) {
                input.QueueDeviceControl(slot, DeviceKind::Joystick, JoyButtonControl(e.jbutton.button),
                                         e.type == SDL_JOYBUTTONDOWN, eventTime_);
            }
            break;
        case SDL_JOYHATMOTION:
            // Dance pads report their arrows on the first hat.
            if (const int slot = DeviceSlot(e.jhat.which, false); slot >= 0 && e.jhat.hat == 0) {
                input.QueueHat(slot, e.jhat.value, eventTime_);
            }
            break;
        case SDL_WINDOWEVENT:
            // Keys released while another window has the focus never reach us:
            // let go of everything held now, after the events before this one.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                for (std::size_t k = 0; k < held_.size(); ++k) {
                    if (held_[k]) QueueKey(input, static_cast<Key>(k), false);
                }
                input.QueueReleaseDevices();
                input.QueueFocusLost();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // A phone sending the game away: the same as losing the window's focus.
            input.QueueFocusLost();
            break;
        default: break;
    }
}

void SdlBackend::ShowLoading() {
    loading_.viewport = viewport();
    BuildLoadingIndicator(loading_, Now() - loadingStart_);
    frame_->Draw(loading_);
    if (captureFrames_) Capture();
    SDL_RenderPresent(renderer_);
    loadingShown_ = Now();
    ++loadingFrames_;
}

// The first frame of a scene (after its start pass has picked what shows)
// has the images it draws decoded on worker threads, all at once rather than
// one after the other as the drawing meets them. Until they are all uploaded,
// each as it is ready, the loading indicator stays up, turning at the
// display's pace; then the frame is drawn whole. This thread decodes too
// rather than only wait. The images the scene may show later (poses,
// popups, templates) are decoded from then on in the background and
// uploaded as they are ready, so that none is decoded in the middle of a
// match when it first shows.
void SdlBackend::FinishImages(Engine& engine) {
    if (imagesOfLoad_ != engine.scenes().loadsDone()) {
        imagesOfLoad_ = engine.scenes().loadsDone();
        // Once this frame is shown (Render): until then the workers would
        // only slow it.
        laterImagesDue_ = true;
        std::vector<std::string> images;
        for (const DrawCommand& command : list_.commands) {
            if (!command.texture.empty()) images.push_back(command.texture);
        }
        textures_->Prefetch(images);
    }
    // A wait shorter than a frame shows nothing new; a longer one keeps the
    // indicator up and turning.
    const double period = 1.0 / std::max(1, refreshRate_);
    const double waitStart = Now();
    while (!textures_->UploadDecoded()) {
        const double now = Now();
        if (now - waitStart >= period && (loadingShown_ < 0.0 || now - loadingShown_ >= period)) {
            if (loadingShown_ < 0.0) loadingStart_ = now;
            ShowLoading();
        }
        if (!textures_->DecodeOne()) textures_->WaitForDecoded(std::chrono::milliseconds(4));
    }
    loadingShown_ = -1.0;
}

void SdlBackend::Render(Engine& engine) {
    if (!renderer_ || !frame_) return;
    list_.viewport = viewport();
    BuildDrawList(list_);
    FinishImages(engine);
    if (!sceneFrameLogged_) {
        sceneFrameLogged_ = true;
        LogLine("sdl: first scene frame after " + std::to_string(loadingFrames_) + " loading frame(s)");
    }
    frame_->Draw(list_);
    if (captureFrames_) Capture();
    SDL_RenderPresent(renderer_);
    if (laterImagesDue_) {
        laterImagesDue_ = false;
        textures_->Prefetch(ImagesToCome(), true);
    }
}

int SdlBackend::lastDrawCalls() const { return frame_ ? frame_->drawCalls() : 0; }

void SdlBackend::Capture() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    captured_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, captured_.data(), w * 4) != 0) {
        captured_.clear();
        capturedWidth_ = capturedHeight_ = 0;
        return;
    }
    // RGB888 is 0x00RRGGBB in a native 32-bit word.
    for (std::uint32_t& p : captured_) p &= 0xFFFFFFu;
    capturedWidth_ = w;
    capturedHeight_ = h;
}

bool SdlBackend::SaveCapturedFrame(const std::filesystem::path& file) const {
    if (captured_.empty()) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(captured_.data()), capturedWidth_,
                                           capturedHeight_, 32, capturedWidth_ * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

void SdlBackend::ResizeWindow(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

std::pair<int, int> SdlBackend::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

bool SdlBackend::windowFullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

DisplayInfo SdlBackend::Display() const {
    DisplayInfo info;
    if (!sdlStarted_) return info;
    const int index = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(index, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        info.width = mode.w;
        info.height = mode.h;
    }
    info.touchScreen = SDL_GetNumTouchDevices() > 0;
    return info;
}

ScreenState SdlBackend::ApplyScreen(const ScreenState& wanted) {
    screen_ = wanted;
    if (!window_) return wanted;
    ScreenState got = wanted;
    switch (wanted.mode) {
        case FullScreenMode::ExclusiveFullScreen: {
            SDL_DisplayMode want{0, wanted.width, wanted.height, 0, nullptr}, closest{};
            if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window_), &want, &closest)) {
                SDL_SetWindowDisplayMode(window_, &closest);
            }
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
                LogLine(std::string("sdl: full screen refused: ") + SDL_GetError());
                got.mode = FullScreenMode::Windowed;
            }
            break;
        }
        case FullScreenMode::FullScreenWindow:
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                LogLine(std::string("sdl: full screen refused: ") + SDL_GetError());
                got.mode = FullScreenMode::Windowed;
            }
            break;
        case FullScreenMode::MaximizedWindow:
            SDL_SetWindowFullscreen(window_, 0);
            SDL_MaximizeWindow(window_);
            break;
        case FullScreenMode::Windowed:
            SDL_SetWindowFullscreen(window_, 0);
            SDL_RestoreWindow(window_);
            SDL_SetWindowSize(window_, std::max(320, wanted.width), std::max(180, wanted.height));
            break;
    }
    if (got.mode == FullScreenMode::Windowed) {
        // The window manager applies the size a little later; what was asked
        // for is what the window gets.
        got.width = std::max(320, wanted.width);
        got.height = std::max(180, wanted.height);
        if (wanted.mode != FullScreenMode::Windowed) SDL_SetWindowSize(window_, got.width, got.height);
    }
    screen_ = got;
    return got;
}

void SdlBackend::OpenURL(const std::string& url) {
    if (!IsWebLink(url)) {
        LogLine("sdl: refused to open a link that is not a web address: " + url);
        return;
    }
    urls_.push_back(url);
    if (SDL_OpenURL(url.c_str()) != 0) LogLine(std::string("sdl: cannot open link: ") + SDL_GetError());
}

}  // namespace ac::sdl

namespace ac {

namespace {

// SDL's video drivers that open no window anyone sees. SDL falls back to
// them where it finds no display, and the game would then run unseen.
bool ShowsNothing(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER (one name, or a list split by commas) names `driver`.
bool AskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !driver) return false;
    const std::string list = asked;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver) == 0) return true;
        start = end + 1;
    }
    return false;
}

// What a machine without a display lacks, for the message.
std::string NoDisplay(const std::string& found) {
    const bool none = !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY");
    return none ? "DISPLAY is not set; " + found : found;
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(sdl::SdlBackendConfig config, std::string* why) {
    // Probe the video driver now, so that a machine without a display fails
    // with a clear message before the engine starts. Video stays started for
    // the backend's Attach (starting it twice costs tens of milliseconds); its
    // Detach quits SDL altogether.
    std::string problem;
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        // Nothing to connect to; trying anyway only adds the display
        // libraries' own complaints to the message (a console's own display
        // is still there with SDL_VIDEODRIVER=kmsdrm).
        problem = "DISPLAY is not set";
    } else if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        problem = NoDisplay(std::string("no video driver started: ") + SDL_GetError());
    } else if (const char* driver = SDL_GetCurrentVideoDriver(); ShowsNothing(driver) && !AskedFor(driver)) {
        problem = NoDisplay(std::string("SDL found only its \"") + driver + "\" video driver, which shows nothing");
    }
    if (!problem.empty()) {
        SDL_Quit();
        if (why)
            *why = problem;  // the caller says it, once
        else
            LogLine("sdl: no display: " + problem);
        return nullptr;
    }
    return std::make_unique<sdl::SdlBackend>(std::move(config));
}

}  // namespace ac
