#pragma once
// The track chooser: one dropdown of the editor's vocal clips (the waveform's
// clip and the master clock) and one of its instrumental clips.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ac {

class ChartEditor;
class Dropdown;

class MusicSelector final : public BehaviourOf<MusicSelector> {
public:
    Ref<ChartEditor> Editor;
    Ref<Dropdown> VoxDropDown;
    Ref<Dropdown> IntrumentalDropDown;

    // Dropdown handlers: take the chosen clip.
    void ChangeVoxClip();
    void ChangeInstrumentalClip();

    void OnStart() override;
};

}  // namespace ac
