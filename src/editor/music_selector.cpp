#include "editor/music_selector.h"

#include "editor/chart_editor.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/dropdown.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ac {
namespace {

void FillOptions(const Ref<Dropdown>& dropdown, const std::vector<std::shared_ptr<AudioClip>>& clips) {
    if (!dropdown) return;
    std::vector<std::string> labels;
    labels.reserve(clips.size());
    for (const auto& clip : clips) labels.push_back(clip ? clip->name() : std::string());
    dropdown->ClearOptions();
    dropdown->AddOptions(labels);
}

// The clip a dropdown has chosen, or nullptr when its value lies outside the list.
std::shared_ptr<AudioClip> Chosen(const Ref<Dropdown>& dropdown, const std::vector<std::shared_ptr<AudioClip>>& clips) {
    if (!dropdown) return nullptr;
    const int value = dropdown->value();
    if (value < 0 || static_cast<std::size_t>(value) >= clips.size()) return nullptr;
    return clips[static_cast<std::size_t>(value)];
}

void ShowHeld(const Ref<Dropdown>& dropdown, const std::vector<std::shared_ptr<AudioClip>>& clips,
              const Ref<AudioSource>& track) {
    if (!dropdown || !track) return;
    const auto held = std::find(clips.begin(), clips.end(), track->clip);
    if (held != clips.end()) dropdown->SetValueWithoutNotify(static_cast<int>(held - clips.begin()));
}

}  // namespace

void MusicSelector::OnStart() {
    if (!Editor) return;
    FillOptions(VoxDropDown, Editor->VoxClips);
    FillOptions(IntrumentalDropDown, Editor->InstrumentalClips);
    // The chooser shows the clips the tracks hold (the first ones, unless the
    // editor came back from a test with others).
    ShowHeld(VoxDropDown, Editor->VoxClips, Editor->VoxTrack);
    ShowHeld(IntrumentalDropDown, Editor->InstrumentalClips, Editor->InstrumentalTrack);
}

void MusicSelector::ChangeVoxClip() {
    if (!Editor || !Editor->VoxTrack) return;
    std::shared_ptr<AudioClip> clip = Chosen(VoxDropDown, Editor->VoxClips);
    if (!clip) return;
    Editor->VoxTrack->clip = std::move(clip);
    Editor->VoxTrack->SetTime(0.0f);
    if (Editor->InstrumentalTrack) Editor->InstrumentalTrack->SetTime(0.0f);
    Editor->CreateWaveform(Editor->WaveformSamples, Editor->VoxTrack, 0.0f, 1.0f);
}

void MusicSelector::ChangeInstrumentalClip() {
    if (!Editor || !Editor->InstrumentalTrack) return;
    std::shared_ptr<AudioClip> clip = Chosen(IntrumentalDropDown, Editor->InstrumentalClips);
    if (!clip) return;
    if (Editor->VoxTrack) Editor->InstrumentalTrack->SetTime(Editor->VoxTrack->time());
    Editor->InstrumentalTrack->clip = std::move(clip);
}

}  // namespace ac
