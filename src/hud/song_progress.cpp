/*
 * Turns the music's playback time into a bar width, a time label and the stored fraction, leaving
 * all three untouched while no clip is set.
 */
#include "hud/song_progress.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ac {

std::string MinutesSeconds(float seconds) {
    // NaN and infinity must be caught before the cast, which is undefined for them; 98.7 becomes
    // 98 and prints as 1:38.
    const long whole = std::isfinite(seconds) && seconds > 0.0f ? static_cast<long>(seconds) : 0L;
    char text[24];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

void SongProgress::OnUpdate() {
    if (!Music || !Music->clip) return;
    const float length = Music->clip->length();
    const float at = std::clamp(Music->time(), 0.0f, length);
    // A track that ended (or is paused at the end) may report its start again.
    if (!Music->isPlaying() && at == 0.0f && fraction_ > 0.0f) return;
    // A zero-length clip gives an empty bar instead of a division by zero.
    fraction_ = length > 0.0f ? at / length : 0.0f;
    if (Fill) Fill->SetWidth(FullWidth * fraction_);
    if (TimeText) TimeText->text = MinutesSeconds(at) + " / " + MinutesSeconds(length);
}

}  // namespace ac
