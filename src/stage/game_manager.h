#pragma once
// The stage set-up: shows the song's background, opponent and speaker, runs
// the count-in (four timed beats with images and sounds) and then starts
// both chart spawners, and swaps the opponent 117 s into song 2.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <memory>
#include <vector>

namespace ac {

class AudioClip;
class AudioSource;

class GameManager final : public BehaviourOf<GameManager> {
public:
    static inline Ref<GameManager> instance;  // the first one created

    Ref<GameObject> rd;  // standard count-in images of beats 2, 3, 4
    Ref<GameObject> s;
    Ref<GameObject> g;
    Ref<AudioSource> ok;                         // plays every count-in sound
    std::shared_ptr<AudioClip> _1, _2, _3, _go;  // standard sounds: _3, _2, _1, _go
    Ref<GameObject> listner;                     // the scene's audio listener object; not used
    std::vector<Ref<GameObject>> bgs;            // backgrounds 0..5
    std::vector<Ref<GameObject>> enemy;          // opponents 0..6
    std::vector<Ref<GameObject>> bf;             // element 0 shown for every song
    std::vector<Ref<GameObject>> speaker;        // 0 and 1
    Ref<GameObject> img_cls;                     // alternate count-in images of beats 2, 3, 4
    Ref<GameObject> img_strts;
    Ref<GameObject> img_nw;
    std::shared_ptr<AudioClip> aud_cls, aud_strts, aud_nw;  // alternate sounds of beats 2, 3, 4
    float timer = 0.0f;                                     // seconds left until the opponent change (117 for song 2)
    bool istimerworking = false;                            // from the match start until the change

    // Shows the stage objects of the stored song.
    void checkSong();
    // Hides opponent 1 and shows opponent 2.
    void changeOrvin();

    int song() const { return mysong; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    // The count-in, each routine started by the one before.
    Routine ready();
    Routine set();
    Routine go();
    Routine playit();
    Routine startNow();  // a test from the chart editor: no count-in
    bool Alternate() const;
    void PlayCount(const std::shared_ptr<AudioClip>& clip);

    int mysong = 0;
};

}  // namespace ac
