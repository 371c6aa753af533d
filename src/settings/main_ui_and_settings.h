#pragma once
// The settings screen: hands the three key sets (arrow keys, W A S D,
// D F J K) to the two players by sliding their pictures to the left slot
// (player 2) or the right slot (player 1), picks the scroll direction, steps
// through the resolutions and switches full screen. Leaving it turns the
// pictures' slots into the shared control lists. Holding U and P together
// erases everything stored, and a notice says so.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "core/control_type.h"

#include <vector>

namespace ac {

class GameObject;
class Text;

class MainUIAndSettings final : public BehaviourOf<MainUIAndSettings>, public SharedSettings {
public:
    Ref<GameObject> Arrows;
    Ref<GameObject> WASD;
    Ref<GameObject> DFJK;
    Ref<GameObject> FadeOutObject;
    Ref<Text> DownScrollText;
    // Marks on the scroll buttons, the one of the direction in force shown.
    Ref<GameObject> DownScrollChosen;
    Ref<GameObject> UpScrollChosen;
    Ref<Text> ResolutionText;
    Ref<GameObject> RightPos;
    Ref<GameObject> LeftPos;
    std::vector<Vec2> Resolutions;  // (width, height); at least one entry
    // Shown for ErasedNoticeSeconds (unscaled) after U and P erased the store.
    Ref<GameObject> ErasedNotice;
    float ErasedNoticeSeconds = 2.5f;

    // direction: -1 one slot left, +1 one slot right.
    void MoveArrowKeys(int direction);
    void MoveWASDKeys(int direction);
    void MoveDFJKKeyus(int direction);
    // 1: down scroll; anything else: up scroll. Stores it under "scrll",
    // which the lanes read, and saves.
    void SetDownScroll(int downScroll);
    // Moves through Resolutions by MoveIndexBy places, wrapping; 0 re-applies.
    void SetResolution(int MoveIndexBy);
    void SetFullscreen(bool full);
    void GoToNextSceneAndSetSettings();

    // Slots: -1 left (player 2), 0 centre (nobody), 1 right (player 1).
    int arrowsSlot() const { return ArrowsIndex; }
    int wasdSlot() const { return WASDIndex; }
    int dfjkSlot() const { return DFJKIndex; }
    int resolutionIndex() const { return ResolutionIndex; }
    // Moves the set's picture by one slot (the drag gesture's way in).
    void MoveSet(ControlType set, int direction);

    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowScroll(bool down);
    void PlacePictures();
    void Place(const Ref<GameObject>& picture, int slot, Vec3 centre);
    static void AddTo(ControlType set, int slot);

    Vec3 ArrowsCenterPos;
    Vec3 WASDCenterPos;
    Vec3 DFJKCenterPos;
    int ResolutionIndex = 0;
    int ArrowsIndex = 0;
    int WASDIndex = 0;
    int DFJKIndex = 0;
    float noticeLeft_ = 0.0f;
};

}  // namespace ac
