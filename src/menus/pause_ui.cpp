#include "menus/pause_ui.h"

#include "lanes/player_chart.h"
#include "menus/scene_changer.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"

#include <cmath>

namespace ac {
namespace {

constexpr int kResume = 0, kRestart = 1, kSongList = 2, kQuit = 3;

}  // namespace

bool PauseUI::MenuShown() const { return PauseMenu && PauseMenu->activeSelf(); }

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
        if (keys.GetKeyDown(Key::Escape)) {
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
    if (keys.focusLost() && !MenuShown()) PauseOrUnpause();
    if (t <= 1.0f) {
        // Real time: a pause in the first second (focus loss) must not hold
        // the keys locked for good.
        t += time().unscaledDeltaTime();
        return;
    }
    if (!MenuShown()) {
        if (keys.GetKeyDown(Key::Escape)) PauseOrUnpause();
        return;
    }
    if (keys.GetKeyDown(Key::DownArrow)) {
        Index += 1;
        Play(Select);
    } else if (keys.GetKeyDown(Key::UpArrow)) {
        Index -= 1;
        Play(Select);
    }
    if (keys.GetKeyDown(Key::Escape)) PauseOrUnpause();
    if (keys.GetKeyDown(Key::Return)) RunEntry(Index);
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
    const bool resume = MenuShown();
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
    if (resume) {
        Play(Back);
    } else {
        ++pauses_;
        Play(Select);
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
