#pragma once
// The pieces the song scene builder puts together, in creation order: the
// stage camera, the stage, the audio sources, the lanes of both sides, the
// spawners and the count-in, then the HUD. Each builder returns what the
// later ones wire to. Scene values (positions, sizes, colours, speeds) live
// in these builders.

#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <array>
#include <vector>

namespace ac {

class AudioSource;
class Button;
class Camera;
class ChartSpawner;
class ChartSpawnerRight;
class ComboCounter;
class GameObject;
class HitPoseTarget;
class PlayerChart;
class PlayerChartRight;
class PlayerScore;
class PlayerScoreRight;
class ResultDetails;
class SongProgress;
class Scene;
class Text;
class VersusBar;

namespace song_scene {

// The final scroll direction the lanes will take from the stored "scrll";
// the lanes are laid out so that after their own mirroring the playfield
// always ends unmirrored (arrow and receptor images then point the right way).
bool StoredDownScroll();

// Whether this match is one of two players (free play's choice; an editor's
// test play is always played alone).
bool TwoPlayerMatch();

struct StageParts {
    Ref<GameObject> camera;
    std::vector<Ref<GameObject>> backgrounds;  // 6
    std::vector<Ref<GameObject>> opponents;    // 7
    std::vector<Ref<HitPoseTarget>> opponentCharacters;
    Ref<GameObject> player;
    Ref<HitPoseTarget> playerCharacter;
    std::vector<Ref<GameObject>> speakers;  // 2
};
StageParts BuildStage(Scene& scene);

struct AudioParts {
    Ref<AudioSource> music;
    Ref<AudioSource> voxLeft;
    Ref<AudioSource> voxRight;
    Ref<AudioSource> announcer;  // count-in sounds
    Ref<AudioSource> feedback;   // miss and hit sounds
};
AudioParts BuildAudio(Scene& scene);

struct LaneParts {
    Ref<PlayerChart> left;
    Ref<PlayerChartRight> right;
};
LaneParts BuildLanes(Scene& scene, const StageParts& stage);

struct HudParts {
    Ref<VersusBar> bar;
    Ref<PlayerScore> leftScore;
    Ref<PlayerScoreRight> rightScore;
    Ref<ComboCounter> combo;  // by the player's lanes
    Ref<GameObject> pauseButton;
    Ref<GameObject> enemyWinner;
    Ref<GameObject> playerWinner;
    Ref<GameObject> ratePanel;
    Ref<Button> rateButton;        // rate panel: bound to the left spawner's rate
    Ref<Button> backToGameButton;  // and backToGame
    Ref<GameObject> canvas;        // the HUD canvas
    Ref<Text> scoreWinner;
    Ref<Text> scoreLoser;
    std::vector<Ref<ResultDetails>> resultDetails;  // both panels'
    Ref<SongProgress> progress;                     // follows the music, wired with it
    // Count-in images: standard Ready, Set, Go; alternate Class, Starts, Now.
    Ref<GameObject> ready, set, go, cls, starts, now;
    std::vector<Ref<GameObject>> leftPlates;  // LeftHandler, one per opponent group
    Ref<GameObject> rightPlate;               // RightHandler
};
HudParts BuildHud(Scene& scene, const LaneParts& lanes);

// The body of a result panel's board (its title and buttons aside); the
// details need the left spawner, wired once it exists.
struct ResultTexts {
    Ref<Text> score;
    Ref<Text> timing;
    Ref<ResultDetails> details;
};
ResultTexts AddResultDetails(Scene& scene, GameObject& board, const Ref<PlayerScoreRight>& keeper,
                             const Ref<PlayerChartRight>& lanes);

// The pause menu over everything; binds the pause button and the spawner's
// PauseScript.
void BuildPauseMenu(Scene& scene, const AudioParts& audio, const LaneParts& lanes, const HudParts& hud,
                    const Ref<ChartSpawner>& spawner);

// The four touch lane buttons over the player's side, and the frame timing
// with its lag machine on G (on) and H (off).
// Returns the buttons' centres for the lanes Up, Down, Left, Right.
std::array<Vec2, 4> BuildTouchButtons(Scene& scene, const LaneParts& lanes);
void BuildFrameTiming(Scene& scene);

}  // namespace song_scene
}  // namespace ac
