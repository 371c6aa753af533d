#include "stage/chart_based_camera_mover.h"

#include "core/song_index.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"

#include <algorithm>
#include <cmath>

namespace ac {
namespace {

// The camera position a plain camera note selects; -1 for a value outside
// the four lanes (the previous position is kept).
int PositionOfLane(Direction dir) {
    switch (dir) {
        case Direction::Left: return 1;
        case Direction::Down: return 2;
        case Direction::Up: return 3;
        case Direction::Right: return 4;
    }
    return -1;
}

// Normalised linear interpolation along the shorter arc.
Quat Nlerp(Quat a, Quat b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0.0f) b = Quat{-b.x, -b.y, -b.z, -b.w};
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len < 1e-12f) return b;
    return Quat{q.x / len, q.y / len, q.z / len, q.w / len};
}

}  // namespace

void ChartBasedCameraMover::checkChart() {
    const int song = StoredSongIndex();
    if (song >= 0 && song < 30 && static_cast<std::size_t>(song) < CameraChart.size()) {
        ChartFile = CameraChart[static_cast<std::size_t>(song)];
    }
}

void ChartBasedCameraMover::ChartStartedListener() {
    // A camera chart that cannot be loaded schedules nothing: the camera
    // rests where it is and the spawner's start goes on.
    std::optional<Chart> chart = ChartSpawner::Load(ChartFile);
    if (!chart) return;
    ChartNotes = chart->Notes.notes();
    int index = 0;
    for (const Note& note : ChartNotes) {
        if (note.Type == NoteType::Normal) {
            const int lane = PositionOfLane(note.Dir);
            if (lane >= 0) index = lane;
        }
        CurrentCouroutines.push_back(StartRoutine(IndexQueue(index, note.SpawnTime)));
    }
}

Routine ChartBasedCameraMover::IndexQueue(int index, float time) {
    const float leadIn = ChartSpawner::CurrentOffset / ChartSpawner::CurrentNotesSpeed;
    // A test from the editor starts part-way in: the camera notes already
    // passed take effect at once, in order.
    const float from = static_cast<float>(TestPlay::ChartFrom(static_cast<double>(leadIn)));
    const float wait = (TestPlay::current() ? std::max(0.0f, time - from) : time) + leadIn;
    // A zero lane speed puts every camera note at infinity: it never comes.
    if (!std::isfinite(wait)) co_return;
    const double due = ac::time().time() + static_cast<double>(wait);
    co_await Wait(wait);
    MoveIndex = index;
    lateBy_ = static_cast<float>(std::max(0.0, ac::time().time() - due));
}

void ChartBasedCameraMover::OnStart() {
    checkChart();
    chartStart_ = ChartSpawner::ChartStart.Subscribe(*this, [this] { ChartStartedListener(); });
    subscribed_ = true;
}

void ChartBasedCameraMover::OnUpdate() {
    if (MoveIndex < 0 || static_cast<std::size_t>(MoveIndex) >= Positions.size()) return;
    const Ref<GameObject>& target = Positions[static_cast<std::size_t>(MoveIndex)];
    if (!target || !StageCamera) return;
    const float dt = time().deltaTime();
    // Paused (no frame time): the camera holds, and so does the catch-up.
    const float f = Clamp01((dt > 0.0f ? dt + lateBy_ : 0.0f) * CameraSpeed);
    if (dt > 0.0f) lateBy_ = 0.0f;
    Transform& cam = StageCamera->transform();
    const Transform& to = target->transform();
    const Vec3 position = cam.position();
    cam.SetPosition(position + (to.position() - position) * f);
    cam.SetRotation(Nlerp(cam.rotation(), to.rotation(), f));
}

void ChartBasedCameraMover::OnDisable() {
    if (!subscribed_) return;
    ChartSpawner::ChartStart.Unsubscribe(chartStart_);
    subscribed_ = false;
}

}  // namespace ac
