#pragma once
// The match scene: the song's stage, both sides' lanes, score lines, versus
// bar and count-in, wired for the stored song index ("play").

#include <string_view>

namespace ac {

class Scene;

inline constexpr std::string_view kSongSceneName = "SongScene";

void BuildSongScene(Scene& scene);

}  // namespace ac
