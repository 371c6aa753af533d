// The free-play song list: two columns of thirty items in a scroll view,
// between an opaque header and footer that cover what scrolls past them.

#include <cctype>

#include "core/content_paths.h"
#include "core/game_config.h"
#include "menus/difficulty_choice.h"
#include "menus/songs_list_manager.h"
#include "menus/to_pass_value.h"
#include "platform/core/scene.h"
#include "platform/ui/scroll_view.h"
#include "scenes/menu_scenes.h"
#include "scenes/menu_ui.h"
#include "scenes/volume_display.h"

namespace ac {

using namespace menu_ui;

namespace {

constexpr float kViewTop = 620.0f, kViewBottom = 100.0f;
constexpr float kItemWidth = 500.0f, kItemHeight = 104.0f, kRowStep = 118.0f;
constexpr float kColumnX[2] = {-262.0f, 262.0f};  // from the view's centre

std::string Title(int item) {
    if (item > kSongItems) return "COMING SOON";
    std::string name = content::SongFolder(item - 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::to_string(item) + ". " + name;
}

// One item: its locked view (element 0) and, for songs, its unlocked view
// (element 1), both filling the item's slot.
void BuildItem(Scene& scene, GameObject& content, int n, const Ref<SongsListManager>& list,
               const Ref<ToPassValue>& pass) {
    const int row = (n - 1) / 2, column = (n - 1) % 2;
    GameObject& item = UIObject(scene, "item" + std::to_string(n), &content,
                                {kColumnX[column], -kItemHeight * 0.5f - static_cast<float>(row) * kRowStep},
                                {kItemWidth, kItemHeight});
    const Vec2 size{kItemWidth, kItemHeight};

    GameObject& locked = UIObject(scene, "Locked", &item, {0.0f, 0.0f}, size);
    AddImage(locked, kPanelDarkArt, Color::white(), true);
    AddImage(UIObject(scene, "Lock", &locked, {-205.0f, 0.0f}, {64.0f, 64.0f}), kLockArt);
    GameObject& lockedTitle = UIObject(scene, "Title", &locked, {-40.0f, 0.0f}, {240.0f, 60.0f});
    AddText(lockedTitle, Title(n), 24, TextAnchor::MiddleLeft, kDim, FontStyle::Bold);
    list->item[static_cast<std::size_t>(n - 1)].push_back(Ref<GameObject>(&locked));

    // Items past the twenty songs stay as they are built: locked, with no
    // button, since there is no song to play or to unlock.
    const int number = n;
    if (n <= kSongItems) {
        MenuButton(
            scene, locked, "tryitem" + std::to_string(n), "UNLOCK", {170.0f, 0.0f},
            [pass, number] {
                if (pass) pass->tryitem(number);
            },
            {140.0f, 64.0f}, 22);

        GameObject& unlocked = UIObject(scene, "Unlocked", &item, {0.0f, 0.0f}, size);
        AddImage(unlocked, kPanelArt, Color::white(), true);
        GameObject& title = UIObject(scene, "Title", &unlocked, {-70.0f, 18.0f}, {320.0f, 50.0f});
        AddText(title, Title(n), 26, TextAnchor::MiddleLeft, kInk, FontStyle::Bold);
        GameObject& score =
            UIObject(scene, "myScore" + std::to_string(n), &unlocked, {-70.0f, -24.0f}, {320.0f, 40.0f});
        list->myScore[static_cast<std::size_t>(n - 1)] =
            AddText(score, "No best score yet", 22, TextAnchor::MiddleLeft, kDim);
        MenuButton(
            scene, unlocked, "playitem" + std::to_string(n), "PLAY", {170.0f, 0.0f},
            [pass, number] {
                if (pass) pass->playitem(number);
            },
            {140.0f, 64.0f}, 26);
        list->item[static_cast<std::size_t>(n - 1)].push_back(Ref<GameObject>(&unlocked));
        unlocked.SetActive(false);
    } else {
        GameObject& score = UIObject(scene, "myScore" + std::to_string(n), &locked, {150.0f, 0.0f}, {160.0f, 40.0f});
        list->myScore[static_cast<std::size_t>(n - 1)] = AddText(score, "", 22, TextAnchor::MiddleLeft, kDim);
    }
}

}  // namespace

void BuildSongsListScene(Scene& scene) {
    GameObject& screen = Screen(scene, "SongsList", "art/stage/bg2");
    auto list = screen.AddBehaviour<SongsListManager>();
    list->linkGame = std::string(config::kStoreLink);
    auto pass = screen.AddBehaviour<ToPassValue>();
    screen.AddBehaviour<FocusPanel>();  // one focus over the list, header and footer

    // The view: between the footer and the header, the whole width of the items.
    const float viewHeight = kViewTop - kViewBottom;
    GameObject& view =
        UIObject(scene, "ListView", &screen, {0.0f, (kViewTop + kViewBottom) * 0.5f - 360.0f}, {1080.0f, viewHeight});
    AddImage(view, "", Color{0.0f, 0.0f, 0.0f, 0.25f}, true);
    GameObject& content = scene.CreateObject("Content", &view);
    content.transform().SetLocalPosition(Vec3{0.0f, viewHeight * 0.5f - 8.0f, 0.0f});
    auto scroller = view.AddBehaviour<ScrollView>();
    scroller->content = Ref<GameObject>(&content);
    scroller->contentHeight = static_cast<float>((kListItems + 1) / 2) * kRowStep + 8.0f;
    for (int n = 1; n <= kListItems; ++n) BuildItem(scene, content, n, list, pass);

    // Header and footer, drawn after the list so they cover what scrolls under them.
    GameObject& header = UIObject(scene, "Header", &screen, {0.0f, 360.0f - 50.0f}, {1280.0f, 100.0f});
    AddImage(header, kPanelDarkArt, Color{1.0f, 1.0f, 1.0f, 1.0f}, true);
    Label(scene, header, "Title", "FREE PLAY", {0.0f, 0.0f}, {420.0f, 80.0f}, 46, FontStyle::Bold);
    MenuButton(scene, header, "backToMenu", "BACK", {-530.0f, 0.0f},
               [list] {
                   if (list) list->backToMenu();
               },
               {180.0f, 70.0f});
    MenuButton(scene, header, "goHome", "HOME", {-330.0f, 0.0f},
               [list] {
                   if (list) list->goHome();
               },
               {180.0f, 70.0f});
    // The charts' difficulty for every song started from here; the chosen one is the button that can't be pressed.
    auto difficulty = header.AddBehaviour<DifficultyChoice>();
    difficulty->NormalButton = MenuButton(
        scene, header, "setNormal", "NORMAL", {265.0f, 0.0f},
        [difficulty] {
            if (difficulty) difficulty->setNormal();
        },
        {105.0f, 60.0f}, 18);
    difficulty->HardButton = MenuButton(
        scene, header, "setHard", "HARD", {380.0f, 0.0f},
        [difficulty] {
            if (difficulty) difficulty->setHard();
        },
        {105.0f, 60.0f}, 18);

    GameObject& footer = UIObject(scene, "Footer", &screen, {0.0f, -360.0f + 50.0f}, {1280.0f, 100.0f});
    AddImage(footer, kPanelDarkArt, Color{1.0f, 1.0f, 1.0f, 1.0f}, true);
    Label(scene, footer, "Hint", "Wheel, drag or Page Up / Page Down to scroll", {-300.0f, 0.0f}, {620.0f, 50.0f}, 22,
          FontStyle::Normal, kDim);
    MenuButton(scene, footer, "startgame", "PLAY LAST", {250.0f, 0.0f},
               [list] {
                   if (list) list->startgame();
               },
               {240.0f, 70.0f});
    MenuButton(scene, footer, "rate", "RATE", {500.0f, 0.0f},
               [list] {
                   if (list) list->rate();
               },
               {180.0f, 70.0f});
    AddVolumeControl(scene);
}

}  // namespace ac
