// The editor's playback aids: slower speeds at the same pitch, a tick at
// every note, a metronome at every beat, and a looped selection.

#include "editor_rig.h"

#include "editor/time_stretch.h"
#include "platform/audio/mixer.h"

#include <gmock/gmock.h>

namespace ac::test {
namespace {

using D = Direction;

// Sign changes per second of the first channel between `from` and `to`.
double CrossingsPerSecond(const AudioClip& clip, double from, double to) {
    // The samples are only read; the cast is there just to call data() on a const clip.
    const std::span<const float> s = const_cast<AudioClip&>(clip).data();
    const int ch = clip.channels();
    const auto a = static_cast<std::size_t>(from * clip.frequency()),
               b = static_cast<std::size_t>(to * clip.frequency());
    int crossings = 0;
    // Starting at a + 1 keeps i - 1 inside the window, and multiplying by ch picks the first
    // channel out of interleaved samples. A tone crosses zero twice per cycle, so 382 Hz gives
    // about 764 per second.
    for (std::size_t i = a + 1; i < b; ++i) crossings += (s[(i - 1) * ch] < 0.0f) != (s[i * ch] < 0.0f);
    return crossings / (to - from);
}

TEST(TimeStretch, SlowerClipsLastLongerAtTheSamePitch) {
    const std::shared_ptr<AudioClip> tone = ToneClip("Tone", 2.0f, 0.5f);  // 382 Hz
    // Full speed hands back the very same clip, while zero and speeds above one are refused with
    // null.
    EXPECT_EQ(StretchedClip(tone, 1.0f), tone);
    EXPECT_EQ(StretchedClip(tone, 0.0f), nullptr);
    EXPECT_EQ(StretchedClip(tone, 1.5f), nullptr);
    for (float speed : {0.75f, 0.5f, 0.25f}) {
        const std::shared_ptr<AudioClip> slow = StretchedClip(tone, speed);
        ASSERT_TRUE(slow);
        // 2 s becomes about 2.67, 4 and 8 s, so the window from 0.5 to 1.5 s below lies inside
        // every clip compared.
        EXPECT_NEAR(slow->length(), 2.0f / speed, 0.01f) << speed;
        EXPECT_EQ(slow->frequency(), tone->frequency());
        // The pitch of a resampled clip would follow the speed; within a few
        // percent, this one keeps it.
        EXPECT_NEAR(CrossingsPerSecond(*slow, 0.5, 1.5) / CrossingsPerSecond(*tone, 0.5, 1.5), 1.0, 0.01) << speed;
    }
}

TEST(EditorPlayback, HalfSpeedPlaysTheSongAtHalfItsTempoAndPausesOnTheSongsTime) {
    EditorRig rig;
    rig.Hold(Key::R);
    rig.Hold(Key::R);
    EXPECT_EQ(rig.editor->PlaybackSpeed, 0.5f);
    EXPECT_THAT(FindObject("Readout")->GetBehaviour<Text>()->text, ::testing::HasSubstr("50 % speed"));
    rig.Hold(Key::Space);
    rig.h.StepSeconds(1.0);
    EXPECT_NEAR(rig.voxTrack().clip->length(), 4.0f, 0.01f);  // the stretched clip
    EXPECT_NEAR(rig.voxTrack().time(), rig.instrumentalTrack().time(), 0.02f);
    // The timeline stays in song time, 2 s, although the clip now playing lasts 4 s. One second of
    // listening therefore moves the song on by about 0.5 s.
    EXPECT_FLOAT_EQ(rig.editor->TimelineLength(), EditorRig::kVoxLength);
    EXPECT_NEAR(rig.editor->GetSubdivision(), 0.5f, EditorRig::kStep);
    rig.Hold(Key::Space);
    // Pausing puts the original clips back and lands on a whole step: 0.5 s / 0.125 s is step 4,
    // for both tracks.
    EXPECT_EQ(rig.voxTrack().clip, rig.vox);
    EXPECT_EQ(rig.instrumentalTrack().clip, rig.instrumental);
    EXPECT_FALSE(rig.voxTrack().isPlaying());
    EXPECT_EQ(rig.editor->step(), 4);
    EXPECT_FLOAT_EQ(rig.voxTrack().time(), 0.5f);
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), 0.5f);
    rig.Hold(Key::R);
    rig.Hold(Key::R);
    EXPECT_EQ(rig.editor->PlaybackSpeed, 1.0f);
}

// Clicks begun on the click track while playing for `seconds`.
int ClicksWhilePlaying(EditorRig& rig, double seconds) {
    Ref<AudioSource> clicks = rig.editor->ClickTrack;
    int begun = 0;
    int before = 0;
    rig.Hold(Key::Space);
    for (int f = 0; f < static_cast<int>(seconds * rig.h.fps()); ++f) {
        rig.h.Step();
        const int now = clicks->oneShotsIn(VoiceState::Playing);
        // Only rises count; when a click ends, the level for the next rise just drops. Playing
        // counts of 0, 1, 1, 0, 1 give two clicks.
        if (now > before) begun += now - before;
        before = now;
    }
    rig.Hold(Key::Space);
    return begun;
}

TEST(EditorPlayback, TheAssistTicksEveryNoteAndTheMetronomeEveryBeat) {
    {
        EditorRig rig;
        rig.SetNotes({Note{0.25f, D::Left, NoteType::Normal, 0.0f}, Note{0.625f, D::Up, NoteType::Normal, 0.0f}});
        EXPECT_EQ(ClicksWhilePlaying(rig, 0.9), 0);
        // The first run left the cursor past both notes, so without going back to the start the
        // second would have nothing to tick.
        rig.Hold(Key::Home);
        rig.Hold(Key::T);
        EXPECT_EQ(ClicksWhilePlaying(rig, 0.9), 2);
    }
    EditorRig rig;
    rig.Hold(Key::B);
    // 120 beats per minute: beats at 0, 0.5 and 1 s.
    EXPECT_EQ(ClicksWhilePlaying(rig, 1.1), 3);
}

TEST(EditorPlayback, ALoopedSelectionPlaysOverAndOver) {
    EditorRig rig;
    rig.CursorTo(2);
    rig.h.Press(Key::LeftShift);
    // Shift has to be down a frame before the arrows, or they would move the cursor without
    // selecting.
    rig.h.Step();
    rig.Hold(Key::DownArrow);
    rig.Hold(Key::DownArrow);  // 0.25 .. 0.5 s
    rig.h.Release(Key::LeftShift);
    rig.h.Step();
    rig.Hold(Key::J);
    ASSERT_TRUE(rig.editor->selection());
    rig.Hold(Key::Space);
    double latest = 0.0;
    // One second of frames covers the 0.25 s range several times.
    for (int f = 0; f < rig.h.fps(); ++f) {
        rig.h.Step();
        const double t = rig.voxTrack().time();
        EXPECT_GE(t, 0.25 - 0.02) << f;
        latest = std::max(latest, t);
    }
    // The limit is 0.5 + 0.0625 + 0.03, about 0.59 s; without the loop, a second of playback from
    // 0.25 s would reach 1.25 s.
    EXPECT_LE(latest, 0.5 + EditorRig::kStep / 2 + 0.03);
    EXPECT_TRUE(rig.voxTrack().isPlaying());
}

}  // namespace
}  // namespace ac::test
