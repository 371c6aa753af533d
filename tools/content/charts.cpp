#include "charts.h"

#include "core/lane_speed.h"

#include <algorithm>

namespace ac::gen {

namespace {

// Lanes from low to high pitch, as they stand on screen.
constexpr Direction kLaneOrder[4] = {Direction::Left, Direction::Down, Direction::Up, Direction::Right};

}  // namespace

void SetBeat(Chart& chart, const Score& score) {
    chart.BPS = static_cast<float>(score.spb);
    chart.Subdivisions = 4.0f;
}

Chart SideChart(const Score& score, Side side, Difficulty difficulty) {
    const bool hard = difficulty == Difficulty::Hard;
    struct Arrow {
        double onset;
        int lane;
        bool hold;
        double length;
    };
    std::vector<Arrow> arrows;
    for (const SungNote& n : score.melody) {
        if (n.side != side || !(hard || n.normal)) continue;
        const bool hold = hard ? n.hold : n.normalHold;
        arrows.push_back({n.onset, hard ? n.lane : n.normalLane, hold, n.length});
    }
    if (hard)
        for (const ChordNote& c : score.chords)
            if (c.side == side) arrows.push_back({c.onset, c.lane, false, 0.0});
    // Time order; a chord's two arrows left to right.
    std::stable_sort(arrows.begin(), arrows.end(), [](const Arrow& a, const Arrow& b) {
        return a.onset != b.onset ? a.onset < b.onset : a.lane < b.lane;
    });
    Chart chart;
    SetBeat(chart, score);
    for (const Arrow& a : arrows) {
        Note note;
        note.SpawnTime = static_cast<float>(a.onset);
        note.Dir = kLaneOrder[a.lane];
        note.Type = a.hold ? NoteType::Trail : NoteType::Normal;
        note.TrailLenght = a.hold ? static_cast<float>(a.length * kNotesSpeed) : 0.0f;
        chart.Notes.Add(note);
    }
    return chart;
}

Chart CameraChart(const Score& score) {
    Chart chart;
    SetBeat(chart, score);
    auto add = [&](double t, Direction d) {
        Note n;
        n.SpawnTime = static_cast<float>(std::max(0.0, t));
        n.Dir = d;
        n.Type = NoteType::Normal;
        n.TrailLenght = 0.0f;
        chart.Notes.Add(n);
    };
    // Direction -> camera position: Left 1 (opponent), Down 2 (wide), Up 3 (close), Right 4 (player).
    add(0.0, Direction::Down);
    const double lead = score.spb * 0.5;  // turn a little before the singer starts
    std::size_t p = 0;
    for (const Section& s : score.sections) {
        if (s.kind == SectionKind::Break) add(s.start - lead, Direction::Up);
        if (s.kind == SectionKind::Outro) add(s.start - lead, Direction::Down);
        for (; p < score.phrases.size() && score.phrases[p].start < s.end; ++p)
            add(score.phrases[p].start - lead,
                score.phrases[p].side == Side::Opponent ? Direction::Left : Direction::Right);
    }
    return chart;
}

}  // namespace ac::gen
