#include "lanes/player_chart.h"

#include "core/audio_offset.h"
#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "lanes/falling_arrow.h"
#include "lanes/hit_pose_target.h"
#include "lanes/judging.h"
#include "lanes/receptor_flash.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/files/log.h"
#include "platform/audio/mixer.h"
#include "platform/render/gradient.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"

#include <algorithm>
#include <cmath>

namespace ac {

namespace {

constexpr float kBotPressPoint = 0.98f;  // progress at which the bot presses
constexpr double kHoldTickSeconds = 0.1;
// Moments this close count as one: the same hold measured through other
// frames differs by rounding only, far below this.
constexpr double kSameMoment = 1e-6;
// Progress below which an arrow is not yet due (a creation step may start an
// arrow a hair below 0, one fixed step at most).
constexpr float kNotYetSpawned = -0.01f;

// The order in which the lanes poll their named buttons, and the bot holds.
constexpr Direction kPollOrder[4] = {Direction::Right, Direction::Left, Direction::Down, Direction::Up};

// The letter schemes' keys by lane (Up, Down, Left, Right).
constexpr Key kWasdKeys[4] = {Key::W, Key::S, Key::A, Key::D};
constexpr Key kDfjkKeys[4] = {Key::J, Key::F, Key::D, Key::K};
constexpr Key kArrowKeys[4] = {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow};

enum class KeyQuery { WentDown, Held, WentUp };

// One lane's key of a control scheme: the lane's named button for Keys, the
// raw letter key for WASD and DFJK.
bool SchemeKey(const Input& in, ControlType scheme, const char* button, Direction lane, KeyQuery query) {
    if (scheme == ControlType::Keys) {
        switch (query) {
            case KeyQuery::WentDown: return in.GetButtonDown(button);
            case KeyQuery::Held: return in.GetButton(button);
            case KeyQuery::WentUp: return in.GetButtonUp(button);
        }
        return false;
    }
    const Key* keys = scheme == ControlType::WASD ? kWasdKeys : scheme == ControlType::DFJK ? kDfjkKeys : nullptr;
    if (!keys) return false;
    const Key key = keys[LaneIndex(lane)];
    switch (query) {
        case KeyQuery::WentDown: return in.GetKeyDown(key);
        case KeyQuery::Held: return in.GetKey(key);
        case KeyQuery::WentUp: return in.GetKeyUp(key);
    }
    return false;
}

// When that key went down (or up) this frame, by the device; NaN when it did
// not or the device gave no time.
double SchemeKeyTime(const Input& in, ControlType scheme, const char* button, Direction lane, KeyQuery query) {
    const bool down = query == KeyQuery::WentDown;
    if (scheme == ControlType::Keys) return down ? in.ButtonDownTime(button) : in.ButtonUpTime(button);
    const Key* keys = scheme == ControlType::WASD ? kWasdKeys : scheme == ControlType::DFJK ? kDfjkKeys : nullptr;
    if (!keys || query == KeyQuery::Held) return kNoEventTime;
    const Key key = keys[LaneIndex(lane)];
    return down ? in.KeyDownTime(key) : in.KeyUpTime(key);
}

bool ValidType(NoteType type) { return type == NoteType::Normal || type == NoteType::Trail; }

constexpr double kNoMoment = std::numeric_limits<double>::quiet_NaN();

// The game time of an input event's device time; NaN for an event without one.
double EventMoment(double deviceTime) { return std::isnan(deviceTime) ? kNoMoment : time().GameTimeAt(deviceTime); }

}  // namespace

// An arrow counts as gone once it has been removed, even before its object
// goes at the end of the frame: a removed arrow is never judged, held or
// released again.
template <class Side>
static bool Live(const Ref<typename Side::Arrow>& arrow) {
    return arrow && !arrow->removed();
}

template <class Side>
double PlayerChartT<Side>::SpawnLead() const {
    if (!(ScrollSpeed > 0.0f) || ScrollSpeed >= 1.0f || !(NotesSpeed > 0.0f)) return 0.0;
    return (1.0 / static_cast<double>(ScrollSpeed) - 1.0) / static_cast<double>(NotesSpeed);
}

template <class Side>
float PlayerChartT<Side>::Remap(float value, float start1, float stop1, float start2, float stop2) {
    return ac::Remap(value, start1, stop1, start2, stop2);
}

// The fields named Up and Down serve the opposite lanes. ArrowScales keeps
// the order 0 RightArrow, 1 UpArrow, 2 DownArrow, 3 LeftArrow.
template <class Side>
const std::array<typename PlayerChartT<Side>::LaneRow, 4> PlayerChartT<Side>::kLaneTable{{
    {Direction::Up, "Up", 90.0f, true, 2, &PlayerChartT::DownArrow, &PlayerChartT::DownArrowColor,
     &PlayerChartT::DownArrowParticle, &PlayerChartT::up, &PlayerChartT::PressUp, &PlayerChartT::holdUpKey,
     &PlayerChartT::releaseUpKey},
    {Direction::Down, "Down", -90.0f, true, 1, &PlayerChartT::UpArrow, &PlayerChartT::UpArrowColor,
     &PlayerChartT::UpArrowParticle, &PlayerChartT::down, &PlayerChartT::PressDown, &PlayerChartT::holdDownKey,
     &PlayerChartT::releaseDownKey},
    {Direction::Left, "Left", 180.0f, false, 3, &PlayerChartT::LeftArrow, &PlayerChartT::LeftArrowColor,
     &PlayerChartT::LeftArrowParticle, &PlayerChartT::left, &PlayerChartT::PressLeft, &PlayerChartT::holdLeftKey,
     &PlayerChartT::releaseLeftKey},
    {Direction::Right, "Right", 0.0f, false, 0, &PlayerChartT::RightArrow, &PlayerChartT::RightArrowColor,
     &PlayerChartT::RightArrowParticle, &PlayerChartT::right, &PlayerChartT::PressRight, &PlayerChartT::holdRightKey,
     &PlayerChartT::releaseRightKey},
}};

template <class Side>
Ref<GameObject>& PlayerChartT<Side>::Receptor(Direction dir) {
    return this->*LaneOf(dir).receptor;
}

template <class Side>
Ref<ParticleSystem>& PlayerChartT<Side>::Particle(Direction dir) {
    return this->*LaneOf(dir).particle;
}

template <class Side>
Ref<typename Side::Arrow>& PlayerChartT<Side>::HeldNote(Direction dir) {
    return this->*LaneOf(dir).heldNote;
}

// --- lifecycle --------------------------------------------------------------

template <class Side>
void PlayerChartT<Side>::OnCreate() {
    if (!instance) instance = Ref<Self>(&self());
}

template <class Side>
void PlayerChartT<Side>::OnStart() {
    DownScroll = store().GetInt("scrll") != 1;

    // The second player's key sets serve this side when a second player plays it.
    const ControlList& second = SharedSettings::Player2ControlType;
    if (ID == 1 && second && !second->empty()) Control = second;

    self().ColourParticles();

    for (const LaneRow& row : kLaneTable) {
        const Ref<GameObject>& receptor = this->*row.receptor;
        if (receptor) ArrowScales[row.scale] = receptor->transform().localScale();
    }

    // The opponent plays itself whatever the key sets, unless a second player
    // was chosen for the match.
    Bot = Side::kIsLeft && !SecondPlayer;

    if (DownScroll) {
        Transform& frame = this->transform();
        Vec3 scale = frame.localScale();
        scale.y = -scale.y;
        frame.SetLocalScale(scale);
        const Quat halfTurn = Quat::FromEuler(Vec3(0.0f, 180.0f, 0.0f));
        for (const LaneRow& row : kLaneTable) {
            const Ref<GameObject>& receptor = this->*row.receptor;
            if (!row.turnsInDownScroll || !receptor) continue;
            Transform& t = receptor->transform();
            t.SetLocalRotation(t.localRotation() * halfTurn);
        }
    }
}

template <class Side>
void PlayerChartT<Side>::OnUpdate() {
    // Arrows that passed unhit are gone: the list lets go of them every
    // frame, not only at the next press, so the engine can free them.
    SweepDestroyed(Arrows);
    if (!Bot) HoldCheck();

    const ControlList control = Control;  // a handler may not swap it under us
    if (control) {
        const Input& keys = input();
        for (ControlType entry : *control) {
            if (Bot) break;
            for (Direction lane : kPollOrder) {
                const LaneRow& row = LaneOf(lane);
                if (!SchemeKey(keys, entry, row.button, lane, KeyQuery::WentDown)) continue;
                pressAt_ = EventMoment(SchemeKeyTime(keys, entry, row.button, lane, KeyQuery::WentDown));
                (this->*row.press)();
                pressAt_ = kNoMoment;
            }
        }
    }
    for (Direction lane : kPollOrder) {
        double at = kNoEventTime;
        if (Bot || !OwnControl(lane, Query::WentDown, &at)) continue;
        pressAt_ = EventMoment(at);
        (this->*LaneOf(lane).press)();
        pressAt_ = kNoMoment;
    }

    if (Spawner && Spawner->Vox) {
        AudioSource& vox = *Spawner->Vox;
        vox.volume = Lerp(vox.volume, VoxVolume, std::min(1.0f, 50.0f * time().deltaTime()));
    }
}

template <class Side>
void PlayerChartT<Side>::OnFixedUpdate() {
    if (Bot) BotPlay();
}

// The player's lanes are held frame by frame (keys in the updates, touch
// buttons in the UI's): a live hold note that no call held in this frame was
// let go when it was last held. One that ended by itself ended when its tail
// passed. The count stays a frame behind: a press may come a frame after its
// moment (a scripted player's, which learns of an arrival once the frame it
// falls in has run), and the ticks after it must wait for it.
template <class Side>
void PlayerChartT<Side>::OnLateUpdate() {
    if (Bot) return;
    for (HoldSpan& span : holds_) {
        if (!span.heldNow && Live<Side>(span.note)) LetGo(span, span.heldThrough);
        span.heldNow = false;
        span.caughtNow = false;
    }
    CountHolds(countedFrame_);
    countedFrame_ = time().fixedTime();
}

// --- arrow creation ---------------------------------------------------------

template <class Side>
void PlayerChartT<Side>::CreateFallingArrow(Direction dir, NoteType type, float modifier) {
    if (!IsLane(dir) || !ValidType(type)) return;
    SpawnArrow(dir, type, modifier, 0.0f);
}

template <class Side>
void PlayerChartT<Side>::CreateFallingArrow(Direction dir, NoteType type, float modifier, double spawnedAt) {
    if (!IsLane(dir) || !ValidType(type)) return;
    // The creation step stands for the frame's last fixed step; the arrow
    // starts one step short of where that step puts it. Early in a frame
    // whose fixed steps lag the frame's time this may be a hair below 0.
    const Time& clock = time();
    const float step = NotesSpeed * clock.fixedDeltaTime();
    const float at = static_cast<float>((clock.fixedTime() - spawnedAt) * static_cast<double>(NotesSpeed));
    SpawnArrow(dir, type, modifier, at - step);
}

template <class Side>
Ref<typename Side::Arrow> PlayerChartT<Side>::SpawnArrow(Direction dir, NoteType type, float modifier,
                                                         float startProgress) {
    const Ref<GameObject>& receptor = Receptor(dir);
    const Ref<GameObject> templ = type == NoteType::Normal ? self().PlainTemplate(dir) : self().HoldTemplate(dir);
    if (!receptor || !SpawnPosition || !templ) {
        LogLine("Lanes \"" + this->name() + "\": no receptor, spawn marker or template for a note; note dropped");
        return {};
    }
    const Color tint = self().Tint(dir);
    const Vec3 receptorAt = receptor->transform().localPosition();
    const Vec2 start{receptorAt.x, SpawnPosition->transform().localPosition().y};
    const Vec2 end{receptorAt.x, receptorAt.y};

    const Ref<GameObject> clone = Instantiate(*templ, &this->gameObject());
    Ref<Arrow> arrow = clone->template GetBehaviour<Arrow>();
    if (!arrow) {
        LogLine("Lanes \"" + this->name() + "\": arrow template \"" + templ->name() + "\" has no arrow behaviour");
        Destroy(clone);
        return {};
    }
    if (type == NoteType::Normal) {
        Arrows.push_back(arrow);
    } else {
        SpawnArrow(dir, NoteType::Normal, 0.0f, startProgress);  // the head, placed and tinted first
        if (arrow->Trail) {
            Gradient solid;
            solid.SetKeys({{tint, 0.0f}, {tint, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
            arrow->Trail->colorGradient = solid;
        }
        arrow->TrailLenght = modifier;
        HoldNotes.push_back(arrow);
        ++stats_.holdNotes;
    }

    arrow->direction = dir;
    arrow->CurrentChart = Ref<Self>(&self());
    arrow->LocalStartPosition = start;
    arrow->ChartSpeed = NotesSpeed;
    arrow->ScrollSpeed = ScrollSpeed;
    arrow->LocalEndPosition = end;
    arrow->NormalizedPosition = startProgress;
    clone->transform().SetEulerAngles(this->transform().eulerAngles() + Vec3(0.0f, 0.0f, LaneOf(dir).angle));
    arrow->Advance();
    Ref<SpriteRenderer> sprite = clone->template GetBehaviour<SpriteRenderer>();
    if (!sprite) sprite = clone->template GetBehaviourInChildren<SpriteRenderer>(true);
    if (sprite) sprite->color = tint;

    ++stats_.arrows;
    return arrow;
}

// --- judging ----------------------------------------------------------------

template <class Side>
void PlayerChartT<Side>::PressCheck(Direction dir, bool /*isBot: has no effect*/) {
    Done = false;
    SweepDestroyed(Arrows);
    // A press is judged where the arrows were when it happened, not where
    // this frame finds them.
    judgedAt_ = PressMoment();
    if (IsLane(dir)) {
        // The press that hits a hold note's head also catches the hold note,
        // when the lanes took the key as held before they saw the press.
        const double at = JudgedMoment();
        lastPressAt_[LaneIndex(dir)] = at;
        for (HoldSpan& span : holds_) {
            if (span.lane == dir && span.caughtNow && at > span.from) span.from = at;
        }
    }
    // Past the hit nothing more is judged: a lane full of arrows behind it costs nothing.
    for (std::size_t i = 0; i < Arrows.size() && !Done; ++i) {
        const Ref<Arrow> arrow = Arrows[i];
        if (arrow->direction != dir) continue;
        const float at = ProgressAt(*arrow, judgedAt_);
        // An arrow that a slow note speed put on the lane early is not yet
        // where the chart's own pace would have it: judged as if not there.
        if (at < kNotYetSpawned) continue;
        CheckAccuracy(at, arrow, dir);
    }
    judgedAt_ = kNoMoment;
}

template <class Side>
double PlayerChartT<Side>::PressMoment() const {
    if (!std::isnan(pressAt_)) return pressAt_;
    // A touch button's handler runs while the UI hands out its pointer event.
    return EventMoment(input().handlingEventTime());
}

// Arrows stand where the frame's last fixed step put them; they move
// linearly, so their progress at any moment near it follows from their speed.
template <class Side>
float PlayerChartT<Side>::ProgressAt(const Arrow& arrow, double moment) const {
    if (std::isnan(moment)) return arrow.NormalizedPosition;
    const double back = (time().fixedTime() - moment) * static_cast<double>(arrow.ChartSpeed);
    return arrow.NormalizedPosition - static_cast<float>(back);
}

template <class Side>
double PlayerChartT<Side>::JudgedMoment() const {
    return std::isnan(judgedAt_) ? time().fixedTime() : judgedAt_;
}

template <class Side>
float PlayerChartT<Side>::CheckAccuracy(float value, const Ref<Arrow>& arrow, Direction dir) {
    VersusBar* bar = VersusBar::CurrentBar ? VersusBar::CurrentBar.get() : nullptr;
    // The ticks of the holds before this press come first, at their combo
    // (the bot's presses count them in BotPlay).
    if (!Bot) CountHolds(JudgedMoment());
    if (InHitWindow(value, InputLeaniency)) {
        arrow->Remove();
        Done = true;
        if (Ref<ParticleSystem>& fx = Particle(dir)) fx->Play();
        FlashReceptor(dir);
        const float accuracy = HitAccuracy(value);
        if (arrow->NormalizedPosition < 1.0f) RecordArrival(*arrow);  // hit before it arrived
        if (!Bot) RecordHit(*arrow);
        PlayFeedback(HitSound);
        VoxVolume = 1.0f;
        Side::Score::AddScore(ID, self(), 1, ScorePerNote, 0, accuracy);
        ReactCharacters(dir, true);
        if (bar) bar->SetBar(Bot ? accuracy * 0.25f * BarGainPerHit : accuracy * BarGainPerHit, ID);
        ++stats_.hits;
        return accuracy;
    }
    if (Bot) return 1.0f;  // the bot's misses cost nothing
    PlayFeedback(MissSound);
    VoxVolume = 0.0f;
    Side::Score::AddScore(ID, self(), 0, 0.0f, 1, 0.0f);
    if (bar) bar->SetBar(-BarLossPerMiss, ID);
    ReactCharacters(dir, false);
    return 0.0f;
}

template <class Side>
void PlayerChartT<Side>::HoldCheck() {
    SweepDestroyed(HoldNotes);
    for (const Ref<Arrow>& note : HoldNotes) {
        if (InHitWindow(note->NormalizedPosition, InputLeaniency)) HeldNote(note->direction) = note;
    }
    EaseReceptors(time().deltaTime());

    if (Bot) {
        for (Direction lane : kPollOrder) Holding(HeldNote(lane), lane);
        return;
    }
    // A lane held by a scheme's key and by the player's own control at once
    // holds once a frame, and is not let go while either still holds it.
    std::array<bool, 4> ownHeld{};
    std::array<bool, 4> schemeHeld{};
    for (Direction lane : kPollOrder) ownHeld[LaneIndex(lane)] = OwnControl(lane, Query::Held, nullptr);
    static const std::vector<ControlType> kNoSchemes;
    const ControlList control = Control;
    const std::vector<ControlType>& schemes = control ? *control : kNoSchemes;
    const Input& keys = input();
    for (ControlType entry : schemes) {
        for (Direction lane : kPollOrder) {
            const LaneRow& row = LaneOf(lane);
            if (SchemeKey(keys, entry, row.button, lane, KeyQuery::Held)) {
                (this->*row.hold)();
                schemeHeld[LaneIndex(lane)] = true;
            } else if (!ownHeld[LaneIndex(lane)] && SchemeKey(keys, entry, row.button, lane, KeyQuery::WentUp)) {
                pressAt_ = EventMoment(SchemeKeyTime(keys, entry, row.button, lane, KeyQuery::WentUp));
                (this->*row.release)();
                pressAt_ = kNoMoment;
            }
        }
    }
    for (Direction lane : kPollOrder) {
        const LaneRow& row = LaneOf(lane);
        double at = kNoEventTime;
        if (schemeHeld[LaneIndex(lane)]) continue;
        if (ownHeld[LaneIndex(lane)]) {
            (this->*row.hold)();
        } else if (OwnControl(lane, Query::WentUp, &at)) {
            pressAt_ = EventMoment(at);
            (this->*row.release)();
            pressAt_ = kNoMoment;
        }
    }
}

template <class Side>
bool PlayerChartT<Side>::OwnControl(Direction lane, Query query, double* at) const {
    if (!UseOwnControls || !IsLane(lane)) return false;
    const Input& in = input();
    const std::size_t slot = LaneIndex(lane);
    bool went = false;
    double time = kNoEventTime;
    const auto take = [&](bool yes, double when) {
        if (!yes) return;
        went = true;
        if (!std::isnan(when) && (std::isnan(time) || (query == Query::WentDown ? when < time : when > time))) {
            time = when;
        }
    };
    // A custom key that one of the side's schemes reads for this lane already counts once.
    const Key key = OwnControls.keys[slot];
    bool schemeKey = false;
    if (Control) {
        for (ControlType entry : *Control) {
            const Key* keys = entry == ControlType::WASD ? kWasdKeys : entry == ControlType::DFJK ? kDfjkKeys : nullptr;
            schemeKey =
                schemeKey || (keys && keys[slot] == key) || (entry == ControlType::Keys && key == kArrowKeys[slot]);
        }
    }
    if (key != Key::None && !schemeKey) {
        switch (query) {
            case Query::WentDown: take(in.GetKeyDown(key), in.KeyDownTime(key)); break;
            case Query::Held: take(in.GetKey(key), kNoEventTime); break;
            case Query::WentUp: take(in.GetKeyUp(key), in.KeyUpTime(key)); break;
        }
    }
    for (const auto* map : {&OwnControls.pad, &OwnControls.joy}) {
        for (int control : (*map)[slot]) {
            if (control == PlayerControls::kNone) continue;
            switch (query) {
                case Query::WentDown:
                    take(in.DeviceDown(OwnDevice, control), in.DeviceDownTime(OwnDevice, control));
                    break;
                case Query::Held: take(in.DeviceHeld(OwnDevice, control), kNoEventTime); break;
                case Query::WentUp: take(in.DeviceUp(OwnDevice, control), in.DeviceUpTime(OwnDevice, control)); break;
            }
        }
    }
    if (at) *at = time;
    return went;
}

template <class Side>
void PlayerChartT<Side>::Holding(const Ref<Arrow>& arrow, Direction dir) {
    if (!Live<Side>(arrow) || !IsLane(dir)) return;
    HoldSpan* span = OpenHold(dir);
    if (span && span->note != arrow) {
        // The lane moves on to a later hold note: the earlier one is held no longer.
        LetGo(*span, span->heldThrough);
        span = nullptr;
    }
    if (!span) {
        // Caught when both the lane was pressed and the note had reached the
        // window. A hold note seen late (made in a later frame than its
        // time) still counts from then on: see CountHolds.
        const double reached = arrow->MomentAt(HitWindowStart(InputLeaniency));
        HoldSpan fresh;
        fresh.lane = dir;
        fresh.note = arrow;
        fresh.from = std::max(reached, lastPressAt_[LaneIndex(dir)]);
        // Held again after a let-go without a new press: from now on.
        if (letGoNote_[LaneIndex(dir)] == arrow.get()) fresh.from = std::max(fresh.from, time().fixedTime());
        // A note that does not move never reached the window: held from now.
        if (!std::isfinite(reached)) fresh.from = std::max(fresh.from, time().fixedTime());
        if (!std::isfinite(fresh.from)) fresh.from = time().fixedTime();
        fresh.caughtNow = true;
        holds_.push_back(fresh);
        span = &holds_.back();
    }
    span->heldNow = true;
    span->heldThrough = time().fixedTime();
    arrow->TrailBeingConsumed = true;
}

template <class Side>
void PlayerChartT<Side>::LetGo(HoldSpan& span, double at) {
    span.releasedAt = std::min(span.releasedAt, std::max(span.from, at));
    letGoNote_[LaneIndex(span.lane)] = span.note.get();
}

template <class Side>
typename PlayerChartT<Side>::HoldSpan* PlayerChartT<Side>::OpenHold(Direction lane) {
    for (HoldSpan& span : holds_) {
        if (span.lane == lane && std::isinf(span.releasedAt) && Live<Side>(span.note)) return &span;
    }
    return nullptr;
}

// A held note ends when its tail passes the receptor, if it was not let go before.
template <class Side>
double PlayerChartT<Side>::HoldEnd(const HoldSpan& span) const {
    // A note destroyed since still has its fields until the scene goes.
    const Arrow* note = span.note.get();
    const double tail = note ? note->MomentAt(note->TrailLenght + 1.0f) : span.from;
    return std::min(span.releasedAt, tail);
}

template <class Side>
void PlayerChartT<Side>::CountHolds(double moment) {
    if (!(moment > holdsCountedTo_) || holds_.empty()) {
        holdsCountedTo_ = std::max(holdsCountedTo_, moment);
        return;
    }
    double& now = holdsCountedTo_;
    if (!std::isfinite(now)) now = moment;
    // A span caught before the count had got there (its note was seen in a
    // later frame or step than the moment it was caught) adds that time at
    // once, so that the spans' lengths, not the frames, make the ticks.
    for (HoldSpan& span : holds_) {
        if (span.counted) continue;
        span.counted = true;
        if (span.from < now) {
            HoldingFxCounter += std::max(0.0, std::min(now, HoldEnd(span)) - span.from);
            span.from = now;
        }
    }
    while (true) {
        std::erase_if(holds_, [&](const HoldSpan& span) { return HoldEnd(span) <= now; });
        int held = 0;
        double next = moment;
        for (const HoldSpan& span : holds_) {
            if (span.from <= now) {
                ++held;
            } else {
                next = std::min(next, span.from);
            }
            next = std::min(next, HoldEnd(span));
        }
        if (held > 0) {
            const double tickAt = now + (kHoldTickSeconds - HoldingFxCounter) / held;
            if (tickAt <= next + kSameMoment) {
                now = std::max(now, tickAt);
                HoldingFxCounter = 0.0;
                // Lanes held together take the ticks in turn, in poll order.
                for (std::size_t k = 1; k <= 4; ++k) {
                    const Direction lane = kPollOrder[(lastTickLane_ + k) % 4];
                    const bool holding = std::any_of(holds_.begin(), holds_.end(), [&](const HoldSpan& span) {
                        return span.lane == lane && span.from <= now && HoldEnd(span) + kSameMoment >= now;
                    });
                    if (!holding) continue;
                    lastTickLane_ = (lastTickLane_ + k) % 4;
                    HoldTick(lane);
                    break;
                }
                continue;
            }
        }
        if (next > now) {
            HoldingFxCounter += held * (next - now);
            now = next;
        }
        if (now >= moment) break;
    }
}

template <class Side>
void PlayerChartT<Side>::HoldTick(Direction dir) {
    ReactCharacters(dir, true);
    if (Ref<ParticleSystem>& fx = Particle(dir)) fx->Play();
    FlashReceptor(dir);
    Side::Score::AddScore(ID, self(), 0, HoldingScore * 0.05f, 0, 0.0f);
    VoxVolume = 1.0f;
}

template <class Side>
void PlayerChartT<Side>::Release(const Ref<Arrow>& arrow) {
    if (!Live<Side>(arrow)) return;
    const double at = std::isnan(PressMoment()) ? time().fixedTime() : PressMoment();
    for (HoldSpan& span : holds_) {
        if (span.note == arrow) LetGo(span, at);
    }
    CountHolds(at);
    if (IsEarlyRelease(ProgressAt(*arrow, PressMoment()), arrow->TrailLenght, ReleaseCountsAsMissThreshold)) {
        Side::Score::AddScore(ID, self(), 0, 0.0f, 1, 0.0f);
        PlayFeedback(MissSound);
    }
    arrow->Remove();
}

template <class Side>
void PlayerChartT<Side>::ArrowMissed() {
    PlayFeedback(MissSound);
}

template <class Side>
void PlayerChartT<Side>::PlayFeedback(const std::shared_ptr<AudioClip>& clip) {
    if (Bot || !clip || !FeedbackSource) return;
    FeedbackSource->PlayOneShot(clip, FeedbackVolume);
}

template <class Side>
void PlayerChartT<Side>::BotPlay() {
    for (std::size_t i = 0; i < Arrows.size(); ++i) {
        const Ref<Arrow> arrow = Arrows[i];  // PressCheck's sweep may shift the list
        if (arrow->NormalizedPosition < kBotPressPoint) continue;
        // The press is made on this step, but it stands for the moment the
        // arrow reached the press point: the ticks before that come first.
        const double pressedAt = std::min(time().fixedTime(), arrow->MomentAt(kBotPressPoint));
        CountHolds(pressedAt);
        PressCheck(arrow->direction, false);
        if (IsLane(arrow->direction)) lastPressAt_[LaneIndex(arrow->direction)] = pressedAt;
    }
    HoldCheck();
    for (HoldSpan& span : holds_) span.caughtNow = false;
    // The lanes step before their arrows: the presses of the next step are
    // for arrows that reach the press point in this one.
    CountHolds(time().fixedTime() - time().fixedDeltaTime());
}

// One pass that keeps the order: erasing one by one would be quadratic in a
// lane full of arrows.
template <class Side>
void PlayerChartT<Side>::SweepDestroyed(std::vector<Ref<Arrow>>& list) {
    std::erase_if(list, [](const Ref<Arrow>& arrow) { return !Live<Side>(arrow); });
}

template <class Side>
void PlayerChartT<Side>::ReactCharacters(Direction dir, bool hit) {
    for (std::size_t i = 0; i < Characters.size(); ++i) {
        if (!self().CharacterReacts(i) || !Characters[i]) continue;
        Characters[i]->PlayHitAnimation(dir, hit);
    }
}

// --- receptors ----------------------------------------------------------------

template <class Side>
void PlayerChartT<Side>::ShrinkReceptor(Direction dir) {
    if (Ref<GameObject>& receptor = Receptor(dir)) {
        receptor->transform().SetLocalScale(ArrowScales[LaneOf(dir).scale] * ArrowShrinkOnPress);
    }
}

// A receptor without a flash (a scene that gives it none) stays as it is.
template <class Side>
void PlayerChartT<Side>::FlashReceptor(Direction dir) {
    if (Ref<GameObject>& receptor = Receptor(dir)) {
        if (Ref<ReceptorFlash> flash = receptor->template GetBehaviour<ReceptorFlash>()) flash->Flash();
    }
}

template <class Side>
void PlayerChartT<Side>::EaseReceptors(float dt) {
    const float k = std::min(1.0f, 40.0f * dt);
    for (const LaneRow& row : kLaneTable) {
        const Ref<GameObject>& receptor = this->*row.receptor;
        if (!receptor) continue;
        Transform& t = receptor->transform();
        const Vec3 s = t.localScale();
        t.SetLocalScale(s + (ArrowScales[row.scale] - s) * k);
    }
}

// --- button handlers ----------------------------------------------------------

template <class Side>
void PlayerChartT<Side>::PressLeft() {
    PressCheck(Direction::Left, false);
}
template <class Side>
void PlayerChartT<Side>::PressDown() {
    PressCheck(Direction::Down, false);
}
template <class Side>
void PlayerChartT<Side>::PressUp() {
    PressCheck(Direction::Up, false);
}
template <class Side>
void PlayerChartT<Side>::PressRight() {
    PressCheck(Direction::Right, false);
}

template <class Side>
void PlayerChartT<Side>::HoldButton(Direction dir) {
    Holding(HeldNote(dir), dir);
    ShrinkReceptor(dir);
}
template <class Side>
void PlayerChartT<Side>::holdLeftKey() {
    HoldButton(Direction::Left);
}
template <class Side>
void PlayerChartT<Side>::holdDownKey() {
    HoldButton(Direction::Down);
}
template <class Side>
void PlayerChartT<Side>::holdUpKey() {
    HoldButton(Direction::Up);
}
template <class Side>
void PlayerChartT<Side>::holdRightKey() {
    HoldButton(Direction::Right);
}

template <class Side>
void PlayerChartT<Side>::releaseLeftKey() {
    Release(left);
}
template <class Side>
void PlayerChartT<Side>::releaseDownKey() {
    Release(down);
}
template <class Side>
void PlayerChartT<Side>::releaseUpKey() {
    Release(up);
}
template <class Side>
void PlayerChartT<Side>::releaseRightKey() {
    Release(right);
}

// --- arrival timing ---------------------------------------------------------------

template <class Side>
void PlayerChartT<Side>::ArrowArrived(const Arrow& arrow) {
    if (time().inFixedStep()) RecordArrival(arrow);
}

// The moment the arrow's progress reaches 1, from its progress at the end of
// the last fixed step (linear within a step, and extrapolated for an arrow
// hit a little early), against where the instrumental track is then.
template <class Side>
void PlayerChartT<Side>::RecordArrival(const Arrow& arrow) {
    if (std::isnan(arrow.noteTime) || !(arrow.ChartSpeed > 0.0f)) return;
    const double arrival = time().fixedTime() +
                           static_cast<double>(1.0f - arrow.NormalizedPosition) / static_cast<double>(arrow.ChartSpeed);
    if (!std::isnan(arrow.enteredAt)) stats_.travelMs.push_back((arrival - arrow.enteredAt) * 1000.0);
    const double musicAt = MusicPositionAt(arrival);
    if (std::isnan(musicAt)) return;
    stats_.syncMs.push_back(std::fabs(musicAt - static_cast<double>(arrow.noteTime)) * 1000.0);
}

// A press without a time of its own counts from the fixed step its arrows
// stand at.
template <class Side>
void PlayerChartT<Side>::RecordHit(const Arrow& arrow) {
    if (std::isnan(arrow.noteTime)) return;
    const double musicAt = MusicPositionAt(std::isnan(judgedAt_) ? time().fixedTime() : judgedAt_);
    if (std::isnan(musicAt)) return;
    stats_.hitMs.push_back((musicAt - static_cast<double>(arrow.noteTime)) * 1000.0);
    stats_.hitNoteS.push_back(arrow.noteTime);
}

template <class Side>
double PlayerChartT<Side>::MusicPositionAt(double at) const {
    if (!Spawner || !Spawner->Instruments) return kNoMoment;
    const AudioSource& music = *Spawner->Instruments;
    if (!music.isPlaying() || music.time() <= 0.0f) return kNoMoment;  // not started yet: no position to compare
    // The music runs with game time: carry the position heard at this frame's
    // start over to the moment, less the player's offset.
    const double heard = music.heardTime() - AudioOffset::Seconds();
    return heard + (at - time().time());
}

template class PlayerChartT<LeftSide>;
template class PlayerChartT<RightSide>;

double LaneStats::meanHitMs() const {
    if (hitMs.empty()) return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    for (double ms : hitMs) sum += ms;
    return sum / static_cast<double>(hitMs.size());
}

double LaneStats::hitSpreadMs() const {
    const double mean = meanHitMs();
    if (std::isnan(mean)) return mean;
    double squares = 0.0;
    for (double ms : hitMs) squares += (ms - mean) * (ms - mean);
    return std::sqrt(squares / static_cast<double>(hitMs.size()));
}

// --- the two sides --------------------------------------------------------------

Color PlayerChart::Tint(Direction dir) const { return this->*LaneOf(dir).colour; }

bool PlayerChart::CharacterReacts(std::size_t i) const {
    return i < ActiveChar.size() && ActiveChar[i] && ActiveChar[i]->activeInHierarchy();
}

// Each emitter takes the colour of the lane it serves.
void PlayerChart::ColourParticles() {
    for (const LaneRow& row : kLaneTable) {
        if (Ref<ParticleSystem>& fx = this->*row.particle) fx->startColor = this->*row.colour;
    }
}

const std::array<PlayerChartRight::LaneTemplates, 4> PlayerChartRight::kTemplateTable{{
    {&PlayerChartRight::UpArrowTemplate, &PlayerChartRight::UpHoldNoteTemplate},
    {&PlayerChartRight::DownArrowTemplate, &PlayerChartRight::DownHoldNoteTemplate},
    {&PlayerChartRight::LeftArrowTemplate, &PlayerChartRight::LeftHoldNoteTemplate},
    {&PlayerChartRight::RightArrowTemplate, &PlayerChartRight::RightHoldNoteTemplate},
}};

Ref<GameObject> PlayerChartRight::PlainTemplate(Direction dir) const {
    return this->*kTemplateTable[LaneIndex(dir)].plain;
}

Ref<GameObject> PlayerChartRight::HoldTemplate(Direction dir) const {
    return this->*kTemplateTable[LaneIndex(dir)].hold;
}

void PlayerChartRight::ColourParticles() {
    if (RightArrowParticle) RightArrowParticle->startColor = RightArrowColor;
    if (UpArrowParticle) UpArrowParticle->startColor = DownArrowColor;
    if (DownArrowParticle) DownArrowParticle->startColor = UpArrowColor;
    if (LeftArrowParticle) LeftArrowParticle->startColor = LeftArrowColor;
}

}  // namespace ac
