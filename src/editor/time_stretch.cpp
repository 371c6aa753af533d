/*
 * Lengthens a clip by laying windowed slices of it at a fixed output spacing while stepping
 * through the input more slowly. For each slice a short search picks the input position that best
 * matches what followed the previous one, and the slice is then added to the output in every
 * channel.
 */
#include "editor/time_stretch.h"

#include "platform/audio/audio_clip.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace ac {

std::shared_ptr<AudioClip> StretchedClip(const std::shared_ptr<AudioClip>& clip, float speed) {
    // Written as a negated comparison so that a NaN speed is rejected too.
    if (!clip || !(speed > 0.0f) || speed > 1.0f) return nullptr;
    if (speed == 1.0f) return clip;
    const std::span<const float> in = clip->data();
    const int channels = std::max(1, clip->channels());
    const auto frames = static_cast<std::int64_t>(in.size()) / channels;
    // Slices of about 46 ms at 44.1 kHz, half overlapping: Hann windows at
    // half overlap add up to one.
    const std::int64_t window = std::max<std::int64_t>(64, clip->frequency() / 22);
    const std::int64_t hop = window / 2;
    const auto outFrames = static_cast<std::int64_t>(std::ceil(static_cast<double>(frames) / speed));
    std::vector<float> out(static_cast<std::size_t>(outFrames * channels), 0.0f);
    std::vector<float> hann(static_cast<std::size_t>(window));
    for (std::int64_t n = 0; n < window; ++n)
        hann[static_cast<std::size_t>(n)] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> *
                                                                   static_cast<float>(n) / static_cast<float>(window));
    // Each slice is taken from where it best continues the slice before
    // (within a quarter window of its place), so the overlaps add in phase.
    const std::int64_t reach = window / 4;
    // Reads the first channel, with silence beyond both ends, so the search needs no bounds
    // checks.
    const auto mono = [&](std::int64_t i) {
        return i >= 0 && i < frames ? in[static_cast<std::size_t>(i * channels)] : 0.0f;
    };
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    // Starting half a window early gives the first output frames two overlapping slices as well;
    // otherwise the clip would fade in.
    for (std::int64_t start = -hop; start < outFrames; start += hop) {
        // Computed from the output position, not from the last slice, so the search shifts do not
        // add up to drift. At speed 0.5, output frame 2000 reads from around input frame 1000.
        const auto natural = static_cast<std::int64_t>(std::llround(static_cast<double>(start) * speed));
        std::int64_t from = natural;
        if (previous != std::numeric_limits<std::int64_t>::min()) {
            // What would follow the last slice in the input itself.
            const std::int64_t follow = previous + hop;
            double best = -std::numeric_limits<double>::infinity();
            // Correlates at every eighth shift and every eighth sample to keep the search cheap.
            // The strict comparison below means the first of equal scores wins.
            for (std::int64_t shift = -reach; shift <= reach; shift += 8) {
                double score = 0.0;
                for (std::int64_t n = 0; n < hop; n += 8) score += mono(natural + shift + n) * mono(follow + n);
                if (score > best) {
                    best = score;
                    from = natural + shift;
                }
            }
        }
        previous = from;
        for (std::int64_t n = 0; n < window; ++n) {
            const std::int64_t o = start + n, i = from + n;
            if (o < 0 || o >= outFrames || i < 0 || i >= frames) continue;
            const float w = hann[static_cast<std::size_t>(n)];
            // The channels share one input position, which keeps them aligned with each other.
            for (int c = 0; c < channels; ++c)
                out[static_cast<std::size_t>(o * channels + c)] += w * in[static_cast<std::size_t>(i * channels + c)];
        }
    }
    return AudioClip::FromSamples(clip->name() + " at " + std::to_string(std::lround(speed * 100.0f)) + "%", channels,
                                  clip->frequency(), std::move(out));
}

}  // namespace ac
