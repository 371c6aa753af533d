// The free-play song list: two columns of thirty items in a scroll view,
// between an opaque header and footer that cover what scrolls past them.

#include <cctype>
#include <functional>
#include <utility>

#include "core/content_paths.h"
#include "core/game_config.h"
#include "menus/difficulty_choice.h"
#include "menus/players_choice.h"
#include "menus/song_select.h"
#include "platform/audio/audio_source.h"
#include "scenes/song_scene_art.h"
#include "menus/songs_list_manager.h"
#include "menus/to_pass_value.h"
#include "platform/core/object.h"
#include "menus/unlock_notice.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/scroll_view.h"
#include "scenes/menu_scenes.h"
#include "scenes/menu_art.h"
#include "scenes/volume_display.h"

namespace ac {

using namespace widgets;
using namespace menu_art;

namespace {

constexpr float kViewTop = 620.0f, kViewBottom = 100.0f;
// Two columns of items on the left, the focused song's details on the right.
constexpr float kViewX = 408.0f, kViewWidth = 760.0f;
constexpr float kItemWidth = 366.0f, kItemHeight = 104.0f, kRowStep = 118.0f;
constexpr float kColumnX[2] = {-188.0f, 188.0f};  // from the view's centre
constexpr float kDetailsX = 1030.0f, kDetailsWidth = 470.0f;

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
    AddImage(UIObject(scene, "Lock", &locked, {-158.0f, 0.0f}, {44.0f, 44.0f}), kLockArt);
    GameObject& lockedTitle = UIObject(scene, "Title", &locked, {-32.0f, 0.0f}, {200.0f, 60.0f});
    AddText(lockedTitle, Title(n), 18, TextAnchor::MiddleLeft, kDim, FontStyle::Bold)->wrap = false;
    list->item[static_cast<std::size_t>(n - 1)].push_back(Ref<GameObject>(&locked));

    // Items past the twenty songs stay as they are built: locked, with no
    // button, since there is no song to play or to unlock.
    const int number = n;
    if (n <= kSongItems) {
        LabelButton(
            scene, locked, "tryitem" + std::to_string(n), "UNLOCK", {124.0f, 0.0f},
            [pass, number] {
                if (pass) pass->tryitem(number);
            },
            {100.0f, 56.0f}, 18);

        GameObject& unlocked = UIObject(scene, "Unlocked", &item, {0.0f, 0.0f}, size);
        AddImage(unlocked, kPanelArt, Color::white(), true);
        GameObject& title = UIObject(scene, "Title", &unlocked, {-57.0f, 18.0f}, {236.0f, 50.0f});
        AddText(title, Title(n), 20, TextAnchor::MiddleLeft, kInk, FontStyle::Bold)->wrap = false;
        // The best score with its label; the list writes the number alone.
        GameObject& label = UIObject(scene, "BestLabel", &unlocked, {-128.0f, -24.0f}, {94.0f, 40.0f});
        AddText(label, "Best:", 18, TextAnchor::MiddleLeft, kDim);
        GameObject& score =
            UIObject(scene, "myScore" + std::to_string(n), &unlocked, {-31.0f, -24.0f}, {170.0f, 40.0f});
        list->myScore[static_cast<std::size_t>(n - 1)] = AddText(score, "none yet", 18, TextAnchor::MiddleLeft, kDim);
        LabelButton(
            scene, unlocked, "playitem" + std::to_string(n), "PLAY", {124.0f, 0.0f},
            [pass, number] {
                if (pass) pass->playitem(number);
            },
            {100.0f, 56.0f}, 22);
        list->item[static_cast<std::size_t>(n - 1)].push_back(Ref<GameObject>(&unlocked));
        unlocked.SetActive(false);
    } else {
        GameObject& score = UIObject(scene, "myScore" + std::to_string(n), &locked, {150.0f, 0.0f}, {160.0f, 40.0f});
        list->myScore[static_cast<std::size_t>(n - 1)] = AddText(score, "", 22, TextAnchor::MiddleLeft, kDim);
    }
}

constexpr Color kBandColor{0.06f, 0.05f, 0.10f, 1.0f};

Ref<Text> DetailLine(Scene& scene, GameObject& panel, const std::string& name, float y, int size, Color color = kInk,
                     FontStyle style = FontStyle::Normal) {
    GameObject& object =
        UIObject(scene, name, &panel, {0.0f, y}, {kDetailsWidth - 30.0f, static_cast<float>(size) + 10.0f});
    auto text = AddText(object, "", size, TextAnchor::MiddleCenter, color, style);
    text->wrap = false;
    return text;
}

// The focused song's panel beside the list, and its preview's two sources.
void BuildDetails(Scene& scene, GameObject& screen, GameObject& content) {
    GameObject& panel =
        UIObject(scene, "SongDetails", &screen, {kDetailsX - 640.0f, (kViewTop + kViewBottom) * 0.5f - 360.0f},
                 {kDetailsWidth, kViewTop - kViewBottom});
    AddImage(panel, kPanelArt);
    auto select = panel.AddBehaviour<SongSelect>();
    for (int song = 0; song < kSongCount; ++song) {
        select->Items.emplace_back(content.FindChild("item" + std::to_string(song + 1)));
        const int group = OpponentGroup(song).value_or(0);
        const GroupStage& stage = StageOfGroup(group);
        const std::string_view opponent = song_scene::art::kOpponents[static_cast<std::size_t>(stage.enemy)];
        select->OpponentArt.push_back(song_scene::art::Pose(opponent, "idle"));
        select->StageArt.emplace_back(song_scene::art::kBackgrounds[static_cast<std::size_t>(stage.background)]);
        std::string shown(opponent.substr(0, opponent.find('_')));
        for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        select->OpponentNames.push_back(shown);
    }
    for (const std::string& art : select->OpponentArt) scene.WillShow(art);
    for (const std::string& art : select->StageArt) scene.WillShow(art);

    // The stage picture with the opponent in front, at the panel's top.
    GameObject& stage = UIObject(scene, "StagePicture", &panel, {0.0f, 142.0f}, {420.0f, 200.0f});
    select->StageImage = AddImage(stage, "");
    GameObject& opponent = UIObject(scene, "OpponentPicture", &stage, {0.0f, -6.0f}, {180.0f, 180.0f});
    select->OpponentImage = AddImage(opponent, "");
    GameObject& locked = UIObject(scene, "LockedMark", &stage, {170.0f, 60.0f}, {56.0f, 56.0f});
    AddImage(locked, kLockArt);
    select->LockedMark = Ref<GameObject>(&locked);

    select->NameText = DetailLine(scene, panel, "SongName", 10.0f, 30, kInk, FontStyle::Bold);
    select->OpponentText = DetailLine(scene, panel, "Opponent", -24.0f, 20, kDim);
    select->TempoText = DetailLine(scene, panel, "Tempo", -60.0f, 20);
    select->NotesText = DetailLine(scene, panel, "Notes", -88.0f, 20);
    select->RatingText = DetailLine(scene, panel, "Rating", -116.0f, 20);
    select->BestText = DetailLine(scene, panel, "BestScore", -156.0f, 20, kInk, FontStyle::Bold);
    select->AccuracyText = DetailLine(scene, panel, "BestAccuracy", -184.0f, 20);
    select->GradeText = DetailLine(scene, panel, "BestGrade", -212.0f, 20);
    GameObject& grade = UIObject(scene, "BestGradePicture", &panel, {170.0f, -190.0f}, {64.0f, 64.0f});
    select->GradeImage = AddImage(grade, "");
    for (const char* letter : {"s", "a", "b", "c", "d", "f"}) scene.WillShow(std::string("art/grades/") + letter);

    for (std::size_t i = 0; i < select->Previews.size(); ++i) {
        select->Previews[i] = scene.CreateObject("Preview" + std::to_string(i)).AddBehaviour<AudioSource>();
    }
}

// One of two header buttons, named after its handler, at x on the header.
struct ChoiceButton {
    const char* handler;
    const char* label;
    float x;
    std::function<void()> onClick;
};

// Two buttons of which one is chosen: the chosen one cannot be pressed
// again and wears the gold frame instead of the greyed look.
struct ChoicePair {
    Ref<Button> first, second;
    Ref<GameObject> firstChosen, secondChosen;
};

ChoicePair MakeChoicePair(Scene& scene, GameObject& header, Vec2 size, int fontSize, ChoiceButton a, ChoiceButton b) {
    ChoicePair pair;
    pair.first = LabelButton(scene, header, a.handler, a.label, {a.x, 0.0f}, std::move(a.onClick), size, fontSize);
    pair.second = LabelButton(scene, header, b.handler, b.label, {b.x, 0.0f}, std::move(b.onClick), size, fontSize);
    for (const Ref<Button>& button : {pair.first, pair.second}) button->colors.disabledColor = Color::white();
    pair.firstChosen = Ref<GameObject>(&ChosenMark(scene, pair.first->gameObject(), size));
    pair.secondChosen = Ref<GameObject>(&ChosenMark(scene, pair.second->gameObject(), size));
    return pair;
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
    GameObject& view = UIObject(scene, "ListView", &screen, {kViewX - 640.0f, (kViewTop + kViewBottom) * 0.5f - 360.0f},
                                {kViewWidth, viewHeight});
    AddImage(view, "", Color{0.0f, 0.0f, 0.0f, 0.25f}, true);
    GameObject& content = scene.CreateObject("Content", &view);
    content.transform().SetLocalPosition(Vec3{0.0f, viewHeight * 0.5f - 8.0f, 0.0f});
    auto scroller = view.AddBehaviour<ScrollView>();
    scroller->content = Ref<GameObject>(&content);
    scroller->contentHeight = static_cast<float>((kListItems + 1) / 2) * kRowStep + 8.0f;
    for (int n = 1; n <= kListItems; ++n) BuildItem(scene, content, n, list, pass);
    BuildDetails(scene, screen, content);

    // Header and footer, drawn after the list so they cover what scrolls under
    // them: each on an opaque band to the screen's edge, since the panel art
    // has round corners and lets a little through.
    for (const auto& [name, y] : {std::pair{"HeaderBand", 360.0f - 52.0f}, std::pair{"FooterBand", -360.0f + 52.0f}}) {
        AddImage(UIObject(scene, name, &screen, {0.0f, y}, {1280.0f, 104.0f}), "", kBandColor, true);
    }
    GameObject& header = UIObject(scene, "Header", &screen, {0.0f, 360.0f - 50.0f}, {1280.0f, 100.0f});
    AddImage(header, kPanelDarkArt, Color{1.0f, 1.0f, 1.0f, 1.0f}, true);
    Label(scene, header, "Title", "FREE PLAY", {0.0f, 0.0f}, {420.0f, 80.0f}, 46, FontStyle::Bold);
    LabelButton(scene, header, "backToMenu", "BACK", {-530.0f, 0.0f},
                [list] {
                    if (list) list->backToMenu();
                },
                {180.0f, 70.0f});
    LabelButton(scene, header, "goHome", "HOME", {-330.0f, 0.0f},
                [list] {
                    if (list) list->goHome();
                },
                {180.0f, 70.0f});
    // The charts' difficulty for every song started from here; the chosen one
    // cannot be pressed again and wears the gold frame (not the greyed look).
    auto difficulty = header.AddBehaviour<DifficultyChoice>();
    const ChoicePair levels = MakeChoicePair(scene, header, {105.0f, 60.0f}, 18,
                                             {"setNormal", "NORMAL", 265.0f,
                                              [difficulty] {
                                                  if (difficulty) difficulty->setNormal();
                                              }},
                                             {"setHard", "HARD", 380.0f, [difficulty] {
                                                  if (difficulty) difficulty->setHard();
                                              }});
    difficulty->NormalButton = levels.first;
    difficulty->HardButton = levels.second;
    difficulty->NormalChosen = levels.firstChosen;
    difficulty->HardChosen = levels.secondChosen;
    // Against the opponent, or a second player on the left side; shown the same way.
    auto players = header.AddBehaviour<PlayersChoice>();
    const ChoicePair sides = MakeChoicePair(scene, header, {95.0f, 60.0f}, 13,
                                            {"setOnePlayer", "1 PLAYER", 487.0f,
                                             [players] {
                                                 if (players) players->setOnePlayer();
                                             }},
                                            {"setTwoPlayers", "2 PLAYERS", 587.0f, [players] {
                                                 if (players) players->setTwoPlayers();
                                             }});
    players->OnePlayerButton = sides.first;
    players->TwoPlayersButton = sides.second;
    players->OnePlayerChosen = sides.firstChosen;
    players->TwoPlayersChosen = sides.secondChosen;

    GameObject& footer = UIObject(scene, "Footer", &screen, {0.0f, -360.0f + 50.0f}, {1280.0f, 100.0f});
    AddImage(footer, kPanelDarkArt, Color{1.0f, 1.0f, 1.0f, 1.0f}, true);
    Label(scene, footer, "Hint", "Wheel, drag or Page Up / Page Down to scroll", {-300.0f, 0.0f}, {620.0f, 50.0f}, 22,
          FontStyle::Normal, kDim);
    LabelButton(scene, footer, "startgame", "PLAY LAST", {250.0f, 0.0f},
                [list] {
                    if (list) list->startgame();
                },
                {240.0f, 70.0f});
    LabelButton(scene, footer, "rate", "RATE", {500.0f, 0.0f},
                [list] {
                    if (list) list->rate();
                },
                {180.0f, 70.0f});

    // Over the bottom of the list, above the footer: why an unlock brought
    // no advertisement. It takes no pointers, so the list stays usable.
    GameObject& notice = UIObject(scene, "unlockNotice", &screen, {kViewX - 640.0f, kViewBottom + 60.0f - 360.0f},
                                  {kViewWidth - 20.0f, 96.0f});
    AddImage(notice, kPanelDarkArt);
    auto words = AddText(notice, "", 24, TextAnchor::MiddleCenter, kInk);
    notice.SetActive(false);
    auto unlockNotice = screen.AddBehaviour<UnlockNotice>();
    unlockNotice->Notice = Ref<GameObject>(&notice);
    unlockNotice->NoticeText = words;
    AddVolumeControl(scene);
}

}  // namespace ac
