#pragma once
// The real "ChartEditor" scene on a SceneHarness, with short generated
// clips put into its tracks before the first frame, so that times, the
// cursor's last step and the waveform are known: a 2 s vocal clip and a 3 s
// instrumental at 8 kHz, 120 beats per minute and 4 steps per beat (a step is
// 0.125 s, the last step 16).

#include "editor/chart_editor.h"
#include "editor/editor_parameters.h"
#include "editor/music_selector.h"
#include "editor/save_load_chart_button.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "scenes/chart_editor_scene.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ac::test {

inline std::shared_ptr<AudioClip> ToneClip(const std::string& name, float seconds, float level) {
    constexpr int kRate = 8000;
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = level * std::sin(static_cast<float>(i) * 0.3f);
    return AudioClip::FromSamples(name, 1, kRate, std::move(samples));
}

// A test case's description as a test name: spaces and points become '_'.
inline std::string CaseName(std::string what) {
    for (char& ch : what)
        if (ch == ' ' || ch == '.') ch = '_';
    return what;
}

class EditorRig {
public:
    static constexpr float kVoxLength = 2.0f;
    static constexpr float kStep = 0.125f;

    explicit EditorRig(HarnessOptions options = WithGameScenes()) : h(std::move(options)) {
        h.Load(std::string(kChartEditorSceneName));
        editor = h.Find<ChartEditor>();
        parameters = h.Find<EditorParameters>();
        saveLoad = h.Find<SaveLoadChartButton>();
        selector = h.Find<MusicSelector>();
        vox = ToneClip("TestVox", kVoxLength, 0.5f);
        instrumental = ToneClip("TestInst", 3.0f, 0.2f);
        editor->VoxClips.insert(editor->VoxClips.begin(), vox);
        editor->InstrumentalClips.insert(editor->InstrumentalClips.begin(), instrumental);
        editor->VoxTrack->clip = vox;
        editor->InstrumentalTrack->clip = instrumental;
        h.Step();
    }

    static HarnessOptions WithGameScenes() {
        HarnessOptions o;
        o.registerGameScenes = true;
        return o;
    }

    AudioSource& voxTrack() { return *editor->VoxTrack; }
    AudioSource& instrumentalTrack() { return *editor->InstrumentalTrack; }
    const NoteList& notes() { return editor->CurrentChart->Notes; }
    std::string warning() { return saveLoad->WarningText->text; }
    InputField& field(const char* name) { return *FindObject(name)->GetBehaviour<InputField>(); }

    // Key down for `frames` frames, then up (one more frame).
    void Hold(Key key, int frames = 1) {
        h.Press(key);
        h.Step(frames);
        h.Release(key);
        h.Step();
    }
    // The cursor moved to step n from 0 by single presses of Down.
    void CursorTo(int n) {
        for (int i = 0; i < n; ++i) Hold(Key::DownArrow);
    }
    void Click(UIRectArea area) { h.Click(area.center()); }
    // `key` pressed while `modifier` is held (Control+Z).
    void Chord(Key modifier, Key key) {
        h.Press(modifier);
        h.Step();
        Hold(key);
        h.Release(modifier);
        h.Step();
    }
    // The chart replaced by one of `notes` on the rig's grid, view reset.
    void SetNotes(std::initializer_list<Note> notes) {
        editor->DeleteAndCreateNewChart(Chart{0.5f, 4.0f, NoteList(notes)});
        parameters->ResetChartPosition();
        h.Step();
    }

    SceneHarness h;
    Ref<ChartEditor> editor;
    Ref<EditorParameters> parameters;
    Ref<SaveLoadChartButton> saveLoad;
    Ref<MusicSelector> selector;
    std::shared_ptr<AudioClip> vox, instrumental;
};

}  // namespace ac::test
