// The song scene's pause menu: a dimmed screen with the game's panel and four
// entries (resume, restart, song list, quit), drawn over the HUD and the
// result panels. The entries answer to the keys and to touch; the on-screen
// pause button opens and closes it.

#include "core/content_paths.h"
#include "menus/pause_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/storage/resources.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"
#include "platform/ui/widgets.h"
#include "scenes/song_scene_art.h"
#include "scenes/song_scene_parts.h"

#include <array>
#include <string>

namespace ac::song_scene {

using namespace widgets;

namespace {

constexpr Color kEntryColor{0.96f, 0.96f, 1.0f, 1.0f};
constexpr Color kEntryHighlight{1.0f, 0.82f, 0.18f, 1.0f};

struct Entry {
    const char* handler;  // the entry's object is named after what it does
    const char* label;
    void (PauseUI::*action)();
};
constexpr std::array<Entry, 4> kEntries{{
    {"PauseOrUnpause", "RESUME", &PauseUI::PauseOrUnpause},
    {"restartGame", "RESTART", &PauseUI::restartGame},
    {"BackToMenu", "SONG LIST", &PauseUI::BackToMenu},
    {"QuitGame", "QUIT", &PauseUI::QuitGame},
}};

void BindToPause(Button& button, const Ref<PauseUI>& pause, void (PauseUI::*action)()) {
    button.onClick.Subscribe(*pause, [pause, action] {
        if (pause) (pause.get()->*action)();
    });
}

}  // namespace

void BuildPauseMenu(Scene& scene, const AudioParts& audio, const LaneParts& lanes, const HudParts& hud,
                    const Ref<ChartSpawner>& spawner) {
    GameObject& layer = scene.CreateObject("Pause", hud.canvas.get());
    layer.AddBehaviour<Canvas>()->sortingOrder = 20;

    GameObject& menu = UIObject(scene, "PauseMenu", &layer, {640.0f, 360.0f}, {1280.0f, 720.0f});
    AddImage(menu, "", Color{0.0f, 0.0f, 0.0f, 0.6f})->raycastTarget = true;
    GameObject& board = UIObject(scene, "Board", &menu, {0.0f, 0.0f}, {480.0f, 460.0f});
    AddImage(board, art::kPanel);
    GameObject& title = UIObject(scene, "Title", &board, {0.0f, 165.0f}, {440.0f, 80.0f});
    AddText(title, "PAUSED", 56, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);

    // The behaviour sits outside the panel: it must run while the panel is hidden.
    GameObject& object = scene.CreateObject("PauseUI", &layer);
    auto pause = object.AddBehaviour<PauseUI>();
    auto sounds = object.AddBehaviour<AudioSource>();
    sounds->group = AudioGroup::Effects;
    // The count-in words too: a word must not run on under the pause menu.
    pause->MusicAndVoxSources = {audio.music, audio.voxLeft, audio.voxRight, audio.announcer};
    pause->Players = lanes.left;
    pause->Playerss = lanes.right;
    pause->chartSpawneer = spawner;
    pause->PauseMenu = Ref<GameObject>(&menu);
    pause->DefaultColor = kEntryColor;
    pause->HighlightColor = kEntryHighlight;
    pause->Source = sounds;
    pause->Select = resources().LoadClip(content::kMenuSelect);
    pause->Back = resources().LoadClip(content::kMenuBack);
    // The resume count, on unless "ResumeCountdown" is stored as 0: one big
    // number over the frozen match.
    const Store& stored = store();
    pause->ResumeCountdown = !stored.HasKey("ResumeCountdown") || stored.GetInt("ResumeCountdown") != 0;
    GameObject& count = UIObject(scene, "ResumeCount", &layer, {640.0f, 380.0f}, {300.0f, 220.0f});
    pause->CountdownText = AddText(count, "", 150, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);
    count.SetActive(false);

    float y = 65.0f;
    for (const Entry& entry : kEntries) {
        GameObject& item = UIObject(scene, entry.handler, &board, {0.0f, y}, {380.0f, 60.0f});
        auto text = AddText(item, "", 36, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);
        text->text = entry.label;
        text->color = kEntryColor;
        text->raycastTarget = true;  // touch on the entry
        BindToPause(*item.AddBehaviour<Button>(), pause, entry.action);
        pause->Elements.push_back(text);
        y -= 70.0f;
    }
    menu.SetActive(false);

    if (hud.pauseButton) {
        if (Ref<Button> button = hud.pauseButton->GetBehaviour<Button>()) {
            BindToPause(*button, pause, &PauseUI::PauseOrUnpause);
        }
        // Over the menu's shade, so that a second tap on it resumes.
        hud.pauseButton->AddBehaviour<Canvas>()->sortingOrder = 21;
    }
    spawner->PauseScript = pause;
}

}  // namespace ac::song_scene
