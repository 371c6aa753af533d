#pragma once
// A song as the composer writes it: timing, harmony and every note of every
// part, in seconds from the start of the music. The renderer turns it into
// audio and the chart writer into charts, so both agree on every onset.

#include <cstdint>
#include <string>
#include <vector>

namespace ac::gen {

// Sides of the call and response.
enum class Side { Opponent = 0, Player = 1 };

enum class Kit { Soft, Chip, Electro, Folk, Rock, Breaks };

// How a singer (or, for the instrumental-only songs, a lead instrument) sounds.
struct VoiceStyle {
    int lowMidi = 57, highMidi = 72;               // the range melodies are written in
    double formantScale = 1.0;                     // > 1 for a smaller vocal tract
    double growl = 0.0;                            // subharmonic and drive
    double vibratoRate = 5.5, vibratoDepth = 0.3;  // Hz, semitones
    std::vector<std::string> syllables;            // consonant + vowel, e.g. "ba"
};

enum class LeadTimbre { Flute, Square, Reed, Whistle };

struct GroupStyle {
    int group = 0;
    Kit kit = Kit::Soft;
    bool minor = false;
    double swing = 0.0;  // delay of off-beat sixteenths, as a share of a sixteenth
    VoiceStyle opponentVoice;
    LeadTimbre opponentLead = LeadTimbre::Flute, playerLead = LeadTimbre::Square;
    std::vector<std::vector<int>> progressions;  // chord roots in semitones above the key (minor chords marked +100)
};

struct SongPlan {
    int index = 0;
    std::string folder;
    int group = 0;
    double bpm = 120;
    int key = 0;  // pitch class of the tonic, 0 = C
    double targetSeconds = 100;
    double difficulty = 0;  // 0 (first song) .. 1 (last)
    std::uint64_t seed = 1;
    bool vocalClip = true;  // melody in the vocal clip; otherwise played by leads in the instrumental
};

// One sung syllable (or lead note): the unit a chart note sits on.
struct SungNote {
    double onset = 0;   // seconds
    double length = 0;  // seconds of sound, release included
    int midi = 60;
    Side side = Side::Opponent;
    bool hold = false;  // sustained: written as a hold note of this length
    int phrase = 0;
    int degree = 0;  // scale step above the phrase's base, for the lane contour
    int lane = 0;    // chart lane from the left on screen: 0 Left, 1 Down, 2 Up, 3 Right
    std::string syllable;
    // The normal chart plays a subset of the sung notes (the hard one all of
    // them), in lanes of its own and with fewer holds.
    bool normal = false;
    bool normalHold = false;
    int normalLane = 0;
};

// A second note the hard chart adds to a sung note: the same onset in
// another lane, a chord of two arrows.
struct ChordNote {
    double onset = 0;
    Side side = Side::Opponent;
    int lane = 0;
};

struct Phrase {
    Side side = Side::Opponent;
    double start = 0, end = 0;  // seconds, the phrase's bars
    int section = 0;
};

enum class SectionKind { Intro, Verse, Chorus, Break, Outro };

struct Section {
    SectionKind kind = SectionKind::Verse;
    double start = 0, end = 0;
    int bar0 = 0, bars = 0;
    int transpose = 0;  // semitones above the song's key (a key change lifts the last choruses)
    int repeat = 0;     // sections of the same kind before this one: later ones vary
};

// The song forms: which sections follow the intro, and in what order.
enum class Form {
    VerseChorus,  // verse, chorus, break, verse, chorus, chorus, ...
    ChorusFirst,  // opens on the chorus
    DoubleVerse,  // two verses before each chorus, a breakdown between
    KeyChange,    // verse and chorus twice, a break, the last choruses a whole step up
};
inline constexpr int kFormCount = 4;

enum class Part { Bass, Pad, Arp, Stab, LeadOpponent, LeadPlayer };

struct ToneNote {
    double t = 0, dur = 0;  // seconds
    int midi = 60;
    float vel = 1.0f;
    Part part = Part::Pad;
};

enum class Drum { Kick, Snare, Clap, HatClosed, HatOpen, Crash, Ride, TomLow, TomHigh, Shaker, Rim };

struct DrumHit {
    double t = 0;
    Drum drum = Drum::Kick;
    float vel = 1.0f;
};

struct Score {
    SongPlan plan;
    GroupStyle style;
    VoiceStyle playerVoice;
    double spb = 0.5;   // seconds per beat
    double length = 0;  // seconds of audio in both clips
    Form form = Form::VerseChorus;
    std::vector<Section> sections;
    std::vector<Phrase> phrases;
    std::vector<SungNote> melody;
    std::vector<ChordNote> chords;  // in time order per side
    std::vector<ToneNote> tones;
    std::vector<DrumHit> drums;
};

}  // namespace ac::gen
