#pragma once
// Every song the game ships, one row each, read by the game (stage, bars,
// score line, resource paths) and by the content generator alike. Adding a
// song is one row here; its index is its place in the table, and the stored
// keys "score<i>" and "unlocked_item<i+1>" (none for song 0, always open)
// follow from that index.
//
// Several choices go by opponent group rather than by song; the groups have
// their own table below.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ac {

// What the opponent side's vocal source gets.
enum class VocalChoice {
    EmptyPath,  // load the empty path "" and mute
    SongClip,   // load the song's vocal clip "<folder>/<folder>-Voices" and unmute
    MuteOnly,   // mute without loading: the melody is played inside the instrumental
};

enum class CountInStyle {
    Standard,   // "3, 2, 1, go" with the standard sounds
    Alternate,  // its own images and sounds
};

struct SongRow {
    std::string_view folder;  // folder and stem of the song's clips, case as shipped
    std::string_view label;   // first line of the player's score line
    int group;                // opponent group, a row of kGroupTable
    VocalChoice vocal;
    CountInStyle countIn;
    // What the content generator composes the song at.
    double bpm;
    int key;         // pitch class of the tonic, 0 = C
    double seconds;  // length it aims for
};

// Tempo rises through each group and, mostly, through the list.
inline constexpr auto kSongTable = [] {
    using enum VocalChoice;
    using enum CountInStyle;
    return std::to_array<SongRow>({
        // folder, label, group, vocal, count-in, bpm, key, seconds
        {"warmup", "Tessa | Warmup", 0, EmptyPath, Standard, 92, 0, 80},
        {"chalkdust", "Orvin | Chalkdust", 1, SongClip, Alternate, 104, 2, 92},
        {"homeroom", "Orvin | Homeroom", 1, SongClip, Alternate, 112, 7, 140},  // outlasts kOpponentChangeDelay
        {"recess", "Orvin | Recess", 2, SongClip, Alternate, 126, 5, 98},
        {"circuit", "Zephra | Circuit", 3, SongClip, Standard, 118, 9, 100},
        {"marble", "Zephra | Marble", 3, SongClip, Standard, 124, 4, 102},
        {"nightglass", "Zephra | Nightglass", 3, SongClip, Standard, 130, 1, 104},
        {"orbit", "Zephra | Orbit", 3, SongClip, Standard, 138, 5, 106},
        {"tidewater", "Zephra | Tidewater", 3, SongClip, Standard, 144, 2, 110},
        {"Lantern", "Dorrin | Lantern", 4, MuteOnly, Standard, 100, 7, 92},
        {"Gravel", "Dorrin | Gravel", 4, MuteOnly, Standard, 116, 4, 98},
        {"Copperline", "Dorrin | Copperline", 4, MuteOnly, Standard, 132, 9, 104},
        {"Juniper", "Dorrin | Juniper", 4, MuteOnly, Standard, 148, 2, 108},
        {"hollow-road", "Quill | Hollow Road", 5, SongClip, Standard, 148, 4, 110},
        {"brightwire", "Quill | Brightwire", 5, SongClip, Standard, 158, 9, 112},
        {"zenith-drive", "Quill | Zenith-drive", 5, SongClip, Standard, 166, 11, 116},
        {"pebble", "Velk | Pebble", 6, SongClip, Standard, 164, 7, 114},
        {"quartz", "Velk | Quartz", 6, SongClip, Standard, 172, 6, 118},
        {"lattice", "Velk | Lattice", 6, SongClip, Standard, 180, 0, 120},
        {"drizzle", "Velk | Drizzle", 6, SongClip, Standard, 190, 2, 124},
    });
}();

inline constexpr int kSongCount = static_cast<int>(kSongTable.size());

// The stage objects an opponent group shows: which element of each scene
// array is on (the others of the same array off); speaker -1 shows none.
struct GroupStage {
    int background;     // GameManager.bgs
    int enemy;          // GameManager.enemy
    int speaker;        // GameManager.speaker; -1: none
    int leftHandler;    // LeftHandler.Lhandler
    int leftBarColour;  // LeftBarColor.LeftBarColour
};

inline constexpr auto kGroupTable = std::to_array<GroupStage>({
    // background enemy speaker left-handler left-bar-colour
    {0, 0, -1, 0, 0},
    {1, 1, 1, 1, 1},
    {1, 2, 1, 2, 2},
    {2, 3, 0, 3, 3},
    {3, 4, 0, 4, 4},
    {4, 5, 0, 5, 5},
    {5, 6, 0, 6, 6},
});

inline constexpr int kOpponentGroupCount = static_cast<int>(kGroupTable.size());

// How many elements of each stage array the groups use.
inline constexpr int kBackgroundsUsed = 6;
inline constexpr int kEnemiesUsed = 7;
inline constexpr int kSpeakersUsed = 2;
inline constexpr int kLeftHandlersUsed = 7;

// The song whose opponent changes mid-song, and when (game seconds after the
// match start): enemy 1 makes way for enemy 2.
inline constexpr int kOpponentChangeSong = 2;
inline constexpr float kOpponentChangeDelay = 117.0f;

constexpr bool IsCatalogueSong(int index) { return index >= 0 && index < kSongCount; }

// The row of a song, nullptr outside the table.
constexpr const SongRow* SongOf(int index) {
    return IsCatalogueSong(index) ? &kSongTable[static_cast<std::size_t>(index)] : nullptr;
}

// Opponent group of a song, absent outside the table.
constexpr std::optional<int> OpponentGroup(int index) {
    if (const SongRow* song = SongOf(index)) return song->group;
    return std::nullopt;
}

// Out-of-range groups read as group 0.
constexpr const GroupStage& StageOfGroup(int group) {
    return kGroupTable[static_cast<std::size_t>(group < 0 || group >= kOpponentGroupCount ? 0 : group)];
}

// Songs outside the table count in the standard way.
constexpr bool UsesAlternateCountIn(int index) {
    const SongRow* song = SongOf(index);
    return song && song->countIn == CountInStyle::Alternate;
}

static_assert(
    [] {
        for (const SongRow& song : kSongTable) {
            if (song.group < 0 || song.group >= kOpponentGroupCount) return false;
        }
        return true;
    }(),
    "every song's opponent group has a row in kGroupTable");

}  // namespace ac
