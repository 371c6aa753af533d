#pragma once
// The lane controllers: one per side. A lane controller owns the side's four
// lanes (receptors, spawn marker, arrow templates, arrows in flight), turns
// the named buttons into presses, holds and releases, judges them, plays the
// bot side, and fades the side's vocal track towards VoxVolume.
//
// Lanes by Direction (Up 0, Down 1, Left 2, Right 3). The receptor, colour and
// particle fields named Up and Down serve the opposite lanes: lane Up uses
// DownArrow / DownArrowColor / DownArrowParticle and lane Down the Up ones.
// The lane table (kLaneTable) is the one place that says so.

#include "core/chart.h"
#include "core/control_type.h"
#include "core/player_controls.h"
#include "core/side.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace ac {

class AudioClip;
class AudioSource;
class ParticleSystem;
class HitPoseTarget;

// How far a hit of full accuracy moves the versus bar, and a miss.
inline constexpr float kBarGainPerHit = 0.05f;
inline constexpr float kBarLossPerMiss = 0.1f;

// What the side has done so far, for the run report.
struct LaneStats {
    std::int64_t arrows = 0;     // arrows created (hold notes and their heads count apart)
    std::int64_t holdNotes = 0;  // of which hold notes
    std::int64_t hits = 0;       // presses that hit an arrow
    // |instrumental position at an arrow's arrival at its receptor - note time|, ms
    std::vector<double> syncMs;
    // The player's hits: instrumental position at the press - note time, ms
    // (negative: early). The bot's hits are not counted.
    std::vector<double> hitMs;
    // The song time (s) of each of those hits' notes, in the same order.
    std::vector<float> hitNoteS;
    // Arrivals at the receptor: ms since the arrow was drawn at the spawn marker.
    std::vector<double> travelMs;

    // Mean of hitMs; NaN before the first hit.
    double meanHitMs() const;
    // Standard deviation of hitMs; NaN before the first hit.
    double hitSpreadMs() const;
};

template <class Side>
class PlayerChartT : public BehaviourOf<typename Side::Lanes> {
public:
    using Self = typename Side::Lanes;
    using Arrow = typename Side::Arrow;

    // One lane and the fields and handlers that serve it. kLaneTable has a
    // row per Direction, in Direction order; the lanes and the scene builder
    // both go through it, so a lane's receptor, emitter, held note and
    // handlers are named in one place.
    struct LaneRow {
        Direction lane;
        const char* button;      // the named button, also the lane's name in object names
        float angle;             // rotation of the lane's arrows about z, degrees
        bool turnsInDownScroll;  // set-up turns the receptor half round about its y axis
        std::size_t scale;       // the receptor's rest scale in ArrowScales
        Ref<GameObject> PlayerChartT::*receptor;
        Color PlayerChartT::*colour;  // on the left side: tint of new arrows and emitter colour
        Ref<ParticleSystem> PlayerChartT::*particle;
        Ref<Arrow> PlayerChartT::*heldNote;  // private field: for the lanes' own use
        void (PlayerChartT::*press)();
        void (PlayerChartT::*hold)();
        void (PlayerChartT::*release)();
    };
    static const std::array<LaneRow, 4> kLaneTable;
    // A value outside the four lanes gets Right's row.
    static const LaneRow& LaneOf(Direction dir) { return kLaneTable[LaneIndex(IsLane(dir) ? dir : Direction::Right)]; }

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
    std::vector<Ref<HitPoseTarget>> Characters;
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
    float BarGainPerHit = kBarGainPerHit;
    float BarLossPerMiss = kBarLossPerMiss;
    float VoxVolume = 1.0f;  // target of the vocal fade
    // The player's own controls, read besides Control's schemes when
    // UseOwnControls: the custom keys and the lanes on controllers and
    // joysticks, on every device (OwnDevice -1) or on device OwnDevice only.
    bool UseOwnControls = false;
    PlayerControls OwnControls;
    int OwnDevice = -1;
    // The left side is played by a second player (2 PLAYERS) instead of
    // playing itself; the right side ignores it.
    bool SecondPlayer = false;
    // Draws the arrows' travel this many times faster (the note speed); when
    // they are due and how they are judged stay as they are. A speed below 1
    // has the spawner hand over notes early (SpawnLead).
    float ScrollSpeed = 1.0f;
    // What a player (never the bot) hears of their own play, through
    // FeedbackSource: MissSound on every miss (a press that misses, an arrow
    // given up, an early release), HitSound on every hit; an absent clip is
    // silence.
    Ref<AudioSource> FeedbackSource;
    std::shared_ptr<AudioClip> MissSound;
    std::shared_ptr<AudioClip> HitSound;
    float FeedbackVolume = 0.5f;
    // An arrow of this side was given up (called from the arrow's own step).
    void ArrowMissed();

    // Seconds before a note's time that its arrow must be made to be drawn
    // from the spawn marker: 0 at a note speed of 1 or more.
    double SpawnLead() const;

    // Called by the side's spawner when a note is due. A Trail note makes two
    // arrows: the hold note and its head (a plain arrow). A lane or type
    // outside the enumerations makes nothing.
    void CreateFallingArrow(Direction dir, NoteType type, float modifier);
    // The same for a note that was due at game time `spawnedAt` (at or before
    // now): the arrow starts with the progress it has made since then, so at
    // every fixed step its progress is (that step's time - spawnedAt) x speed.
    void CreateFallingArrow(Direction dir, NoteType type, float modifier, double spawnedAt);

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

    // The judge's Remap (lanes/judging.h), offered on the lanes as well.
    static float Remap(float value, float start1, float stop1, float start2, float stop2);

    const LaneStats& stats() const { return stats_; }
    // Called by an arrow in the step in which its progress reaches 1.
    void ArrowArrived(const Arrow& arrow);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

protected:
    // The lane's held-note field.
    Ref<Arrow>& HeldNote(Direction dir);

private:
    Self& self() { return static_cast<Self&>(*this); }
    Ref<GameObject>& Receptor(Direction dir);
    Ref<ParticleSystem>& Particle(Direction dir);
    // `startProgress`: the progress before the step made at creation.
    Ref<Arrow> SpawnArrow(Direction dir, NoteType type, float modifier, float startProgress);
    void ReactCharacters(Direction dir, bool hit);
    void ShrinkReceptor(Direction dir);
    void FlashReceptor(Direction dir);  // on a hit and a hold tick, with the sparks
    void EaseReceptors(float dt);
    void SweepDestroyed(std::vector<Ref<Arrow>>& list);
    void BotPlay();
    void HoldButton(Direction dir);
    void PlayFeedback(const std::shared_ptr<AudioClip>& clip);
    enum class Query { WentDown, Held, WentUp };
    // The player's own controls for the lane (see UseOwnControls); `at` gets
    // the device time of a press or release.
    bool OwnControl(Direction lane, Query query, double* at) const;
    void RecordArrival(const Arrow& arrow);
    void RecordHit(const Arrow& arrow);
    // Where the instrumental track is (or was) at game time `at`, from its
    // position in this frame; NaN while it is not playing.
    double MusicPositionAt(double at) const;
    // The game time of the press or release being judged (NaN: the arrows'
    // own progress is judged), and an arrow's progress at that moment.
    double PressMoment() const;
    float ProgressAt(const Arrow& arrow, double moment) const;
    // The moment being judged, or the fixed step the arrows stand at.
    double JudgedMoment() const;

    // Hold ticks come from the game time that lanes were held, not from
    // the frames that time was cut into: each hold is a span from the moment
    // it was caught (the later of the press and the hold note reaching the
    // hit window) to the moment it was let go or its tail passed the
    // receptor, and the shared tick timer runs through those spans at one
    // second per second per lane held. Ticks are scored in time order with
    // the side's hits and misses, so each sees the combo of its moment.
    struct HoldSpan {
        Direction lane = Direction::Right;
        Ref<Arrow> note;
        double from = 0.0;
        double releasedAt = std::numeric_limits<double>::infinity();
        double heldThrough = 0.0;  // the last frame or step that held it
        bool caughtNow = false;    // caught in this frame (or fixed step): a press of its lane may still come
        bool heldNow = false;      // held in this frame
        bool counted = false;      // the count has seen it
    };
    HoldSpan* OpenHold(Direction lane);
    void LetGo(HoldSpan& span, double at);
    double HoldEnd(const HoldSpan& span) const;
    // Runs the tick timer through the spans up to `moment`, scoring the
    // ticks that fall due on the way.
    void CountHolds(double moment);
    void HoldTick(Direction dir);

    Ref<Arrow> right;
    Ref<Arrow> left;
    Ref<Arrow> up;
    Ref<Arrow> down;
    std::array<Vec3, 4> ArrowScales{};        // rest scales: Right, Up, Down, Left receptors
    double HoldingFxCounter = 0.0;            // one hold-tick timer for all four lanes, seconds
    std::vector<HoldSpan> holds_;             // the spans not yet counted through
    std::array<const void*, 4> letGoNote_{};  // by lane: the hold note it last let go
    static constexpr double kLongAgo = -std::numeric_limits<double>::infinity();
    double holdsCountedTo_ = kLongAgo;
    double countedFrame_ = kLongAgo;  // the player's count runs to the previous frame's steps
    std::array<double, 4> lastPressAt_{kLongAgo, kLongAgo, kLongAgo, kLongAgo};  // by lane: its last press
    std::size_t lastTickLane_ = 3;                                // place in the poll order of the last tick's lane
    bool Done = false;                                            // the current press has hit its arrow
    double pressAt_ = std::numeric_limits<double>::quiet_NaN();   // set around key presses and releases
    double judgedAt_ = std::numeric_limits<double>::quiet_NaN();  // the moment of the press being judged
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

    // Each lane clones the templates of its own name; by Direction.
    struct LaneTemplates {
        Ref<GameObject> PlayerChartRight::*plain;
        Ref<GameObject> PlayerChartRight::*hold;
    };
    static const std::array<LaneTemplates, 4> kTemplateTable;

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
