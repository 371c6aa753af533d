#pragma once
// The beat grid drawn over the editor's timeline: a line at every measure,
// every beat and every grid step that lies in view, each kind only while its
// lines stand at least MinSpacing apart (zoomed out, the step lines go
// first, then the beats). Lines are clones of one template, kept and reused,
// so a frame places at most MaxLines of them whatever the song's length.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <vector>

namespace ac {

class ChartEditor;
class GameObject;
class SpriteRenderer;

class BeatGridView final : public BehaviourOf<BeatGridView> {
public:
    Ref<ChartEditor> Editor;
    Ref<GameObject> LineTemplate;  // a plain sprite; its x, width and depth are kept
    Color MeasureColor{1.0f, 1.0f, 1.0f, 0.45f};
    Color BeatColor{1.0f, 1.0f, 1.0f, 0.22f};
    Color StepColor{1.0f, 1.0f, 1.0f, 0.08f};
    float MinSpacing = 0.02f;  // world units between two lines of one kind
    int MaxLines = 400;

    // Lines shown in the last frame.
    int shownLines() const { return shown_; }

    void OnLateUpdate() override;

private:
    struct Line {
        Ref<GameObject> object;
        Ref<SpriteRenderer> sprite;
    };
    void Show(int index, float y, const Color& color, float thickness);

    std::vector<Line> pool_;
    int shown_ = 0;
};

}  // namespace ac
