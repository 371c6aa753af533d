#pragma once
// The player's audio offset: how many milliseconds later than the picture
// their sound reaches them (speakers, a wireless headset, a slow screen the
// other way round). Stored under "AudioOffsetMs"; a match's arrows and its
// judging follow the music that much later. Positive: the sound comes late.

#include <string_view>

namespace ac {

inline constexpr std::string_view kAudioOffsetKey = "AudioOffsetMs";
// Offsets beyond this are not a device's delay but a mistake.
inline constexpr int kAudioOffsetLimitMs = 500;

class AudioOffset {
public:
    // Reads the stored value (absent: 0), limited to +-kAudioOffsetLimitMs.
    static void Load();
    // Sets and stores (not saved here) the offset, limited as above.
    static void Set(int ms);
    static int Ms() { return ms_; }
    static double Seconds() { return static_cast<double>(ms_) / 1000.0; }

private:
    static inline int ms_ = 0;
};

}  // namespace ac
