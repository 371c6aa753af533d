/*
 * Lays grid lines over the visible part of the song in each late update. It picks the finest line
 * spacing that stays readable, walks the steps in view and has Show place one pooled clone for
 * each line. The count kept from the previous frame tells which leftover clones to switch off.
 */
#include "editor/beat_grid_view.h"

#include "editor/beat_grid.h"
#include "editor/chart_editor.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

namespace ac {

void BeatGridView::Show(int index, float y, const Color& color, float thickness) {
    const auto i = static_cast<std::size_t>(index);
    // Callers must hand out indices from 0 upwards without gaps: the pool grows by one clone at a
    // time, and a skipped index would read past its end.
    if (i == pool_.size()) {
        Ref<GameObject> clone = Instantiate(*LineTemplate, nullptr);
        pool_.push_back({clone, clone->GetBehaviour<SpriteRenderer>()});
    }
    Line& line = pool_[i];
    // A slot whose clone is gone stays empty, and its line is not drawn.
    if (!line.object) return;
    if (!line.object->activeSelf()) line.object->SetActive(true);
    const Vec3 at = LineTemplate->transform().localPosition();
    line.object->transform().SetLocalPosition({at.x, y, at.z});
    if (line.sprite) {
        line.sprite->color = color;
        line.sprite->size.y = thickness;
    }
}

void BeatGridView::OnLateUpdate() {
    int count = 0;
    if (Editor && LineTemplate) {
        const ChartEditor& editor = *Editor;
        const double length = editor.TimelineLength();
        const double top = editor.StartPosition().y;
        const double height = top - editor.EndPosition().y;  // world units for the whole song
        const double step = editor.StepLength();
        const int perBeat = std::max(1, static_cast<int>(std::lround(editor.Subdivisions)));
        if (length > 0.0 && height > 0.0 && step > 0.0) {
            const double unitsPerSecond = height / length;
            const double stepUnits = step * unitsPerSecond;
            // The finest kind of line that stays apart: 1 every step, else
            // every beat, else every measure, else none.
            int every = 1;
            // With 4 steps per beat, steps 0.004 apart and a minimum of 0.02, beats stand only
            // 0.016 apart, so measures are drawn, 16 steps or 0.064 apart.
            if (stepUnits < MinSpacing) every = perBeat;
            if (stepUnits * every < MinSpacing) every = perBeat * kBeatsPerMeasure;
            if (stepUnits * every >= MinSpacing) {
                // The part of the song in view, in steps.
                const double view = static_cast<double>(editor.ViewHalfHeight);
                // The view is centred on height 0 and time runs downwards, so its upper edge gives
                // the earlier time.
                const double startSeconds = std::clamp((top - view) / unitsPerSecond, 0.0, length);
                const double endSeconds = std::clamp((top + view) / unitsPerSecond, 0.0, length);
                // Rounded up to a multiple of the spacing, so the lines stay on their beats while
                // scrolling: from step 9 with every fourth step drawn, the first is 12.
                const auto first = static_cast<long long>(std::ceil(startSeconds / step / every)) * every;
                const auto last = static_cast<long long>(std::floor(endSeconds / step));
                const Ref<SpriteRenderer> model = LineTemplate->GetBehaviour<SpriteRenderer>();
                const float thin = model ? model->size.y : 0.003f;
                const long long measure = static_cast<long long>(perBeat) * kBeatsPerMeasure;
                for (long long s = first; s <= last && count < MaxLines; s += every) {
                    // Steps count from the song's start, not from the view, which is why the
                    // remainders tell measures and beats.
                    const bool isMeasure = s % measure == 0;
                    const bool isBeat = s % perBeat == 0;
                    const Color& color = isMeasure ? MeasureColor : isBeat ? BeatColor : StepColor;
                    const double y = top - static_cast<double>(s) * stepUnits;
                    Show(count++, static_cast<float>(y), color, isMeasure ? thin * 2.0f : thin);
                }
            }
        }
    }
    // Also runs when nothing was drawn, so losing the editor or zooming too far out clears the old
    // lines.
    for (int i = count; i < std::min(shown_, static_cast<int>(pool_.size())); ++i) {
        if (pool_[static_cast<std::size_t>(i)].object) pool_[static_cast<std::size_t>(i)].object->SetActive(false);
    }
    shown_ = count;
}

}  // namespace ac
