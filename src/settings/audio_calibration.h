#pragma once
// The audio offset's calibration: a steady click track plays (4 clicks to
// come in, then 16 counted beats); the player taps along (Space, or a touch
// or click on the tap area; the screen's buttons are no taps), each tap is taken at the moment the device saw it and
// set against the nearest counted beat as heard, and the screen shows the
// mean and spread of the taps. UseOffset stores the mean as "AudioOffsetMs".

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace ac {

class AudioClip;
class AudioSource;
class Text;
class UIRect;

// Mean and spread (standard deviation) in milliseconds; count 0: none.
struct TapFigures {
    int count = 0;
    double meanMs = 0.0;
    double spreadMs = 0.0;
};
TapFigures FiguresOf(const std::vector<double>& offsetsMs);

class AudioCalibration final : public BehaviourOf<AudioCalibration> {
public:
    Ref<AudioSource> Clicks;  // plays the click track
    Ref<Text> ResultText;     // the figures, or what to do
    Ref<UIRect> TapArea;      // where a touch or click is a tap; none: only Space
    float BeatSeconds = 0.5f;
    int LeadInBeats = 4;
    int CountedBeats = 16;

    // The click track: a short tick at every beat, the counted ones a little
    // lower than the lead-in.
    static std::shared_ptr<AudioClip> MakeClickTrack(float beatSeconds, int leadIn, int counted, int rate);

    // Button handlers.
    void Restart();
    void UseOffset();

    const std::vector<double>& offsetsMs() const { return offsets_; }
    // When the first click is heard, on the audio clock.
    double firstBeat() const { return firstBeat_; }
    TapFigures figures() const { return FiguresOf(offsets_); }

    void OnStart() override;
    void OnUpdate() override;

private:
    void Tap(double deviceTime);
    void ShowFigures();

    double firstBeat_ = 0.0;  // time of the heard audio clock at which the first click sounds
    std::vector<double> offsets_;
    std::vector<bool> tapped_;  // one tap per counted beat
};

}  // namespace ac
