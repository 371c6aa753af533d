// The chart records and the note list's bookkeeping.

#include "core/chart.h"
#include "core/chart_ops.h"

#include <gtest/gtest.h>

namespace ac {
namespace {

TEST(ChartModel, ConstructionValues) {
    const Note note;
    EXPECT_EQ(note.SpawnTime, 1.0f);
    EXPECT_EQ(note.Dir, Direction::Right);
    EXPECT_EQ(note.Type, NoteType::Normal);
    EXPECT_EQ(note.TrailLenght, 0.1f);

    const Chart chart;
    EXPECT_EQ(chart.BPS, 0.6f);
    EXPECT_EQ(chart.Subdivisions, 16.0f);
    EXPECT_EQ(chart.Notes.Count(), 0);
    EXPECT_EQ(chart.Notes.Capacity(), 10);
    EXPECT_EQ(chart.Notes.Version(), 0);
}

TEST(ChartModel, EnumerationValuesAreTheFileValues) {
    EXPECT_EQ(static_cast<int>(Direction::Up), 0);
    EXPECT_EQ(static_cast<int>(Direction::Down), 1);
    EXPECT_EQ(static_cast<int>(Direction::Left), 2);
    EXPECT_EQ(static_cast<int>(Direction::Right), 3);
    EXPECT_EQ(static_cast<int>(NoteType::Normal), 0);
    EXPECT_EQ(static_cast<int>(NoteType::Trail), 1);
    EXPECT_EQ(static_cast<int>(BeatRate::Quarter), 0);
    EXPECT_EQ(static_cast<int>(BeatRate::Quadruple), 4);
    EXPECT_TRUE(IsLane(Direction::Right));
    EXPECT_FALSE(IsLane(static_cast<Direction>(4)));
    EXPECT_FALSE(IsLane(static_cast<Direction>(-1)));
}

TEST(ChartModel, NewNoteTakesEveryArgument) {
    const Note n = ChartFileOps::NewNote(2.75f, Direction::Left, NoteType::Trail, 0.5f);
    EXPECT_EQ(n, (Note{2.75f, Direction::Left, NoteType::Trail, 0.5f}));
}

// Capacity after adding n notes to a list that starts at `start`.
struct GrowthCase {
    std::int32_t start;
    int adds;
    std::int32_t capacity;
};

class NoteListGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(NoteListGrowth, DoublesWhenFull) {
    const GrowthCase c = GetParam();
    NoteList list(c.start);
    for (int i = 0; i < c.adds; ++i) list.Add(Note{});
    EXPECT_EQ(list.Capacity(), c.capacity);
    EXPECT_EQ(list.Count(), c.adds);
    EXPECT_EQ(list.Version(), c.adds);
}

INSTANTIATE_TEST_SUITE_P(Table, NoteListGrowth,
                         testing::Values(GrowthCase{10, 0, 10}, GrowthCase{10, 10, 10}, GrowthCase{10, 11, 20},
                                         GrowthCase{10, 21, 40}, GrowthCase{10, 41, 80}, GrowthCase{0, 1, 4},
                                         GrowthCase{0, 5, 8}, GrowthCase{7, 8, 14}, GrowthCase{1, 2, 2}));

TEST(ChartModel, EveryListChangeCountsAndKeepsCapacity) {
    NoteList list;
    list.Add(Note{1.0f});
    list.Add(Note{2.0f});
    list.Insert(0, Note{0.5f});
    list.Set(1, Note{1.5f});
    list.RemoveAt(2);
    EXPECT_EQ(list.Version(), 5);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].SpawnTime, 0.5f);
    EXPECT_EQ(list[1].SpawnTime, 1.5f);

    list[0].SpawnTime = 9.0f;  // editing a note is not a change of the list
    list.SetCapacity(50);
    EXPECT_EQ(list.Version(), 5);

    list.Clear();
    EXPECT_EQ(list.Version(), 6);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 50);

    EXPECT_THROW(list.RemoveAt(0), std::out_of_range);
    EXPECT_THROW(list.Insert(1, Note{}), std::out_of_range);
    EXPECT_EQ(list.Version(), 6);
}

TEST(ChartModel, LoadedListKeepsItsCapacity) {
    NoteList list = NoteList::FromParts({Note{}, Note{}, Note{}}, 3, 17);
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_EQ(list.Version(), 17);
    list.Add(Note{});
    EXPECT_EQ(list.Capacity(), 6);
    EXPECT_EQ(list.Version(), 18);

    EXPECT_THROW(NoteList::FromParts({Note{}, Note{}}, 1, 0), std::invalid_argument);
    EXPECT_THROW(list.SetCapacity(3), std::out_of_range);
}

TEST(ChartModel, VersionWrapsLikeAnInt32) {
    NoteList list = NoteList::FromParts({}, 10, INT32_MAX);
    list.Add(Note{});
    EXPECT_EQ(list.Version(), INT32_MIN);
}

}  // namespace
}  // namespace ac
