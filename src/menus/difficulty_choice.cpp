#include "menus/difficulty_choice.h"

#include "core/content_paths.h"
#include "core/song_index.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace ac {

void DifficultyChoice::OnStart() { UpdateDisplay(); }

void DifficultyChoice::setNormal() { Choose(content::kDifficultyNormal); }

void DifficultyChoice::setHard() { Choose(content::kDifficultyHard); }

void DifficultyChoice::Choose(int difficulty) {
    store().SetInt("difficulty", difficulty);
    store().Save();
    UpdateDisplay();
}

void DifficultyChoice::UpdateDisplay() {
    const bool hard = StoredDifficulty() == content::kDifficultyHard;
    if (DifficultyText) DifficultyText->text = hard ? HardLabel : NormalLabel;
    if (NormalButton) NormalButton->interactable = hard;
    if (HardButton) HardButton->interactable = !hard;
    if (NormalChosen) NormalChosen->SetActive(!hard);
    if (HardChosen) HardChosen->SetActive(hard);
}

}  // namespace ac
