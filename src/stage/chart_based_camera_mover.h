#pragma once
// Moves and turns the stage camera between fixed camera positions, following
// the song's camera chart: a plain note selects a position by its lane (Left
// 1, Down 2, Up 3, Right 4), a hold note keeps the previous one; the camera
// eases to the target from the moment the music reaches the note's time.

#include "core/chart.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

#include <string>
#include <vector>

namespace ac {

class ChartBasedCameraMover final : public BehaviourOf<ChartBasedCameraMover> {
public:
    Ref<GameObject> StageCamera;             // the object that is moved
    std::string ChartFile;                   // resource path of the camera chart
    float CameraSpeed = 5.0f;                // easing rate per second
    std::vector<Ref<GameObject>> Positions;  // index 0: the resting position
    std::vector<std::string> CameraChart;    // per song index 0..29

    // ChartFile from the song index (0..29; other indices keep the scene's value).
    void checkChart();
    // Loads the camera chart and schedules one routine per note.
    void ChartStartedListener();

    int moveIndex() const { return MoveIndex; }
    const std::vector<Note>& chartNotes() const { return ChartNotes; }

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    Routine IndexQueue(int index, float time);

    int MoveIndex = 0;
    // Seconds by which the last target change came after its due time (the
    // frame after it); the next easing step makes up for them.
    float lateBy_ = 0.0f;
    std::vector<Note> ChartNotes;
    std::vector<RoutineHandle> CurrentCouroutines;
    EventToken chartStart_ = 0;
    bool subscribed_ = false;
};

}  // namespace ac
