#pragma once
// Everything that differs from one song to the next, chosen by the song
// index (stored integer "play"). Each song-dependent behaviour takes its own
// column; indices outside 0..19 have no entry and every column falls back
// as its behaviour says.

#include <optional>
#include <string>
#include <string_view>

namespace ac {

inline constexpr int kSongCount = 20;
inline constexpr int kOpponentGroupCount = 7;

// The stored song index ("play", 0 when absent).
int StoredSongIndex();

constexpr bool IsCatalogueSong(int index) { return index >= 0 && index < kSongCount; }

// Opponent group 0..6 of a song 0..19, absent otherwise.
std::optional<int> OpponentGroup(int songIndex);

// The stage objects an opponent group shows: which element of each array is
// on (the others of the same array off); speaker -1 shows none.
struct GroupStage {
    int background;     // GameManager.bgs, 6 used
    int enemy;          // GameManager.enemy, 7 used
    int speaker;        // GameManager.speaker, 2 used; -1: none
    int leftHandler;    // LeftHandler.Lhandler, 7 used
    int leftBarColour;  // LeftBarColor.LeftBarColour
};
const GroupStage& StageOfGroup(int group);
inline constexpr int kBackgroundsUsed = 6;
inline constexpr int kEnemiesUsed = 7;
inline constexpr int kSpeakersUsed = 2;
inline constexpr int kLeftHandlersUsed = 7;

// What the opponent side's vocal source gets.
enum class VocalChoice {
    EmptyPath,  // load the empty path "" and mute
    SongClip,   // load the song's vocal clip and unmute
    MuteOnly,   // mute without loading
};

struct SongEntry {
    int group;
    std::string_view label;  // first line of the player's score line
    std::string instrumental;  // resource path of the instrumental clip
    std::string vocal;         // resource path of the vocal clip ("" when none)
    VocalChoice vocalChoice;
};
// The entry of a song 0..19, nullptr otherwise.
const SongEntry* SongOf(int songIndex);

// The count-in with its own images and sounds (songs 1, 2, 3) instead of the standard one.
bool UsesAlternateCountIn(int songIndex);

// The song whose opponent changes mid-song, and when (game seconds after the match start).
inline constexpr int kOpponentChangeSong = 2;
inline constexpr float kOpponentChangeDelay = 117.0f;

}  // namespace ac
