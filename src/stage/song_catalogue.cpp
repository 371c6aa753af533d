#include "stage/song_catalogue.h"

#include "core/content_paths.h"
#include "platform/engine.h"
#include "platform/store.h"

#include <array>

namespace ac {
namespace {

constexpr std::array<std::string_view, kSongCount> kLabels{
    "Tessa | Warmup",      "Orvin | Chalkdust",  "Orvin | Homeroom",    "Orvin | Recess",
    "Zephra | Circuit",    "Zephra | Marble",    "Zephra | Nightglass", "Zephra | Orbit",
    "Zephra | Tidewater",  "Dorrin | Lantern",   "Dorrin | Gravel",     "Dorrin | Copperline",
    "Dorrin | Juniper",    "Quill | Hollow Road", "Quill | Brightwire", "Quill | Zenith-drive",
    "Velk | Pebble",       "Velk | Quartz",      "Velk | Lattice",      "Velk | Drizzle",
};

// By opponent group: background, enemy, speaker, left handler, left bar colour.
constexpr std::array<GroupStage, kOpponentGroupCount> kGroups{{
    {0, 0, -1, 0, 0},
    {1, 1, 1, 1, 1},
    {1, 2, 1, 2, 2},
    {2, 3, 0, 3, 3},
    {3, 4, 0, 4, 4},
    {4, 5, 0, 5, 5},
    {5, 6, 0, 6, 6},
}};

VocalChoice VocalChoiceOf(int song) {
    if (song == 0) return VocalChoice::EmptyPath;
    return content::HasVocalClip(song) ? VocalChoice::SongClip : VocalChoice::MuteOnly;
}

std::array<SongEntry, kSongCount> MakeSongs() {
    std::array<SongEntry, kSongCount> songs{};
    for (int i = 0; i < kSongCount; ++i) {
        const VocalChoice vocal = VocalChoiceOf(i);
        songs[static_cast<std::size_t>(i)] = SongEntry{
            content::OpponentGroup(i), kLabels[static_cast<std::size_t>(i)], content::InstrumentalPath(i),
            vocal == VocalChoice::SongClip ? content::VoicesPath(i) : std::string(), vocal};
    }
    return songs;
}

const std::array<SongEntry, kSongCount>& Songs() {
    static const std::array<SongEntry, kSongCount> songs = MakeSongs();
    return songs;
}

}  // namespace

int StoredSongIndex() { return store().GetInt("play"); }

std::optional<int> OpponentGroup(int songIndex) {
    if (!IsCatalogueSong(songIndex)) return std::nullopt;
    return Songs()[static_cast<std::size_t>(songIndex)].group;
}

const GroupStage& StageOfGroup(int group) {
    return kGroups[static_cast<std::size_t>(group < 0 || group >= kOpponentGroupCount ? 0 : group)];
}

const SongEntry* SongOf(int songIndex) {
    if (!IsCatalogueSong(songIndex)) return nullptr;
    return &Songs()[static_cast<std::size_t>(songIndex)];
}

bool UsesAlternateCountIn(int songIndex) { return songIndex >= 1 && songIndex <= 3; }

}  // namespace ac
