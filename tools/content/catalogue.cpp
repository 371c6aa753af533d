#include "catalogue.h"

#include "core/content_paths.h"
#include "core/song_table.h"

namespace ac::gen {

namespace {

// Chord roots in semitones above the key; +100 marks a minor chord.
constexpr int m = 100;

std::vector<GroupStyle> MakeStyles() {
    std::vector<GroupStyle> s(kOpponentGroupCount);

    // 0 Tessa: a warm-up in a practice room. Electric piano, round bass, brushed-soft kit.
    s[0].group = 0;
    s[0].kit = Kit::Soft;
    s[0].opponentVoice = {64, 77, 1.2, 0, 5.0, 0.25, {}};
    s[0].opponentLead = LeadTimbre::Flute;
    s[0].playerLead = LeadTimbre::Square;
    s[0].progressions = {{0, 7, 9 + m, 5}, {5, 0, 7, 7}, {0, 9 + m, 5, 7}};

    // 1 Orvin (the teacher): chiptune shuffle, pulse bass, noise drums.
    s[1].group = 1;
    s[1].kit = Kit::Chip;
    s[1].swing = 0.30;
    s[1].opponentVoice = {50, 64, 0.95, 0, 5.2, 0.25, {"la", "da", "do", "di", "ba", "dum"}};
    s[1].progressions = {{0, 5, 7, 0}, {0, 9 + m, 5, 7}, {5, 7, 4 + m, 9 + m}};

    // 2 Orvin at recess: the same palette, brighter and straighter.
    s[2] = s[1];
    s[2].group = 2;
    s[2].swing = 0.12;
    s[2].opponentVoice.lowMidi = 52;
    s[2].opponentVoice.highMidi = 66;
    s[2].opponentVoice.syllables = {"hey", "ya", "ho", "la", "ba"};
    s[2].progressions = {{0, 7, 9 + m, 5}, {5, 7, 0, 0}, {9 + m, 5, 0, 7}};

    // 3 Zephra: synth-wave electro, four on the floor, supersaw, sidechained.
    s[3].group = 3;
    s[3].kit = Kit::Electro;
    s[3].minor = true;
    s[3].opponentVoice = {64, 77, 1.22, 0, 6.0, 0.2, {"na", "ya", "ni", "no", "ne", "a"}};
    s[3].progressions = {{0 + m, 8, 3, 10}, {0 + m, 10, 8, 10}, {5 + m, 8, 0 + m, 7}};

    // 4 Dorrin: lantern-lit folk, plucked strings, shaker; the melody is played, not sung.
    s[4].group = 4;
    s[4].kit = Kit::Folk;
    s[4].swing = 0.22;
    s[4].opponentVoice = {57, 71, 1.0, 0, 5.0, 0.2, {}};
    s[4].opponentLead = LeadTimbre::Reed;
    s[4].playerLead = LeadTimbre::Whistle;
    s[4].progressions = {{0, 10, 5, 0}, {0, 5, 9 + m, 7}, {5, 0, 7, 0}};

    // 5 Quill: road rock, distorted power chords, driving eighths.
    s[5].group = 5;
    s[5].kit = Kit::Rock;
    s[5].minor = true;
    s[5].opponentVoice = {52, 66, 1.0, 0.05, 5.0, 0.35, {"ye", "ha", "wo", "he", "go", "yo"}};
    s[5].progressions = {{0 + m, 8, 10, 0 + m}, {0 + m, 3, 10, 8}, {5 + m, 0 + m, 10, 10}};

    // 6 Velk: dark, fast breakbeat, reese bass, glassy bells.
    s[6].group = 6;
    s[6].kit = Kit::Breaks;
    s[6].minor = true;
    s[6].opponentVoice = {45, 59, 0.86, 0.5, 4.5, 0.4, {"ga", "do", "mu", "ra", "go", "da"}};
    s[6].progressions = {{0 + m, 1, 0 + m, 10}, {0 + m, 8, 5 + m, 7}, {8, 10, 0 + m, 0 + m}};
    return s;
}

}  // namespace

const GroupStyle& StyleOfGroup(int group) {
    static const std::vector<GroupStyle> styles = MakeStyles();
    return styles.at(static_cast<std::size_t>(group));
}

const VoiceStyle& PlayerVoice() {
    static const VoiceStyle v{59, 72, 1.1, 0, 5.8, 0.22, {"bi", "bo", "ba", "be", "da", "dop"}};
    return v;
}

std::vector<SongPlan> SongCatalogue() {
    std::vector<SongPlan> songs;
    for (int i = 0; i < kSongCount; ++i) {
        const SongRow& row = kSongTable[static_cast<std::size_t>(i)];
        SongPlan s;
        s.index = i;
        s.folder = std::string(row.folder);
        s.group = row.group;
        s.bpm = row.bpm;
        s.key = row.key;
        s.targetSeconds = row.seconds;
        s.difficulty = static_cast<double>(i) / (kSongCount - 1);
        s.seed = 0xA11C1A5Full * static_cast<std::uint64_t>(i + 1) + 0x5EEDull;
        s.vocalClip = content::HasVocalClip(i);
        songs.push_back(s);
    }
    return songs;
}

}  // namespace ac::gen
