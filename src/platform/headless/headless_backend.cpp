#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/files/log.h"
#include "platform/audio/mixer.h"
#include "platform/ui/ui_system.h"

namespace ac {

namespace {
constexpr int kMixChunkFrames = 4096;
// A scripted event is due this close to its time (rounding of t * fps).
constexpr double kEventSlack = 1e-9;

// A scripted device appears as device N with its first event.
void QueueDeviceEvent(Input& input, const ScriptedEvent& e) {
    using K = ScriptedEvent::Kind;
    switch (e.kind) {
        case K::PadDown:
        case K::PadUp:
            input.QueueDeviceControl(e.device, DeviceKind::Controller, e.control, e.kind == K::PadDown, e.time);
            break;
        case K::JoyDown:
        case K::JoyUp:
            input.QueueDeviceControl(e.device, DeviceKind::Joystick, e.control, e.kind == K::JoyDown, e.time);
            break;
        case K::Hat: input.QueueHat(e.device, static_cast<std::uint8_t>(e.control), e.time); break;
        default: break;
    }
}
}  // namespace

HeadlessBackend::HeadlessBackend(int fps) : fps_(std::max(fps, 1)) {}

void HeadlessBackend::SetScript(InputScript script) {
    script_ = std::move(script);
    nextEvent_ = 0;
}

void HeadlessBackend::SetAudioCapture(bool on) {
    captureAudio_ = on;
    if (mixer_) mixer_->SetListening(listening());
}

void HeadlessBackend::Attach(Engine& engine) {
    engine_ = &engine;
    mixer_ = &engine.audio();
    if (!audioOutPath_.empty()) {
        std::string error;
        if (!audioOut_.Open(audioOutPath_, Mixer::kOutputChannels, mixer_->sampleRate(), error)) {
            LogLine("Audio out: " + error);
        } else {
            // Songs decoded as the mix reaches them, not in full before the
            // first frame.
            mixer_->SetStreaming(true, Mixer::StreamDecoding::Inline);
        }
    }
    mixer_->SetListening(listening());
    buffer_.assign(static_cast<std::size_t>(kMixChunkFrames) * Mixer::kOutputChannels, 0.0f);
}

void HeadlessBackend::Detach() {
    if (audioOut_.open() && !audioOut_.Close()) LogLine("Audio out: " + audioOutPath_.string() + " is incomplete");
    mixer_ = nullptr;
    engine_ = nullptr;
}

double HeadlessBackend::Now() const { return static_cast<double>(regularFrames_) / fps_ + stalledSeconds_; }

double HeadlessBackend::WaitForNextFrame(const Time&) {
    ++frames_;
    double length = 1.0 / fps_;
    if (stall_ >= 0.0) {
        length = stall_;
        stalledSeconds_ += stall_;
        stall_ = -1.0;
    } else {
        ++regularFrames_;
    }
    if (mixer_) {
        // Integer arithmetic for the regular frames: the clock never drifts from frames / fps.
        const std::int64_t rate = mixer_->sampleRate();
        MixUpTo((regularFrames_ * rate + fps_ / 2) / fps_ + std::llround(stalledSeconds_ * rate));
    }
    return length;
}

void HeadlessBackend::MixUpTo(std::int64_t targetFrames) {
    std::int64_t todo = targetFrames - mixer_->framesMixed();
    while (todo > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(todo, kMixChunkFrames));
        if (!listening()) {
            mixer_->Mix(nullptr, n);
            todo -= n;
            continue;
        }
        mixer_->Mix(buffer_.data(), n);
        if (captureAudio_) {
            captured_.insert(captured_.end(), buffer_.begin(), buffer_.begin() + n * Mixer::kOutputChannels);
        }
        audioOut_.Write(buffer_.data(), static_cast<std::size_t>(n));
        todo -= n;
    }
}

void HeadlessBackend::PollEvents(Input& input) {
    // Scripted events carry their scripted times; the automatic releases of
    // presses and clicks happen at this frame's start.
    const double frameStart = Now();
    for (Key k : releaseKeys_) input.QueueKey(k, false, frameStart);
    releaseKeys_.clear();
    for (const ScriptedEvent& c : releaseClicks_) {
        input.QueuePointer(PointerEvent::Type::Up, c.position, c.pointerId, frameStart);
    }
    releaseClicks_.clear();

    const double now = frameStart + kEventSlack;
    using K = ScriptedEvent::Kind;
    while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].time <= now) {
        const ScriptedEvent& e = script_.events[nextEvent_++];
        switch (e.kind) {
            case K::KeyDown: input.QueueKey(e.key, true, e.time); break;
            case K::KeyUp: input.QueueKey(e.key, false, e.time); break;
            case K::KeyPress:
                input.QueueKey(e.key, true, e.time);
                releaseKeys_.push_back(e.key);
                break;
            case K::PointerDown: input.QueuePointer(PointerEvent::Type::Down, e.position, e.pointerId, e.time); break;
            case K::PointerUp: input.QueuePointer(PointerEvent::Type::Up, e.position, e.pointerId, e.time); break;
            case K::PointerMove: input.QueuePointer(PointerEvent::Type::Move, e.position, e.pointerId, e.time); break;
            case K::Click:
                input.QueuePointer(PointerEvent::Type::Down, e.position, e.pointerId, e.time);
                releaseClicks_.push_back(e);
                break;
            case K::Wheel: input.QueueWheel(e.position); break;
            case K::Text: input.QueueText(e.text); break;
            case K::FocusLost: input.QueueFocusLost(); break;
            case K::PadDown:
            case K::PadUp:
            case K::JoyDown:
            case K::JoyUp:
            case K::Hat: QueueDeviceEvent(input, e); break;
            case K::Stall: StallNextFrame(e.seconds); break;
            case K::Quit:
                if (engine_) engine_->RequestQuit();
                break;
            case K::TapOn:
            case K::PressOn:
            case K::ReleaseOn: {
                const auto at = ResolveTarget(e);
                if (!at) break;
                if (e.kind != K::ReleaseOn) input.QueuePointer(PointerEvent::Type::Down, *at, e.pointerId, e.time);
                if (e.kind == K::ReleaseOn) input.QueuePointer(PointerEvent::Type::Up, *at, e.pointerId, e.time);
                if (e.kind == K::TapOn) {
                    ScriptedEvent up = e;
                    up.position = *at;
                    releaseClicks_.push_back(up);
                }
                break;
            }
        }
    }
}

std::optional<Vec2> HeadlessBackend::ResolveTarget(const ScriptedEvent& e) {
    std::string why;
    auto at = UITapPoint(e.text, &why);
    if (!at && engine_) {
        char at[32];
        std::snprintf(at, sizeof at, "%.2f", e.time);
        engine_->ReportScriptError(std::string(e.verb()) + " " + e.text + " at " + at + " s: " + why);
    }
    return at;
}

void HeadlessBackend::Render(Engine&) { ++renders_; }

ScreenState HeadlessBackend::ApplyScreen(const ScreenState& wanted) {
    ScreenState s = wanted;
    s.width = std::max(s.width, 1);
    s.height = std::max(s.height, 1);
    screens_.push_back(s);
    return s;
}

void HeadlessBackend::OpenURL(const std::string& url) {
    urls_.push_back(url);
    LogLine("Open URL: " + url);
}

}  // namespace ac
