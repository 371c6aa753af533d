#include "settings/audio_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/audio_offset.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/audio/mixer.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ac {

namespace {
// The click track starts this long after the screen, so the first click is
// never cut by the scene's loading.
constexpr double kStartDelay = 0.5;
constexpr float kTickSeconds = 0.015f;
}  // namespace

TapFigures FiguresOf(const std::vector<double>& offsetsMs) {
    TapFigures f;
    f.count = static_cast<int>(offsetsMs.size());
    if (offsetsMs.empty()) return f;
    double sum = 0.0;
    for (double ms : offsetsMs) sum += ms;
    f.meanMs = sum / static_cast<double>(offsetsMs.size());
    double squares = 0.0;
    for (double ms : offsetsMs) squares += (ms - f.meanMs) * (ms - f.meanMs);
    f.spreadMs = std::sqrt(squares / static_cast<double>(offsetsMs.size()));
    return f;
}

std::shared_ptr<AudioClip> AudioCalibration::MakeClickTrack(float beatSeconds, int leadIn, int counted, int rate) {
    const int beats = leadIn + counted;
    const auto frames = static_cast<std::size_t>(std::ceil((beats * beatSeconds + 0.1f) * static_cast<float>(rate)));
    std::vector<float> samples(frames * 2, 0.0f);
    const auto tick = static_cast<std::size_t>(kTickSeconds * static_cast<float>(rate));
    for (int b = 0; b < beats; ++b) {
        const float pitch = b < leadIn ? 1760.0f : 1320.0f;
        const auto at = static_cast<std::size_t>(std::llround(b * beatSeconds * static_cast<float>(rate)));
        for (std::size_t i = 0; i < tick && at + i < frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(tick);
            const float v = 0.5f * fade * std::sin(6.2831853f * pitch * t);
            samples[(at + i) * 2] = v;
            samples[(at + i) * 2 + 1] = v;
        }
    }
    return AudioClip::FromSamples("CalibrationClicks", 2, rate, std::move(samples));
}

void AudioCalibration::OnStart() {
    AudioOffset::Load();
    Restart();
}

void AudioCalibration::Restart() {
    offsets_.clear();
    tapped_.assign(static_cast<std::size_t>(std::max(CountedBeats, 0)), false);
    // The first click is heard when the heard audio clock reaches its
    // scheduled time, and the taps are read on that clock.
    const double start = audio().dspTime() + kStartDelay;
    firstBeat_ = start;
    if (Clicks) {
        Clicks->clip = MakeClickTrack(BeatSeconds, LeadInBeats, CountedBeats, audio().sampleRate());
        Clicks->PlayScheduled(start);
    }
    if (ResultText) ResultText->text = "Tap along with the clicks (Space, or the tap area)";
}

void AudioCalibration::OnUpdate() {
    const Input& keys = input();
    if (keys.GetKeyDown(Key::Space)) Tap(keys.KeyDownTime(Key::Space));
    // Only touches of the tap area count: a click on a button is no tap.
    for (const PointerEvent& e : keys.pointerEvents()) {
        if (e.type == PointerEvent::Type::Down && TapArea && TapArea->gameObject().activeInHierarchy() &&
            TapArea->Contains(e.position)) {
            Tap(e.time);
        }
    }
}

// The tap's moment on the audio clock as heard: the clock at this frame less
// the time since the device saw the tap.
void AudioCalibration::Tap(double deviceTime) {
    const Time& clock = time();
    const double since = std::isnan(deviceTime) ? 0.0 : std::max(0.0, clock.frameRealtime() - deviceTime);
    const double heardNow = audio().heardDspTime();
    const double at = heardNow - since - firstBeat_;
    const double beat = static_cast<double>(BeatSeconds);
    const auto nearest = static_cast<long long>(std::llround(at / beat));
    const long long counted = nearest - LeadInBeats;
    if (counted < 0 || counted >= static_cast<long long>(tapped_.size())) return;
    if (tapped_[static_cast<std::size_t>(counted)]) return;
    tapped_[static_cast<std::size_t>(counted)] = true;
    offsets_.push_back((at - static_cast<double>(nearest) * beat) * 1000.0);
    ShowFigures();
}

void AudioCalibration::ShowFigures() {
    if (!ResultText) return;
    const TapFigures f = figures();
    char line[128];
    std::snprintf(line, sizeof line, "%d of %d taps: mean %+.1f ms, spread %.1f ms (offset now %+d ms)", f.count,
                  CountedBeats, f.meanMs, f.spreadMs, AudioOffset::Ms());
    ResultText->text = line;
}

void AudioCalibration::UseOffset() {
    const TapFigures f = figures();
    if (f.count == 0) return;
    AudioOffset::Set(static_cast<int>(std::lround(f.meanMs)));
    store().Save();
    ShowFigures();
}

}  // namespace ac
