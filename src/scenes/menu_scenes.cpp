// Builders of the menu scenes. Layout: 1280 x 720, origin bottom-left; the
// top-right corner (x > 1080, y > 640) stays free for the volume display.

#include "scenes/menu_scenes.h"

#include "core/game_config.h"
#include "menus/enable_images_on_start.h"
#include "menus/go_to_next_scene.h"
#include "menus/home_scene_manager.h"
#include "menus/loading_screen.h"
#include "menus/main_menu_manager.h"
#include "menus/scene_names.h"
#include "menus/splash_screen.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/ui_rect.h"
#include "scenes/menu_art.h"
#include "scenes/run_services.h"
#include "scenes/song_scene_art.h"
#include "scenes/volume_display.h"

namespace ac {

using namespace widgets;
using namespace menu_art;

namespace {

constexpr std::string_view kMenuBackdrop = "art/stage/bg3";

}  // namespace

void BuildSplashScene(Scene& scene) {
    // Behaviours that stay for the run sit on their own objects, away from
    // the pictures that go with the splash.
    scene.CreateObject("SplashScreen").AddBehaviour<SplashScreen>();
    AddAdServices(scene);

    GameObject& screen = UIObject(scene, "Splash", nullptr, {640.0f, 360.0f}, {1280.0f, 720.0f});
    screen.AddBehaviour<Canvas>();
    AddImage(screen, "", Color{0.05f, 0.04f, 0.1f, 1.0f});
    GameObject& logo = UIObject(scene, "Logo", &screen, {0.0f, 40.0f}, {900.0f, 360.0f});
    auto logoImage = AddImage(logo, kLogoArt);
    logoImage->SetEnabled(false);
    Label(scene, screen, "Tagline", "a rhythm battle in twenty songs", {0.0f, -200.0f}, {900.0f, 60.0f}, 30,
          FontStyle::Normal, kDim);
    auto images = screen.AddBehaviour<EnableImagesOnStart>();
    images->Images = {logoImage};
    AddVolumeControl(scene);
}

void BuildHomeScene(Scene& scene) {
    GameObject& screen = Screen(scene, "Home", kMenuBackdrop);
    auto home = screen.AddBehaviour<HomeSceneManager>();

    GameObject& homePanel = UIObject(scene, "HomePanel", &screen, {0.0f, 0.0f}, {1280.0f, 720.0f});
    homePanel.AddBehaviour<FocusPanel>();
    AddImage(UIObject(scene, "Logo", &homePanel, {0.0f, 130.0f}, {750.0f, 300.0f}), kLogoArt);
    LabelButton(scene, homePanel, "pressStart", "START", {0.0f, -110.0f}, [home] {
        if (home) home->pressStart();
    });
    LabelButton(scene, homePanel, "_exit", "EXIT", {0.0f, -210.0f}, [home] {
        if (home) home->_exit();
    });

    GameObject& exitPanel = Panel(scene, screen, "exitPanel", {0.0f, 0.0f}, {640.0f, 360.0f});
    Label(scene, exitPanel, "Question", "Leave Arrow Clash?", {0.0f, 80.0f}, {560.0f, 80.0f}, 40, FontStyle::Bold);
    LabelButton(scene, exitPanel, "QuitGame", "QUIT", {-150.0f, -70.0f},
                [home] {
                    if (home) home->QuitGame();
                },
                {260.0f, 80.0f});
    auto stay = LabelButton(scene, exitPanel, "_gohome", "STAY", {150.0f, -70.0f},
                            [home] {
                                if (home) home->_gohome();
                            },
                            {260.0f, 80.0f});
    exitPanel.GetBehaviour<FocusPanel>()->openingFocus = Ref<GameObject>(&stay->gameObject());

    home->HomePanel = Ref<GameObject>(&homePanel);
    home->exitPanel = Ref<GameObject>(&exitPanel);
    AddVolumeControl(scene);
}

void BuildMainMenuScene(Scene& scene) {
    GameObject& screen = Screen(scene, "MainMenu", kMenuBackdrop);
    auto menu = screen.AddBehaviour<MainMenuManager>();
    menu->linkGame = std::string(config::kStoreLink);

    GameObject& menuPanel = Panel(scene, screen, "MenuPanel", {0.0f, -20.0f}, {560.0f, 560.0f});
    Label(scene, menuPanel, "Title", "MAIN MENU", {0.0f, 210.0f}, {500.0f, 70.0f}, 44, FontStyle::Bold);
    LabelButton(scene, menuPanel, "pressStoryMode", "STORY MODE", {0.0f, 100.0f},
                [menu] {
                    if (menu) menu->pressStoryMode();
                },
                {360.0f, 80.0f});
    LabelButton(scene, menuPanel, "pressFreePlay", "FREE PLAY", {0.0f, 0.0f},
                [menu] {
                    if (menu) menu->pressFreePlay();
                },
                {360.0f, 80.0f});
    LabelButton(scene, menuPanel, "goToSetting", "SETTINGS", {0.0f, -100.0f},
                [menu] {
                    if (menu) menu->goToSetting();
                },
                {360.0f, 80.0f});
    LabelButton(scene, menuPanel, "backToHome", "BACK", {0.0f, -200.0f},
                [menu] {
                    if (menu) menu->backToHome();
                },
                {360.0f, 80.0f});

    GameObject& settings = Panel(scene, screen, "SettingsPanel", {0.0f, -20.0f}, {720.0f, 560.0f});
    Label(scene, settings, "Title", "SETTINGS", {0.0f, 210.0f}, {600.0f, 70.0f}, 44, FontStyle::Bold);
    Label(scene, settings, "ScrollLabel", "Arrows travel", {0.0f, 130.0f}, {600.0f, 50.0f}, 28);
    auto down = LabelButton(scene, settings, "setDownScroll", "DOWN SCROLL", {-170.0f, 50.0f},
                            [menu] {
                                if (menu) menu->setDownScroll();
                            },
                            {320.0f, 80.0f});
    auto up = LabelButton(scene, settings, "setUpScroll", "UP SCROLL", {170.0f, 50.0f},
                          [menu] {
                              if (menu) menu->setUpScroll();
                          },
                          {320.0f, 80.0f});
    GameObject& downOn = Label(scene, settings, "downscroll", "Down scroll is on", {0.0f, -30.0f}, {600.0f, 50.0f}, 26,
                               FontStyle::Normal, Color{0.55f, 0.95f, 0.6f, 1.0f});
    GameObject& upOn = Label(scene, settings, "upscroll", "Up scroll is on", {0.0f, -30.0f}, {600.0f, 50.0f}, 26,
                             FontStyle::Normal, Color{0.55f, 0.95f, 0.6f, 1.0f});
    LabelButton(scene, settings, "OpenControlSettings", "CONTROLS", {-170.0f, -130.0f},
                [menu] {
                    if (menu) menu->OpenControlSettings();
                },
                {320.0f, 80.0f});
    LabelButton(scene, settings, "backToMenu", "BACK", {170.0f, -130.0f},
                [menu] {
                    if (menu) menu->backToMenu();
                },
                {320.0f, 80.0f});

    // The offer is modal: a shade over the whole menu takes the clicks that
    // miss its board, so the menu's buttons that stick out from under it
    // cannot be pressed while it asks.
    GameObject& newVersion = UIObject(scene, "NewVersionPanel", &screen, {0.0f, 0.0f}, {1280.0f, 720.0f});
    AddImage(newVersion, "", Color{0.0f, 0.0f, 0.0f, 0.45f}, true);
    GameObject& offer = Panel(scene, newVersion, "Board", {0.0f, -20.0f}, {720.0f, 400.0f});
    Label(scene, offer, "Title", "A NEW VERSION IS OUT", {0.0f, 120.0f}, {640.0f, 70.0f}, 38, FontStyle::Bold);
    Label(scene, offer, "Body", "New songs and fixes are waiting in the store.", {0.0f, 40.0f}, {640.0f, 60.0f}, 24);
    LabelButton(scene, offer, "rate", "UPDATE", {-170.0f, -90.0f},
                [menu] {
                    if (menu) menu->rate();
                },
                {300.0f, 80.0f});
    LabelButton(scene, offer, "backToMenu", "LATER", {170.0f, -90.0f},
                [menu] {
                    if (menu) menu->backToMenu();
                },
                {300.0f, 80.0f});

    menu->MenuPanel = Ref<GameObject>(&menuPanel);
    menu->SettingsPanel = Ref<GameObject>(&settings);
    menu->NewVersionPanel = Ref<GameObject>(&newVersion);
    menu->upscroll = Ref<GameObject>(&upOn);
    menu->downscroll = Ref<GameObject>(&downOn);
    menu->UpButton = up;
    menu->DownButton = down;
    AddVolumeControl(scene);
}

void BuildTransitionScene(Scene& scene) {
    GameObject& screen = Screen(scene, "Transition", "art/stage/bg1");
    screen.AddBehaviour<GoToNextScene>();
    AddImage(UIObject(scene, "Logo", &screen, {0.0f, 80.0f}, {600.0f, 240.0f}), kLogoArt);
    Label(scene, screen, "Loading", "Get ready...", {0.0f, -120.0f}, {800.0f, 70.0f}, 40, FontStyle::Bold);
    Label(scene, screen, "Tip", "Hold the arrow key for as long as a trail runs.", {0.0f, -200.0f}, {900.0f, 50.0f}, 24,
          FontStyle::Normal, kDim);
    AddVolumeControl(scene);
}

void BuildLoadingScreenScene(Scene& scene) {
    GameObject& screen = UIObject(scene, "LoadingScreen", nullptr, {640.0f, 360.0f}, {1280.0f, 720.0f});
    screen.AddBehaviour<Canvas>();
    AddImage(screen, "", Color{0.05f, 0.04f, 0.1f, 1.0f});
    screen.AddBehaviour<LoadingScreen>();
    Label(scene, screen, "Loading", "Loading...", {0.0f, 0.0f}, {800.0f, 70.0f}, 40, FontStyle::Bold);
    AddVolumeControl(scene);
}

void RegisterMenuScenes(SceneManager& scenes) {
    scenes.Register(std::string(scene_names::kSplash), BuildSplashScene);
    scenes.Register(std::string(scene_names::kHome), BuildHomeScene);
    scenes.Register(std::string(scene_names::kMainMenu), BuildMainMenuScene);
    scenes.Register(std::string(scene_names::kTransition), BuildTransitionScene);
    scenes.Register(std::string(scene_names::kLoadingScreen), BuildLoadingScreenScene);
    scenes.Register(std::string(scene_names::kSongsList), BuildSongsListScene);
}

}  // namespace ac
