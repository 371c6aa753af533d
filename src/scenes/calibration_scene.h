#pragma once
// The audio offset's calibration screen (settings/audio_calibration.h). Its
// buttons are named after their handlers: UseOffset, Restart, and Back, which
// returns to the settings screen.

#include <string_view>

namespace ac {

class Scene;

inline constexpr std::string_view kCalibrationSceneName = "AudioCalibration";
// Where Back leads.
inline constexpr std::string_view kCalibrationReturnScene = "SettingsScene";

void BuildCalibrationScene(Scene& scene);

}  // namespace ac
