#pragma once
// Slower playback at the same pitch, for the editor's practice speeds: the
// clip is rebuilt `1 / speed` times as long by overlap-adding windowed
// slices of it (each slice keeps its own frequencies, so the pitch stays;
// each is taken where it best continues the one before, so they add in
// phase), and the result plays like any clip, brought to the device's rate
// by the mixer's own resampler.

#include <memory>

namespace ac {

class AudioClip;

// `clip` at `speed` (0 < speed <= 1) of its tempo, same pitch and rate;
// `clip` itself at speed 1, nullptr without a clip or with a speed outside
// (0, 1].
std::shared_ptr<AudioClip> StretchedClip(const std::shared_ptr<AudioClip>& clip, float speed);

}  // namespace ac
