#pragma once
// The lane controllers: one per side. A lane controller owns the side's four
// lanes (receptors, spawn marker, arrow templates, arrows in flight), turns
// the named buttons into presses, holds and releases, judges them, plays the
// bot side, and fades the side's vocal track towards VoxVolume.
//
// Lanes by Direction (Up 0, Down 1, Left 2, Right 3). The receptor, colour and
// particle fields named Up and Down serve the opposite lanes: lane Up uses
// DownArrow / DownArrowColor / DownArrowParticle and lane Down the Up ones.

#include "core/chart.h"
#include "lanes/side.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "settings/main_ui_and_settings.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ac {

class ParticleSystem;
class CharacterSpriteData;

// What the side has done so far, for the run report.
struct LaneStats {
    std::int64_t arrows = 0;     // arrows created (hold notes and their heads count apart)
    std::int64_t holdNotes = 0;  // of which hold notes
    std::int64_t hits = 0;       // presses that hit an arrow
    // |instrumental position at an arrow's arrival at its receptor - note time|, ms
    std::vector<double> syncMs;
};

template <class Side>
class PlayerChartT : public BehaviourOf<typename Side::Lanes> {
public:
    using Self = typename Side::Lanes;
    using Arrow = typename Side::Arrow;

    static inline Ref<Self> instance;

    int ID = 0;
    ControlList Control = MakeControlList();
    bool Bot = false;
    float InputLeaniency = 0.1f;  // half-width of the hit window, in progress
    float NotesSpeed = 0.1f;      // progress per second of new arrows
    bool DownScroll = true;
    Ref<typename Side::Spawner> Spawner;
    std::vector<Ref<Arrow>> Arrows;     // plain arrows in flight, creation order
    std::vector<Ref<Arrow>> HoldNotes;  // hold notes in flight, creation order
    Ref<GameObject> SpawnPosition;      // only its local y is used
    Ref<GameObject> RightArrow;
    Ref<GameObject> UpArrow;    // receptor of lane Down
    Ref<GameObject> DownArrow;  // receptor of lane Up
    Ref<GameObject> LeftArrow;
    float ArrowShrinkOnPress = 0.9f;
    std::vector<Ref<CharacterSpriteData>> Characters;
    Color RightArrowColor{1.0f, 0.0f, 0.0f, 1.0f};
    Color UpArrowColor{0.0f, 1.0f, 0.0f, 1.0f};
    Color DownArrowColor{0.0f, 0.0f, 1.0f, 1.0f};
    Color LeftArrowColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    Ref<ParticleSystem> RightArrowParticle;
    Ref<ParticleSystem> UpArrowParticle;
    Ref<ParticleSystem> DownArrowParticle;
    Ref<ParticleSystem> LeftArrowParticle;
    Ref<ParticleSystem> RankTextSick;
    Ref<ParticleSystem> RankTextGood;
    Ref<ParticleSystem> RankTextBad;
    Ref<ParticleSystem> RankTextShizzle;
    float ScorePerNote = 10.0f;
    float HoldingScore = 3.5f;
    float ReleaseCountsAsMissThreshold = 0.5f;
    float BarGainPerHit = 0.05f;
    float BarLossPerMiss = 0.1f;
    float VoxVolume = 1.0f;  // target of the vocal fade

    // Called by the side's spawner when a note is due. A Trail note makes two
    // arrows: the hold note and its head (a plain arrow). A lane or type
    // outside the enumerations makes nothing.
    void CreateFallingArrow(Direction dir, NoteType type, float modifier);

    // Button handlers (touch buttons on the right side).
    void PressLeft();
    void PressDown();
    void PressUp();
    void PressRight();
    void holdLeftKey();
    void holdDownKey();
    void holdUpKey();
    void holdRightKey();
    void releaseLeftKey();
    void releaseDownKey();
    void releaseUpKey();
    void releaseRightKey();

    // Judging.
    void PressCheck(Direction dir, bool isBot);
    float CheckAccuracy(float value, const Ref<Arrow>& arrow, Direction dir);
    void HoldCheck();
    void Holding(const Ref<Arrow>& arrow, Direction dir);
    void Release(const Ref<Arrow>& arrow);

    static float Remap(float value, float start1, float stop1, float start2, float stop2);

    // Accuracy of a hit at progress p (0..1).
    static float HitAccuracy(float p);

    const LaneStats& stats() const { return stats_; }
    // Called by an arrow in the step in which its progress reaches 1.
    void ArrowArrived(const Arrow& arrow);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

protected:
    // The lane's held-note field.
    Ref<Arrow>& HeldNote(Direction dir);

private:
    Self& self() { return static_cast<Self&>(*this); }
    bool InWindow(float p) const;
    Ref<GameObject>& Receptor(Direction dir);
    Ref<ParticleSystem>& Particle(Direction dir);
    int ScaleIndex(Direction dir) const;
    Ref<Arrow> SpawnArrow(Direction dir, NoteType type, float modifier);
    void ReactCharacters(Direction dir, bool hit);
    void ShrinkReceptor(Direction dir);
    void EaseReceptors(float dt);
    void SweepDestroyed(std::vector<Ref<Arrow>>& list);
    void BotPlay();
    void HoldButton(Direction dir);
    void RecordArrival(const Arrow& arrow);

    Ref<Arrow> right;
    Ref<Arrow> left;
    Ref<Arrow> up;
    Ref<Arrow> down;
    std::array<Vec3, 4> ArrowScales{};  // rest scales: Right, Up, Down, Left receptors
    float HoldingFxCounter = 0.0f;      // one hold-tick timer for all four lanes
    bool Done = false;                  // the current press has hit its arrow
    LaneStats stats_;
};

// The opponent's lanes: one plain and one hold template for all lanes, arrows
// tinted with the lane's colour, characters gated by ActiveChar.
class PlayerChart final : public PlayerChartT<LeftSide> {
public:
    Ref<GameObject> ArrowTemplate;
    Ref<GameObject> HoldNoteTemplate;
    std::vector<Ref<GameObject>> ActiveChar;  // element i: does character i react

private:
    friend class PlayerChartT<LeftSide>;
    Ref<GameObject> PlainTemplate(Direction) const { return ArrowTemplate; }
    Ref<GameObject> HoldTemplate(Direction) const { return HoldNoteTemplate; }
    Color Tint(Direction dir) const;
    bool CharacterReacts(std::size_t i) const;
    void ColourParticles();
};

// The player's lanes: one template pair per lane, white arrows, every
// character reacts.
class PlayerChartRight final : public PlayerChartT<RightSide> {
public:
    Ref<GameObject> LeftArrowTemplate;
    Ref<GameObject> DownArrowTemplate;
    Ref<GameObject> UpArrowTemplate;
    Ref<GameObject> RightArrowTemplate;
    Ref<GameObject> LeftHoldNoteTemplate;
    Ref<GameObject> DownHoldNoteTemplate;
    Ref<GameObject> UpHoldNoteTemplate;
    Ref<GameObject> RightHoldNoteTemplate;

private:
    friend class PlayerChartT<RightSide>;
    Ref<GameObject> PlainTemplate(Direction dir) const;
    Ref<GameObject> HoldTemplate(Direction dir) const;
    Color Tint(Direction) const { return Color{1.0f, 1.0f, 1.0f, 1.0f}; }
    bool CharacterReacts(std::size_t) const { return true; }
    void ColourParticles();
};

extern template class PlayerChartT<LeftSide>;
extern template class PlayerChartT<RightSide>;

}  // namespace ac
