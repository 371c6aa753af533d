#include "core/audio_offset.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

namespace {
int Limited(int ms) { return std::clamp(ms, -kAudioOffsetLimitMs, kAudioOffsetLimitMs); }
}  // namespace

void AudioOffset::Load() { ms_ = Limited(store().GetInt(kAudioOffsetKey)); }

void AudioOffset::Set(int ms) {
    ms_ = Limited(ms);
    store().SetInt(kAudioOffsetKey, ms_);
}

}  // namespace ac
