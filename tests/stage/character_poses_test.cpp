// The characters' animators as the song scene builds them: the beat bops a
// character at rest, but never cuts a hit or miss pose short.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chart.h"
#include "lanes/player_chart.h"
#include "platform/core/object.h"
#include "platform/render/animator.h"
#include "stage/character_sprite_data.h"
#include "support/song_run.h"

namespace ac {
namespace {

using test::ForSong;
using test::SongRun;

// The characters of both lane controllers that are on stage for this song.
std::vector<Ref<CharacterSpriteData>> OnStage(SongRun& run) {
    std::vector<Ref<CharacterSpriteData>> found;
    for (const auto& c : run.left()->Characters) {
        if (c && c->gameObject().activeInHierarchy()) found.push_back(RefCast<CharacterSpriteData>(c));
    }
    for (const auto& c : run.right()->Characters) {
        if (c && c->gameObject().activeInHierarchy()) found.push_back(RefCast<CharacterSpriteData>(c));
    }
    return found;
}

struct PoseCase {
    const char* name;
    Direction dir;
    bool hit;
    const char* pose;
};

class CharacterPoses : public ::testing::TestWithParam<PoseCase> {};

TEST_P(CharacterPoses, ABeatDuringAHitPoseLetsItPlayOut) {
    const PoseCase c = GetParam();
    SongRun run(ForSong(4));
    run.StepSeconds(0.5);  // before the count-in: no notes, no judge
    const auto characters = OnStage(run);
    ASSERT_EQ(characters.size(), 2u);  // the opponent and the player
    for (const auto& ch : characters) {
        SCOPED_TRACE(ch->gameObject().name());
        Ref<Animator> anim = ch->Anim;
        ASSERT_TRUE(anim);
        ASSERT_EQ(anim->currentState(), "idle");

        // At rest the beat bops.
        ch->BeatResponse();
        run.Step();
        EXPECT_EQ(anim->currentState(), "beat");

        // A hit mid-bop takes over; beats on the next frames leave it be.
        ch->PlayHitAnimation(c.dir, c.hit);
        run.Step();
        EXPECT_EQ(anim->currentState(), c.pose);
        const int entries = anim->stateEntries();
        for (int beat = 0; beat < 3; ++beat) {
            ch->BeatResponse();
            run.Step(10);
            EXPECT_EQ(anim->currentState(), c.pose) << "beat " << beat;
        }
        EXPECT_EQ(anim->stateEntries(), entries);
        EXPECT_FALSE(anim->IsTriggerSet("Beat"));  // dropped, not saved for later

        // The pose ends on its own; then a beat bops again.
        run.StepSeconds(0.5);
        EXPECT_EQ(anim->currentState(), "idle");
        ch->BeatResponse();
        run.Step();
        EXPECT_EQ(anim->currentState(), "beat");

        // A beat and a hit in one frame: the hit pose is the one that stays.
        ch->BeatResponse();
        ch->PlayHitAnimation(c.dir, c.hit);
        run.Step(3);
        EXPECT_EQ(anim->currentState(), c.pose);
        run.StepSeconds(0.6);
        EXPECT_EQ(anim->currentState(), "idle");
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, CharacterPoses,
                         ::testing::Values(PoseCase{"HitLeft", Direction::Left, true, "hit_left"},
                                           PoseCase{"MissUp", Direction::Up, false, "miss_up"},
                                           PoseCase{"HitRight", Direction::Right, true, "hit_right"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ac
