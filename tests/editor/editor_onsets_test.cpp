// Suggestions from the song: onsets of the waveform's track and the sung
// syllables of a lyric sheet, shown as marks and filled into a selection.

#include "editor_rig.h"

#include "editor/onset_marks.h"
#include "editor/onsets.h"
#include "platform/render/sprite_renderer.h"

#include <gmock/gmock.h>

namespace ac::test {
namespace {

// Near silence with a decaying burst at each of `times`.
std::shared_ptr<AudioClip> Bursts(std::initializer_list<double> times, float seconds) {
    constexpr int kRate = 8000;
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate), 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.001f * std::sin(static_cast<float>(i) * 0.7f);
    for (double t : times) {
        const auto start = static_cast<std::size_t>(t * kRate);
        for (std::size_t i = 0; i < 800 && start + i < samples.size(); ++i)
            samples[start + i] +=
                0.8f * std::exp(-static_cast<float>(i) / 200.0f) * std::sin(static_cast<float>(i) * 0.9f);
    }
    return AudioClip::FromSamples("Bursts", 1, kRate, std::move(samples));
}

TEST(Onsets, FoundWhereSoundsBegin) {
    const std::shared_ptr<AudioClip> clip = Bursts({0.5, 1.0, 1.25, 1.7}, 2.0f);
    const std::vector<double> found = DetectOnsets(*clip);
    ASSERT_EQ(found.size(), 4u) << ::testing::PrintToString(found);
    const std::vector<double> expected{0.5, 1.0, 1.25, 1.7};
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 0.02) << i;
    // A steady tone has none after its start.
    EXPECT_LE(DetectOnsets(*ToneClip("Tone", 2.0f, 0.5f)).size(), 1u);
}

TEST(Onsets, SyllablesOfOneSideFromALyricSheet) {
    const std::string sheet = "4.6154 P C chalk\n4.9471 O C dust\nnot a line\n5.1923 P V in\n";
    EXPECT_EQ(SungSyllableTimes(sheet, 'P'), (std::vector<double>{4.6154, 5.1923}));
    EXPECT_EQ(SungSyllableTimes(sheet, 'O'), (std::vector<double>{4.9471}));
    EXPECT_TRUE(SungSyllableTimes("", 'P').empty());
}

TEST(OnsetMarks, MarksShowTheOnsetsAndFillTurnsTheSelectionIntoADraft) {
    EditorRig rig;
    rig.voxTrack().clip = Bursts({0.25, 0.5, 0.75, 1.0, 1.5}, 2.0f);
    rig.editor->CreateWaveform(rig.editor->WaveformSamples, rig.editor->VoxTrack, 0.0f, 1.0f);
    Ref<OnsetMarks> marks = rig.h.Find<OnsetMarks>();
    rig.Hold(Key::N);
    ASSERT_TRUE(marks->shown());
    EXPECT_EQ(marks->onsets().size(), 5u);
    int shown = 0;
    for (const auto& s : FindBehaviours<SpriteRenderer>()) shown += s->gameObject().name() == "OnsetMarkObj(Clone)";
    EXPECT_EQ(shown, 5);
    // The whole clip selected; the draft has a note on each onset's step,
    // the lanes in turn.
    rig.h.Press(Key::LeftShift);
    rig.h.Step();
    rig.Hold(Key::End);
    rig.h.Release(Key::LeftShift);
    rig.h.Step();
    rig.Hold(Key::F);
    using D = Direction;
    EXPECT_EQ(
        rig.notes().notes(),
        (std::vector<Note>{Note{0.25f, D::Left, NoteType::Normal, 0.0f}, Note{0.5f, D::Down, NoteType::Normal, 0.0f},
                           Note{0.75f, D::Up, NoteType::Normal, 0.0f}, Note{1.0f, D::Right, NoteType::Normal, 0.0f},
                           Note{1.5f, D::Left, NoteType::Normal, 0.0f}}));
    EXPECT_TRUE(rig.editor->Undo());
    EXPECT_EQ(rig.notes().Count(), 0);
}

}  // namespace
}  // namespace ac::test
