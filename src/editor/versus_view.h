#pragma once
// The versus view (V): the opponent's chart of the song in four lanes of its
// own beside the player's, on the same timeline, and the curve of how the
// versus bar would swing over the song if both sides hit every note with
// full accuracy (the game's own gain per hit, lanes/player_chart.h, and bar
// arithmetic, hud/versus_bar.h). G copies the opponent's phrase (the
// selection, else the measure at the cursor) to the player's side; Shift+G
// mirrored, Ctrl+G a beat later.

#include "core/chart.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ac {

class ChartEditor;
class GameObject;
class SaveLoadChartButton;
class LineRenderer;
class SpriteRenderer;

// The bar after each hit, in song time order: the opponent's hits push it
// up, the player's down, from 0.5.
struct BarPoint {
    double time;
    float position;
};
std::vector<BarPoint> BarSwing(const NoteList& opponent, const NoteList& player);

class VersusView final : public BehaviourOf<VersusView> {
public:
    Ref<ChartEditor> Editor;
    Ref<SaveLoadChartButton> SaveLoad;     // its chart name tells the side and difficulty
    Ref<GameObject> MarkerTemplate;        // as the editor's note markers
    std::array<float, 4> OpponentLaneX{};  // Left, Down, Up, Right
    Color OpponentColor{0.75f, 0.75f, 0.85f, 0.8f};
    Ref<LineRenderer> Curve;                      // the bar's swing, down the timeline
    float CurveX = 2.4f;                          // x of an even bar
    float CurveHalfWidth = 0.3f;                  // x distance of a bar fully one side's
    std::vector<Ref<GameObject>> HideWhileShown;  // what the opponent's lanes cover
    std::vector<Ref<GameObject>> ShowWhileShown;  // the lanes' guides and the curve
    int MaxCurvePoints = 600;

    bool shown() const { return shown_; }
    const std::optional<Chart>& opponent() const { return opponent_; }
    // Shows the view with the other side's chart of the tracks' song (the
    // opponent's, or the player's when the chart name says "-left"; the hard
    // one when it says "-hard"), or hides it.
    void Toggle();
    // Adds the opponent's notes of the phrase to the player's chart; the
    // number added.
    int CopyPhrase(bool mirrored, bool beatLater);
    const std::vector<BarPoint>& swing() const { return swing_; }

    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    struct Marker {
        Ref<GameObject> object;
        Ref<SpriteRenderer> sprite;
        Ref<LineRenderer> trail;
    };
    void Place();

    bool shown_ = false;
    bool editingLeft_ = false;  // the editor holds the opponent's chart, the view the player's
    std::optional<Chart> opponent_;
    std::vector<BarPoint> swing_;
    std::uint64_t swungAt_ = ~std::uint64_t{0};  // the editor's change count the swing was made at
    std::vector<Marker> pool_;
    std::size_t placed_ = 0;
};

}  // namespace ac
