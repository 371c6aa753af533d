#include "render.h"

#include "instruments.h"
#include "lyrics.h"
#include "voice.h"

#include <algorithm>
#include <cmath>

namespace ac::gen {

namespace {

std::uint32_t SeedOf(const Score& s, std::size_t i, std::uint32_t salt) {
    return static_cast<std::uint32_t>((s.plan.seed * 0x9E3779B1u) ^ (i * 2654435761u) ^ (salt * 40503u)) | 1u;
}

double Rms(const std::vector<float>& a) {
    double sum = 0;
    for (float v : a) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / std::max<std::size_t>(1, a.size()));
}

// Sidechain: the bus dips under every kick and swells back.
void Duck(Stereo& bus, const Score& score, int sr, double depth, double recover) {
    std::vector<float> gain(bus.size(), 1.0f);
    // The dip's shape is the same under every kick.
    const std::size_t n = static_cast<std::size_t>(recover * 4 * sr);
    std::vector<double> dip(n);
    for (std::size_t i = 0; i < n; ++i) dip[i] = std::exp(-static_cast<double>(i) / (recover * sr));
    for (const DrumHit& h : score.drums) {
        if (h.drum != Drum::Kick) continue;
        std::size_t b = static_cast<std::size_t>(h.t * sr);
        for (std::size_t i = 0; i < n && b + i < gain.size(); ++i) {
            float g = static_cast<float>(1.0 - depth * h.vel * dip[i]);
            gain[b + i] = std::min(gain[b + i], g);
        }
    }
    for (std::size_t i = 0; i < bus.size(); ++i) {
        bus.l[i] *= gain[i];
        bus.r[i] *= gain[i];
    }
}

std::size_t Frames(const Score& s, int sr) { return static_cast<std::size_t>(std::ceil(s.length * sr)); }

}  // namespace

Stereo RenderInstrumental(const Score& score, int sr) {
    const std::size_t frames = Frames(score, sr);
    const Kit kit = score.style.kit;
    Stereo drums(frames), bass(frames), music(frames), lead(frames);
    Memo memo;
    for (std::size_t i = 0; i < score.drums.size(); ++i)
        PlayDrum(drums, sr, score.drums[i], kit, SeedOf(score, i, 1), &memo);
    for (std::size_t i = 0; i < score.tones.size(); ++i) {
        const ToneNote& n = score.tones[i];
        Stereo& bus = n.part == Part::Bass                                           ? bass
                      : (n.part == Part::LeadOpponent || n.part == Part::LeadPlayer) ? lead
                                                                                     : music;
        PlayTone(bus, sr, n, kit, score.style, SeedOf(score, i, 2), &memo);
    }
    if (kit == Kit::Electro) {
        Duck(music, score, sr, 0.55, 0.11);
        Duck(bass, score, sr, 0.35, 0.08);
    } else if (kit == Kit::Breaks) {
        Duck(music, score, sr, 0.3, 0.12);
    }
    // A shared room: more on the chords and leads, a little on the drums.
    Stereo send(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        send.l[i] = music.l[i] * 0.35f + lead.l[i] * 0.35f + drums.l[i] * 0.08f;
        send.r[i] = music.r[i] * 0.35f + lead.r[i] * 0.35f + drums.r[i] * 0.08f;
    }
    Stereo mix(frames);
    const float leadGain = 1.1f;
    for (std::size_t i = 0; i < frames; ++i) {
        mix.l[i] = drums.l[i] + bass.l[i] + music.l[i] + lead.l[i] * leadGain;
        mix.r[i] = drums.r[i] + bass.r[i] + music.r[i] + lead.r[i] * leadGain;
    }
    Reverb room(sr, kit == Kit::Electro || kit == Kit::Breaks ? 0.75 : 0.55, 0.4);
    room.Process(send, mix, 1.0);
    // Air: a shelf lifts what lies above about 7 kHz by 4 dB; width: the
    // sides (left minus right) a third louder, so the panned parts and the
    // room open out while the centre (kick, bass, voice) stays put.
    const double air = DbGain(4.0) - 1.0;
    Svf shelfL, shelfR;
    shelfL.Set(7000, 0.7, sr);
    shelfR.Set(7000, 0.7, sr);
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = mix.l[i] + air * shelfL.High(mix.l[i]);
        const double r = mix.r[i] + air * shelfR.High(mix.r[i]);
        const double mid = 0.5 * (l + r), side = 0.5 * (l - r) * 1.35;
        mix.l[i] = static_cast<float>(mid + side);
        mix.r[i] = static_cast<float>(mid - side);
    }

    // A steady level against which the vocal is balanced; the mastering
    // (master.h) sets the loudness and the peaks of both clips together.
    double rms = std::sqrt((Rms(mix.l) * Rms(mix.l) + Rms(mix.r) * Rms(mix.r)) * 0.5);
    const float g = static_cast<float>(rms > 0 ? 0.16 / rms : 1.0);
    for (std::size_t i = 0; i < frames; ++i) {
        mix.l[i] *= g;
        mix.r[i] *= g;
    }
    // Fade the very end so the clip never stops on a click.
    const std::size_t fade = static_cast<std::size_t>(0.5 * sr);
    for (std::size_t i = 0; i < fade && i < frames; ++i) {
        float f = static_cast<float>(i) / fade;
        mix.l[frames - 1 - i] *= f;
        mix.r[frames - 1 - i] *= f;
    }
    return mix;
}

std::vector<float> RenderMelodyStem(const Score& score, int sr) {
    const std::size_t frames = Frames(score, sr);
    std::vector<float> out(frames, 0.0f);
    if (score.plan.vocalClip) {
        const std::vector<std::string> words = SungSyllables(score);
        for (std::size_t i = 0; i < score.melody.size(); ++i) {
            const SungNote& n = score.melody[i];
            const VoiceStyle& v = n.side == Side::Opponent ? score.style.opponentVoice : score.playerVoice;
            SingNote(out, sr, n, words[i], v, SeedOf(score, i, 3));
        }
    } else {
        Stereo lead(frames);
        for (std::size_t i = 0; i < score.tones.size(); ++i) {
            const ToneNote& n = score.tones[i];
            if (n.part == Part::LeadOpponent || n.part == Part::LeadPlayer)
                PlayTone(lead, sr, n, score.style.kit, score.style, SeedOf(score, i, 2));
        }
        for (std::size_t i = 0; i < frames; ++i) out[i] = (lead.l[i] + lead.r[i]) * 0.5f;
    }
    return out;
}

std::vector<float> RenderVocals(const Score& score, int sr) {
    // Dry: the instrumental carries the room, and a dry voice keeps every
    // syllable's start sharp (a breath of silence before each note).
    std::vector<float> vox = RenderMelodyStem(score, sr);
    float peak = 0;
    for (float v : vox) peak = std::max(peak, std::fabs(v));
    const float g = peak > 0 ? 0.8f / peak : 1.0f;
    for (float& v : vox) v *= g;
    return vox;
}

}  // namespace ac::gen
