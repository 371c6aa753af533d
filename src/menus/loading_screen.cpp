#include "menus/loading_screen.h"

#include "menus/scene_changer.h"
#include "platform/engine/engine.h"

namespace ac {

// The handle is not kept: nothing here shows progress or waits.
void LoadingScreen::OnStart() { scenes().LoadSceneAsync(SceneChanger::NextSceneName); }

}  // namespace ac
