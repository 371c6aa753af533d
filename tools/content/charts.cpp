#include "charts.h"

#include "core/lane_speed.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace ac::gen {

namespace {

// Lanes from low to high pitch, as they stand on screen.
constexpr Direction kLaneOrder[4] = {Direction::Left, Direction::Down, Direction::Up, Direction::Right};

}  // namespace

void SetBeat(Chart& chart, const Score& score) {
    chart.BPS = static_cast<float>(score.spb);
    chart.Subdivisions = static_cast<float>(4.0 / (score.spb * score.spb));
}

Chart SideChart(const Score& score, Side side) {
    Chart chart;
    SetBeat(chart, score);
    std::map<int, std::vector<const SungNote*>> phrases;
    for (const SungNote& n : score.melody)
        if (n.side == side) phrases[n.phrase].push_back(&n);
    for (auto& [index, notes] : phrases) {
        std::set<int> distinct;
        for (const SungNote* n : notes) distinct.insert(n->degree);
        const int lo = *distinct.begin(), hi = *distinct.rbegin();
        std::vector<int> ranked(distinct.begin(), distinct.end());
        int prevLane = -1, prevDeg = 0;
        double prevOnset = -10;
        for (const SungNote* n : notes) {
            int lane;
            if (ranked.size() == 1) {
                lane = 1;
            } else if (ranked.size() <= 4) {
                int rank = static_cast<int>(std::lower_bound(ranked.begin(), ranked.end(), n->degree) - ranked.begin());
                lane = static_cast<int>(std::lround(rank * 3.0 / (ranked.size() - 1)));
            } else {
                lane = static_cast<int>(std::lround((n->degree - lo) * 3.0 / (hi - lo)));
            }
            // The lane never moves against the pitch: up goes right or stays,
            // down goes left or stays, a repeat stays; a quick step that the
            // coarse mapping would keep in place moves one lane its way.
            if (prevLane >= 0) {
                if (n->degree > prevDeg) {
                    lane = std::max(lane, prevLane);
                    if (lane == prevLane && lane < 3 && n->onset - prevOnset < 0.3) ++lane;
                } else if (n->degree < prevDeg) {
                    lane = std::min(lane, prevLane);
                    if (lane == prevLane && lane > 0 && n->onset - prevOnset < 0.3) --lane;
                } else {
                    lane = prevLane;
                }
            }
            Note note;
            note.SpawnTime = static_cast<float>(n->onset);
            note.Dir = kLaneOrder[lane];
            note.Type = n->hold ? NoteType::Trail : NoteType::Normal;
            note.TrailLenght = n->hold ? static_cast<float>(n->length * kNotesSpeed) : 0.0f;
            chart.Notes.Add(note);
            prevLane = lane;
            prevDeg = n->degree;
            prevOnset = n->onset;
        }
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
            add(score.phrases[p].start - lead, score.phrases[p].side == Side::Opponent ? Direction::Left : Direction::Right);
    }
    return chart;
}

}  // namespace ac::gen
