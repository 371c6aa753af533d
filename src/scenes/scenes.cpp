#include "scenes/scenes.h"

#include "platform/scene.h"
#include "scenes/calibration_scene.h"
#include "scenes/chart_editor_scene.h"
#include "scenes/settings_scene.h"
#include "scenes/song_scene.h"

namespace ac {

namespace {
// The scene the game opens with: straight into a match until the menus exist.
constexpr std::string_view kFirstScene = "SongScene";
}  // namespace

void RegisterScenes(SceneManager& scenes) {
  scenes.Register(std::string(kSongSceneName), BuildSongScene);
  scenes.Register(std::string(kChartEditorSceneName), BuildChartEditorScene);
  scenes.Register(std::string(kSettingsSceneName), BuildSettingsScene);
  scenes.Register(std::string(kCalibrationSceneName), BuildCalibrationScene);
}

std::string_view FirstScene() { return kFirstScene; }

}  // namespace ac
