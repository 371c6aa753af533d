#include "settings/main_ui_and_settings.h"

#include "hud/number_format.h"
#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/files/log.h"
#include "platform/core/object.h"
#include "platform/storage/store.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace ac {

void MainUIAndSettings::OnStart() {
    Store& s = store();
    if (!s.HasKey("ScrollDirection")) {
        s.SetInt("ScrollDirection", 0);
        s.SetInt("Fullscreen", 0);
        s.SetInt("ResolutionX", 1280);
        s.SetInt("ResolutionY", 720);
    }
    Engine& e = engine();
    e.SetResolution(s.GetInt("ResolutionX"), s.GetInt("ResolutionY"), false);
    e.SetFullScreenMode(FullScreenMode::FullScreenWindow);
    // The screen shows the direction the lanes will play: the main menu's
    // "scrll" (only 1 is up scroll), which this screen's choice writes too.
    ShowScroll(s.GetInt("scrll") != 1);

    // Opening the screen keeps the stored resolution when the list has it;
    // only a size the list does not offer gives way to the first entry.
    const Vec2 stored{static_cast<float>(s.GetInt("ResolutionX")), static_cast<float>(s.GetInt("ResolutionY"))};
    const auto found = std::find(Resolutions.begin(), Resolutions.end(), stored);
    ResolutionIndex = found == Resolutions.end() ? 0 : static_cast<int>(found - Resolutions.begin());
    SetResolution(0);

    Player1ControlType->clear();
    Player2ControlType->clear();
    if (Arrows) ArrowsCenterPos = Arrows->transform().position();
    if (WASD) WASDCenterPos = WASD->transform().position();
    if (DFJK) DFJKCenterPos = DFJK->transform().position();
    PlacePictures();
    s.Save();
}

void MainUIAndSettings::OnUpdate() {
    const Input& in = input();
    if (in.GetKey(Key::U) && in.GetKey(Key::P)) {
        if (store().size() > 0) LogLine("Settings: U and P held, every stored key erased");
        store().DeleteAll();
        noticeLeft_ = ErasedNoticeSeconds;
        if (ErasedNotice) ErasedNotice->SetActive(true);
    }
    if (noticeLeft_ > 0.0f) {
        noticeLeft_ -= time().unscaledDeltaTime();
        if (noticeLeft_ <= 0.0f && ErasedNotice) ErasedNotice->SetActive(false);
    }
}

void MainUIAndSettings::SetDownScroll(int downScroll) {
    ShowScroll(downScroll == 1);
    // The lanes read "scrll", as the main menu writes it: 1 up, 0 down.
    store().SetInt("scrll", UseDownScroll ? 0 : 1);
    store().Save();
}

void MainUIAndSettings::ShowScroll(bool down) {
    UseDownScroll = down;
    if (DownScrollText) DownScrollText->text = UseDownScroll ? "DOWN SCROLL" : "UP SCROLL";
    if (DownScrollChosen) DownScrollChosen->SetActive(UseDownScroll);
    if (UpScrollChosen) UpScrollChosen->SetActive(!UseDownScroll);
}

void MainUIAndSettings::SetResolution(int MoveIndexBy) {
    if (Resolutions.empty()) {
        LogLine("Settings: no resolutions to choose from");
        return;
    }
    const int count = static_cast<int>(Resolutions.size());
    ResolutionIndex += MoveIndexBy;
    if (ResolutionIndex > count - 1) {
        ResolutionIndex = 0;
    } else if (ResolutionIndex < 0) {
        ResolutionIndex = count - 1;
    }
    Store& s = store();
    const bool full = s.GetInt("Fullscreen") == 1;
    const Vec2 size = Resolutions[static_cast<std::size_t>(ResolutionIndex)];
    const int w = static_cast<int>(std::trunc(size.x));
    const int h = static_cast<int>(std::trunc(size.y));
    s.SetInt("ResolutionX", w);
    s.SetInt("ResolutionY", h);
    engine().SetResolution(w, h, full);
    if (ResolutionText) ResolutionText->text = FormatGeneral(size.x) + " x " + FormatGeneral(size.y);
}

void MainUIAndSettings::SetFullscreen(bool full) {
    engine().SetFullScreen(full);
    store().SetInt("Fullscreen", full ? 1 : 0);
}

void MainUIAndSettings::MoveArrowKeys(int direction) { MoveSet(ControlType::Keys, direction); }
void MainUIAndSettings::MoveWASDKeys(int direction) { MoveSet(ControlType::WASD, direction); }
void MainUIAndSettings::MoveDFJKKeyus(int direction) { MoveSet(ControlType::DFJK, direction); }

void MainUIAndSettings::MoveSet(ControlType set, int direction) {
    int& slot = set == ControlType::Keys ? ArrowsIndex : set == ControlType::WASD ? WASDIndex : DFJKIndex;
    slot = std::clamp(slot + direction, -1, 1);
    PlacePictures();
}

void MainUIAndSettings::PlacePictures() {
    Place(Arrows, ArrowsIndex, ArrowsCenterPos);
    Place(WASD, WASDIndex, WASDCenterPos);
    Place(DFJK, DFJKIndex, DFJKCenterPos);
}

void MainUIAndSettings::Place(const Ref<GameObject>& picture, int slot, Vec3 centre) {
    if (!picture) return;
    Transform& t = picture->transform();
    const Ref<GameObject>& mark = slot < 0 ? LeftPos : RightPos;
    if (slot == 0 || !mark) {
        if (slot == 0) t.SetPosition(centre);
        return;
    }
    t.SetPosition(Vec3{mark->transform().position().x, t.position().y, 0.0f});
}

void MainUIAndSettings::AddTo(ControlType set, int slot) {
    if (slot == -1) Player2ControlType->push_back(set);
    if (slot == 1) Player1ControlType->push_back(set);
}

void MainUIAndSettings::GoToNextSceneAndSetSettings() {
    store().SetInt("ScrollDirection", UseDownScroll ? 1 : 0);
    // The arrow keys always belong to player 1, wherever their picture sits.
    Player1ControlType->push_back(ControlType::Keys);
    AddTo(ControlType::WASD, WASDIndex);
    AddTo(ControlType::DFJK, DFJKIndex);
    if (FadeOutObject) FadeOutObject->SetActive(true);
}

}  // namespace ac
