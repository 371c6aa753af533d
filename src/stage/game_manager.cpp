#include "stage/game_manager.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/render/animator.h"
#include "platform/core/scene.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"

namespace ac {
namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The group's element of one stage array on, the other used elements off.
void ShowOnly(const std::vector<Ref<GameObject>>& objects, int used, int shown) {
    for (int i = 0; i < used && static_cast<std::size_t>(i) < objects.size(); ++i) {
        SetShown(objects[static_cast<std::size_t>(i)], i == shown);
    }
}

}  // namespace

void GameManager::OnCreate() {
    if (!instance) instance = this;
    mysong = StoredSongIndex();
    checkSong();
}

void GameManager::checkSong() {
    const std::optional<int> group = OpponentGroup(StoredSongIndex());
    if (!group) return;
    const GroupStage& stage = StageOfGroup(*group);
    ShowOnly(bgs, kBackgroundsUsed, stage.background);
    ShowOnly(enemy, kEnemiesUsed, stage.enemy);
    if (!bf.empty()) SetShown(bf[0], true);
    ShowOnly(speaker, kSpeakersUsed, stage.speaker);
    if (StoredSongIndex() == kOpponentChangeSong) {
        timer = kOpponentChangeDelay;
        // The opponent who takes over mid-song is hidden until then: a
        // window decodes their poses ahead all the same.
        if (enemy.size() > 2 && enemy[2]) {
            if (Ref<Animator> poses = enemy[2]->GetBehaviour<Animator>()) {
                for (std::string& pose : poses->sprites()) gameObject().scene().WillShow(std::move(pose));
            }
        }
    }
}

void GameManager::changeOrvin() {
    if (enemy.size() > 1) SetShown(enemy[1], false);
    if (enemy.size() > 2) SetShown(enemy[2], true);
}

void GameManager::OnStart() {
    // A test from the chart editor has its own lead-in in the music, and no count-in.
    if (TestPlay::current()) {
        StartRoutine(startNow());
        return;
    }
    StartRoutine(ready());
}

void GameManager::OnUpdate() {
    if (!istimerworking) return;
    timer = timer - time().deltaTime();
    if (timer <= 0.0f && mysong == kOpponentChangeSong) {
        changeOrvin();
        istimerworking = false;
    }
}

bool GameManager::Alternate() const { return UsesAlternateCountIn(StoredSongIndex()); }

void GameManager::PlayCount(const std::shared_ptr<AudioClip>& clip) {
    if (ok && clip) ok->PlayOneShot(clip, 0.5f);
}

Routine GameManager::ready() {
    co_await Wait(2.0);
    if (!Alternate()) PlayCount(_3);
    co_await Wait(0.5);
    if (Alternate()) {
        SetShown(img_cls, true);
        PlayCount(aud_cls);
    } else {
        SetShown(rd, true);
        PlayCount(_2);
    }
    co_await Wait(0.5);
    StartRoutine(set());
}

Routine GameManager::set() {
    if (Alternate()) {
        SetShown(img_cls, false);
        SetShown(img_strts, true);
        PlayCount(aud_strts);
    } else {
        SetShown(rd, false);
        SetShown(s, true);
        PlayCount(_1);
    }
    co_await Wait(0.5);
    StartRoutine(go());
}

Routine GameManager::go() {
    if (Alternate()) {
        SetShown(img_strts, false);
        SetShown(img_nw, true);
        PlayCount(aud_nw);
    } else {
        SetShown(s, false);
        SetShown(g, true);
        PlayCount(_go);
    }
    co_await Wait(0.5);
    StartRoutine(playit());
}

// Once every behaviour of the scene has started (the spawners have their
// charts), without the count-in's waits.
Routine GameManager::startNow() {
    co_await Wait(0.0);
    if (ChartSpawnerRight::instance) ChartSpawnerRight::instance->playGame();
    if (ChartSpawner::instance) ChartSpawner::instance->playGame();
    istimerworking = true;
}

Routine GameManager::playit() {
    SetShown(g, false);
    SetShown(img_nw, false);
    co_await Wait(0.5);
    if (ChartSpawnerRight::instance) ChartSpawnerRight::instance->playGame();
    if (ChartSpawner::instance) ChartSpawner::instance->playGame();
    istimerworking = true;
}

}  // namespace ac
