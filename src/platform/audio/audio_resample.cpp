/*
 * Changes the sample rate of a whole clip in one call, by running it through libsamplerate in
 * chunks and then feeding zeros until the wanted number of frames has come out. The output length
 * is fixed first by FramesAtRate and the buffer starts zeroed, so a converter failure still
 * returns silence of that length. Equal rates skip the converter and copy.
 */
#include "platform/audio/audio_resample.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/files/log.h"

namespace ac {

std::int64_t FramesAtRate(std::int64_t frames, int fromRate, int toRate) {
    // Without two positive rates there is no ratio to apply, so the count passes through
    // unchanged.
    if (fromRate == toRate || fromRate <= 0 || toRate <= 0) return frames;
    // The product is taken in double before dividing: 1000 frames from 44100 to 48000 give
    // 1088.44, rounded to 1088.
    return std::llround(static_cast<double>(frames) * toRate / fromRate);
}

namespace {
int ConverterOf(ResamplerQuality quality) {
    switch (quality) {
        case ResamplerQuality::SincBest: return SRC_SINC_BEST_QUALITY;
        case ResamplerQuality::SincMedium: return SRC_SINC_MEDIUM_QUALITY;
        case ResamplerQuality::SincFastest: return SRC_SINC_FASTEST;
        case ResamplerQuality::Linear: return SRC_LINEAR;
    }
    return SRC_SINC_MEDIUM_QUALITY;
}
}  // namespace

std::vector<float> Resample(std::span<const float> interleaved, int channels, int fromRate, int toRate,
                            ResamplerQuality quality) {
    const std::size_t ch = static_cast<std::size_t>(std::max(channels, 1));
    // The division drops a trailing partial frame: 7 stereo samples count as 3 frames.
    const std::int64_t inFrames = static_cast<std::int64_t>(interleaved.size() / ch);
    const std::int64_t outFrames = FramesAtRate(inFrames, fromRate, toRate);
    std::vector<float> out(static_cast<std::size_t>(outFrames) * ch, 0.0f);
    if (fromRate == toRate) {
        std::copy_n(interleaved.begin(), out.size(), out.begin());
        return out;
    }
    if (inFrames == 0 || outFrames == 0) return out;

    // libsamplerate's sinc converters output nothing for the first half of
    // their filter; feeding the input and then zeros until every output frame
    // has come keeps the result aligned and of exact length.
    int error = 0;
    SRC_STATE* state = src_new(ConverterOf(quality), channels, &error);
    if (state == nullptr) {
        LogLine(std::string("Resampler: ") + src_strerror(error) + "; the clip plays silent");
        return out;
    }
    const double ratio = static_cast<double>(toRate) / fromRate;
    std::vector<float> zeros(4096 * ch, 0.0f);
    long fed = 0;  // input frames handed over
    long made = 0;
    while (made < outFrames && error == 0) {
        SRC_DATA d{};
        const bool input = fed < inFrames;
        d.data_in = input ? interleaved.data() + static_cast<std::size_t>(fed) * ch : zeros.data();
        d.input_frames = input ? static_cast<long>(std::min<std::int64_t>(inFrames - fed, 1 << 16))
                               : static_cast<long>(zeros.size() / ch);
        d.data_out = out.data() + static_cast<std::size_t>(made) * ch;
        // Room is offered only for the frames still due, so the converter cannot write past out
        // and the result stops at the exact length.
        d.output_frames = static_cast<long>(outFrames - made);
        d.src_ratio = ratio;
        d.end_of_input = 0;
        error = src_process(state, &d);
        // The converter may take less than it was offered, so both counters move by what it
        // reports; the next chunk starts at the first unused frame.
        if (input) fed += d.input_frames_used;
        made += d.output_frames_gen;
        // With zeros on offer, a pass that neither takes nor makes a frame would repeat forever;
        // what is left of out stays silent.
        if (!input && d.output_frames_gen == 0 && d.input_frames_used == 0) break;
    }
    if (error != 0) {
        LogLine(std::string("Resampler: ") + src_strerror(error) + "; the clip plays silent");
        // Wipes what was already converted, so the clip is silent throughout and not cut off
        // partway.
        std::fill(out.begin(), out.end(), 0.0f);
    }
    src_delete(state);
    return out;
}

}  // namespace ac
