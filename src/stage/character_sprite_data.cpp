#include "stage/character_sprite_data.h"

#include "platform/render/animator.h"
#include "stage/beat_events.h"

namespace ac {

void CharacterSpriteData::BeatResponse() {
    if (Anim) Anim->SetTrigger("Beat");
}

void CharacterSpriteData::PlayHitAnimation(Direction dir, bool hit) {
    const char* trigger = nullptr;
    switch (dir) {
        case Direction::Up: trigger = hit ? "Hit_Up" : "Miss_Up"; break;
        case Direction::Down: trigger = hit ? "Hit_Down" : "Miss_Down"; break;
        case Direction::Left: trigger = hit ? "Hit_Left" : "Miss_Left"; break;
        case Direction::Right: trigger = hit ? "Hit_Right" : "Miss_Right"; break;
    }
    if (trigger && Anim) Anim->SetTrigger(trigger);
}

void CharacterSpriteData::OnStart() {
    subscribedTo_ = BeatEventOf(BopRate);
    if (subscribedTo_) token_ = subscribedTo_->Subscribe(*this, [this] { BeatResponse(); });
}

void CharacterSpriteData::OnDestroy() {
    // Leaves the event it joined, even if BopRate was changed since: a
    // subscription left behind would outlive the character.
    if (subscribedTo_) subscribedTo_->Unsubscribe(token_);
    subscribedTo_ = nullptr;
}

}  // namespace ac
