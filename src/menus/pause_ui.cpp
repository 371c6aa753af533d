#include "menus/pause_ui.h"

#include "lanes/player_chart.h"
#include "menus/scene_changer.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"

#include <algorithm>
#include <cmath>

namespace ac {
namespace {

constexpr int kResume = 0, kRestart = 1, kSongList = 2, kQuit = 3;

}  // namespace

bool PauseUI::PanelShown() const { return PauseMenu && PauseMenu->activeSelf(); }

bool PauseUI::MenuShown() const { return PanelShown() || counting_; }

bool PauseUI::MatchOver() const { return chartSpawneer && chartSpawneer->isOver; }

void PauseUI::OnUpdate() {
    const Input& keys = input();
    // A test of the editor's chart goes back to the editor, paused, over or
    // playing.
    if (const TestPlayRequest* test = TestPlay::current(); test && keys.GetKeyDown(Key::Escape)) {
        BackToEditor(*test);
        return;
    }
    if (MatchOver()) {
        if (keys.MenuKeyDown(Key::Escape)) {
            Ref<GameObject> panel = chartSpawneer->NewVersionPanel;
            if (panel && panel->activeSelf()) {
                panel->SetActive(false);
            } else {
                BackToMenu();
            }
        }
        return;
    }
    // A player who switches away expects to come back to a paused match.
    if (keys.focusLost() && (!MenuShown() || counting_)) PauseOrUnpause();
    if (counting_) {
        if (keys.GetKeyDown(Key::Escape) || keys.GetKeyDown(Key::PadStart)) {
            PauseOrUnpause();
        } else {
            TickCountdown();
        }
        return;
    }
    if (t <= 1.0f) {
        // Real time: a pause in the first second (focus loss) must not hold
        // the keys locked for good.
        t += time().unscaledDeltaTime();
        return;
    }
    if (!MenuShown()) {
        // A pad's start button pauses; its B plays a lane.
        if (keys.GetKeyDown(Key::Escape) || keys.GetKeyDown(Key::PadStart)) PauseOrUnpause();
        return;
    }
    if (keys.MenuKeyDown(Key::DownArrow)) {
        Index += 1;
        Play(Select);
    } else if (keys.MenuKeyDown(Key::UpArrow)) {
        Index -= 1;
        Play(Select);
    }
    if (keys.MenuKeyDown(Key::Escape) || keys.GetKeyDown(Key::PadStart)) PauseOrUnpause();
    if (keys.MenuKeyDown(Key::Return)) RunEntry(Index);
    const int count = static_cast<int>(Elements.size());
    if (Index > count - 1) {
        Index = 0;
    } else if (Index < 0) {
        Index = count - 1;
    }
    for (const Ref<Text>& entry : Elements) {
        if (entry) entry->color = DefaultColor;
    }
    if (Index >= 0 && Index < count && Elements[static_cast<std::size_t>(Index)]) {
        Elements[static_cast<std::size_t>(Index)]->color = GetHighlight();
    }
}

void PauseUI::RunEntry(int entry) {
    switch (entry) {
        case kResume: PauseOrUnpause(); break;
        case kRestart: restartGame(); break;
        case kSongList: BackToMenu(); break;
        case kQuit: QuitGame(); break;
        default: break;
    }
}

void PauseUI::PauseOrUnpause() {
    if (counting_) {  // back to the menu, still paused
        StopCountdown();
        if (PauseMenu) PauseMenu->SetActive(true);
        Play(Select);
        return;
    }
    const bool resume = PanelShown();
    if (resume && ResumeCountdown) {
        StartCountdown();
        return;
    }
    Freeze(!resume);
    if (resume) {
        Play(Back);
    } else {
        ++pauses_;
        Play(Select);
    }
}

// A beat of the song: the left chart's beat spacing, kept to a count a
// player can follow. The three ticks fall on the song's own beat grid, so
// that its next beat after the resume comes one beat (or, when the "1" would
// hardly show, two) after the last tick: the music's pulse runs on from the
// count. The grid starts with the instrumental track.
void PauseUI::StartCountdown() {
    double beat = 0.5;
    if (chartSpawneer && chartSpawneer->chart) {
        const double spacing = static_cast<double>(chartSpawneer->chart->BPS * chartSpawneer->BeatsModifier);
        if (std::isfinite(spacing) && spacing > 0.0) beat = spacing;
    }
    while (beat < 0.3) beat *= 2.0;
    while (beat > 1.2) beat *= 0.5;
    beatSeconds_ = beat;
    double phase = 0.0;  // how far the music stands past its last beat
    if (chartSpawneer && chartSpawneer->Instruments) {
        const double at = static_cast<double>(chartSpawneer->Instruments->time());
        if (std::isfinite(at) && at > 0.0) phase = std::fmod(at, beat);
    }
    if (phase < 0.25 * beat) phase += beat;
    countLeft_ = 2.0 * beat + phase;
    countTotal_ = countLeft_;
    shownCount_ = 0;
    counting_ = true;
    if (PauseMenu) PauseMenu->SetActive(false);
    TickCountdown();
}

void PauseUI::StopCountdown() {
    counting_ = false;
    if (CountdownText) CountdownText->gameObject().SetActive(false);
}

void PauseUI::TickCountdown() {
    if (shownCount_ != 0) countLeft_ -= static_cast<double>(time().unscaledDeltaTime());
    if (countLeft_ <= 1e-9) {
        StopCountdown();
        Freeze(false);
        Play(Back);
        return;
    }
    // A tick at the start and one a beat later each: 3, 2, then 1 until the resume.
    const double elapsed = countTotal_ - countLeft_;
    const int count = std::max(1, 3 - static_cast<int>(std::floor(elapsed / beatSeconds_ + 1e-9)));
    if (count != shownCount_) {
        shownCount_ = count;
        Play(Select);  // a tick on each beat of the count
        if (CountdownText) {
            CountdownText->text = std::to_string(count);
            CountdownText->gameObject().SetActive(true);
        }
    }
}

void PauseUI::Freeze(bool frozen) {
    const bool resume = !frozen;
    if (Players) Players->SetEnabled(resume);
    if (Playerss) Playerss->SetEnabled(resume);
    if (PauseMenu) PauseMenu->SetActive(!resume);
    time().SetTimeScale(resume ? 1.0f : 0.0f);
    for (const Ref<AudioSource>& source : MusicAndVoxSources) {
        if (!source) continue;
        if (resume) {
            source->UnPause();
        } else {
            source->Pause();
        }
    }
}

void PauseUI::restartGame() {
    SceneChanger::LoadScene(scenes().currentSceneName());
    time().SetTimeScale(1.0f);
}

void PauseUI::BackToMenu() {
    time().SetTimeScale(1.0f);
    store().SetString("nextscene", "SongsList");
    scenes().LoadScene("TransitionScene");
}

void PauseUI::BackToEditor(const TestPlayRequest& test) {
    time().SetTimeScale(1.0f);
    store().SetInt("play", test.storedSong);
    const std::string editor = test.returnScene;
    TestPlay::End();
    scenes().LoadScene(editor);
}

void PauseUI::QuitGame() {
    engine().RequestQuit();
    time().SetTimeScale(1.0f);
}

// Blends each channel from DefaultColor to HighlightColor by |sin(10 s)|, which peaks about every
// 0.31 seconds. A channel running from 0.2 to 1.0 reads 0.6 at a pulse of 0.5.
Color PauseUI::GetHighlight() const {
    // Real time, so the selection keeps pulsing while the time scale is 0.
    const auto pulse = static_cast<float>(std::fabs(std::sin(10.0 * time().realtimeSinceStartup())));
    return {DefaultColor.r + (HighlightColor.r - DefaultColor.r) * pulse,
            DefaultColor.g + (HighlightColor.g - DefaultColor.g) * pulse,
            DefaultColor.b + (HighlightColor.b - DefaultColor.b) * pulse,
            DefaultColor.a + (HighlightColor.a - DefaultColor.a) * pulse};
}

void PauseUI::Play(const std::shared_ptr<AudioClip>& clip) {
    if (!Source) return;
    Source->clip = clip;
    Source->Play();
}

}  // namespace ac
