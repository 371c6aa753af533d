#include "scenes/scenes.h"

#include "menus/scene_names.h"
#include "platform/core/scene.h"
#include "scenes/calibration_scene.h"
#include "scenes/chart_editor_scene.h"
#include "scenes/menu_scenes.h"
#include "scenes/settings_scene.h"
#include "scenes/song_scene.h"

namespace ac {

namespace {
// The game opens with the splash, which goes on to the home screen.
constexpr std::string_view kFirstScene = scene_names::kSplash;

constexpr std::string_view kSceneNames[] = {
    scene_names::kSplash,        scene_names::kHome,      scene_names::kMainMenu, scene_names::kTransition,
    scene_names::kLoadingScreen, scene_names::kSongsList, kSongSceneName,         kChartEditorSceneName,
    kSettingsSceneName,          kCalibrationSceneName,
};
}  // namespace

void RegisterScenes(SceneManager& scenes) {
    RegisterMenuScenes(scenes);
    scenes.Register(std::string(kSongSceneName), BuildSongScene);
    scenes.Register(std::string(kChartEditorSceneName), BuildChartEditorScene);
    scenes.Register(std::string(kSettingsSceneName), BuildSettingsScene);
    scenes.Register(std::string(kCalibrationSceneName), BuildCalibrationScene);
}

std::string_view FirstScene() { return kFirstScene; }
std::span<const std::string_view> SceneNames() { return kSceneNames; }

}  // namespace ac
