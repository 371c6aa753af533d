#include "hud/audio_offset_nudge.h"

#include "core/audio_offset.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace ac {

std::string AudioOffsetNudge::Describe(int ms) {
    return "Audio offset: " + std::string(ms > 0 ? "+" : "") + std::to_string(ms) + " ms";
}

void AudioOffsetNudge::OnStart() {
    AudioOffset::Load();
    if (OffsetObject) OffsetObject->SetActive(false);
}

void AudioOffsetNudge::OnUpdate() {
    const Input& keys = input();
    const int step = (keys.GetKeyDown(Key::RightBracket) ? 1 : 0) - (keys.GetKeyDown(Key::LeftBracket) ? 1 : 0);
    if (step != 0) {
        AudioOffset::Set(AudioOffset::Ms() + step);
        if (OffsetText) OffsetText->text = Describe(AudioOffset::Ms());
        if (OffsetObject) OffsetObject->SetActive(true);
        shownFor_ = 0.0f;
        return;
    }
    if (!OffsetObject || !OffsetObject->activeSelf()) return;
    // Real frame time: the display goes also while the match is paused.
    shownFor_ += time().unscaledDeltaTime();
    if (shownFor_ > ShowSeconds) OffsetObject->SetActive(false);
}

}  // namespace ac
