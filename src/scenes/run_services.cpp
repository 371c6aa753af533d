#include "scenes/run_services.h"

#include <cctype>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/pallas_ads.h"
#include "ads/pallas_ads_manager.h"
#include "core/content_paths.h"
#include "core/song_table.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/services/ad_service.h"
#include "scenes/song_scene_art.h"
#include "scenes/volume_display.h"
#include "settings/volume_control.h"

namespace ac {

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// What the ad panels show: posters of the game's own songs, each with its
// opponent.
std::vector<AdCreative> SongPosters() {
    std::vector<AdCreative> posters;
    for (int song = 0; song < kSongCount; ++song) {
        const int group = OpponentGroup(song).value_or(0);
        const std::string_view opponent =
            song_scene::art::kOpponents[static_cast<std::size_t>(StageOfGroup(group).enemy)];
        AdCreative c;
        c.title = Upper(content::SongFolder(song));
        c.line = "Clash with " + Upper(opponent) + "\nin free play";
        c.image = song_scene::art::Pose(opponent, "idle");
        posters.push_back(std::move(c));
    }
    return posters;
}

}  // namespace

void AddAdServices(Scene& scene) {
    auto ads = scene.CreateObject("PallasAds").AddBehaviour<PallasAds>();
    ads->isPallasEnabled = engine().ads().config().mode != AdMode::Off;
    GameObject& manager = scene.CreateObject("AdManager");
    manager.AddBehaviour<AdManager>();
    manager.AddBehaviour<PallasAdsManager>();
    engine().ads().SetCreatives(SongPosters());
}

void StartRunIn(Scene& first) {
    // As in a builder: the new behaviours' lifecycle calls wait until all
    // their fields are set (the wrapper reads its switch on creation).
    World& world = first.world();
    world.BeginBuild();
    // Only the first scene is loaded yet: what it holds is all there is.
    if (!FindBehaviour<PallasAds>(true)) AddAdServices(first);
    if (!FindBehaviour<VolumeControl>(true)) AddVolumeControl(first);
    world.EndBuild();
}

}  // namespace ac
