#pragma once

namespace ac {

// What a clip from a file is for, which bounds how long it may be and so
// what decoding it may cost (MaxSecondsOf in audio_clip.h): a song's music
// or voices at most 15 minutes, a one-shot sound (count-in, menu) at most
// 30 seconds.
enum class ClipKind { Music, Sound };

}  // namespace ac
