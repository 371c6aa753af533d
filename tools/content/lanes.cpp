#include "lanes.h"

#include "compose.h"
#include "core/lane_speed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

namespace ac::gen {

namespace {

// The search remembers the lanes of the last kHistory notes. Older notes
// cannot constrain the next one: the rhythms never put five onsets inside
// kSameLaneMinSeconds, and a hold ends before the note after it starts.
// ChooseLanes checks the whole phrase again anyway.
constexpr int kHistory = 5;
constexpr int kStates = 1 << (2 * kHistory);
constexpr double kInf = std::numeric_limits<double>::infinity();

int LaneOf(int state, int back) { return (state >> (2 * back)) & 3; }

// Where the pitch alone would put each note: the phrase's distinct pitches
// spread over the lanes (by rank when there are at most four of them).
std::vector<double> ContourLanes(std::span<const SungNote> phrase) {
    std::set<int> distinct;
    for (const SungNote& n : phrase) distinct.insert(n.degree);
    std::vector<int> ranked(distinct.begin(), distinct.end());
    const int lo = ranked.front(), hi = ranked.back();
    std::vector<double> out;
    for (const SungNote& n : phrase) {
        if (ranked.size() == 1) {
            out.push_back(1.0);
        } else if (ranked.size() <= 4) {
            auto rank = std::lower_bound(ranked.begin(), ranked.end(), n.degree) - ranked.begin();
            out.push_back(std::round(static_cast<double>(rank) * 3.0 / static_cast<double>(ranked.size() - 1)));
        } else {
            out.push_back(std::round((n.degree - lo) * 3.0 / (hi - lo)));
        }
    }
    return out;
}

bool ContourOk(const SungNote& prev, int prevLane, const SungNote& next, int lane) {
    if (next.degree > prev.degree) return lane >= prevLane;
    if (next.degree < prev.degree) return lane <= prevLane;
    return lane == prevLane;
}

}  // namespace

bool SameLaneSpacingOk(const SungNote& prev, const SungNote& next) {
    // A hair of slack for onsets that are float seconds apart by construction.
    constexpr double kSlack = 1e-6;
    if (next.onset - prev.onset < kSameLaneMinSeconds - kSlack) return false;
    if (prev.hold && next.onset - (prev.onset + prev.length) < kAfterHoldMinSeconds - kSlack) return false;
    return true;
}

LaneChoice ChooseLanes(std::span<const SungNote> phrase) {
    LaneChoice result;
    const std::size_t count = phrase.size();
    if (count == 0) {
        result.lanes.emplace();
        return result;
    }
    const std::vector<double> want = ContourLanes(phrase);
    // cost[i][s]: least distance from the contour for notes 0..i ending with
    // the lanes in s (lane of note i in the lowest two bits).
    std::vector<std::array<double, kStates>> cost(count);
    std::vector<std::array<int, kStates>> from(count);
    for (auto& c : cost) c.fill(kInf);
    for (int lane = 0; lane < kLaneCount; ++lane) cost[0][lane] = std::abs(lane - want[0]);
    for (std::size_t i = 1; i < count; ++i) {
        bool any = false;
        for (int s = 0; s < kStates; ++s) {
            if (cost[i - 1][s] == kInf) continue;
            for (int lane = 0; lane < kLaneCount; ++lane) {
                if (!ContourOk(phrase[i - 1], LaneOf(s, 0), phrase[i], lane)) continue;
                bool spaced = true;
                for (std::size_t back = 1; back <= std::min<std::size_t>(kHistory, i) && spaced; ++back)
                    if (LaneOf(s, static_cast<int>(back - 1)) == lane)
                        spaced = SameLaneSpacingOk(phrase[i - back], phrase[i]);
                if (!spaced) continue;
                const int next = ((s << 2) | lane) & (kStates - 1);
                const double c = cost[i - 1][s] + std::abs(lane - want[i]);
                // Ties go to the earlier state, so the choice is deterministic.
                if (c < cost[i][next]) {
                    cost[i][next] = c;
                    from[i][next] = s;
                    any = true;
                }
            }
        }
        if (!any) {
            result.failedAt = i;
            return result;
        }
    }
    int best = 0;
    for (int s = 1; s < kStates; ++s)
        if (cost[count - 1][s] < cost[count - 1][best]) best = s;
    std::vector<int> lanes(count);
    for (std::size_t i = count; i-- > 0;) {
        lanes[i] = LaneOf(best, 0);
        if (i > 0) best = from[i][best];
    }
    // The search looked back kHistory notes; make sure nothing older objects.
    std::array<std::optional<std::size_t>, kLaneCount> last;
    for (std::size_t i = 0; i < count; ++i) {
        auto& prev = last[static_cast<std::size_t>(lanes[i])];
        if (prev && !SameLaneSpacingOk(phrase[*prev], phrase[i])) {
            result.failedAt = i;
            return result;
        }
        prev = i;
    }
    result.lanes = std::move(lanes);
    return result;
}

void MakePlayable(std::vector<SungNote>& phrase, int lo, int hi, const std::function<int(int)>& midiOf,
                  const std::function<double(std::size_t)>& plainLength) {
    // Every round either moves the first stuck note later or cuts a hold, so
    // a few rounds per note are plenty.
    for (std::size_t round = 0; round <= 4 * phrase.size() + 4; ++round) {
        const LaneChoice choice = ChooseLanes(phrase);
        if (choice.lanes) {
            for (std::size_t i = 0; i < phrase.size(); ++i) phrase[i].lane = (*choice.lanes)[i];
            return;
        }
        const std::size_t f = choice.failedAt;
        SungNote& stuck = phrase[f];
        const int original = stuck.degree;
        bool fixed = false;
        for (int dist = 1; dist <= hi - lo && !fixed; ++dist)
            for (int degree : {original - dist, original + dist}) {
                if (degree < lo || degree > hi) continue;
                stuck.degree = degree;
                const LaneChoice retry = ChooseLanes(phrase);
                if (retry.lanes || retry.failedAt > f) {
                    fixed = true;
                    break;
                }
            }
        if (fixed) {
            stuck.midi = midiOf(stuck.degree);
            continue;
        }
        stuck.degree = original;
        for (std::size_t k = f; k-- > 0 && !fixed;) {
            SungNote& h = phrase[k];
            if (!h.hold || stuck.onset - (h.onset + h.length) >= kAfterHoldMinSeconds) continue;
            const double room = stuck.onset - kAfterHoldMinSeconds - h.onset - 0.002;
            if (room >= kHoldMinSeconds) {
                h.length = room;
            } else {
                h.hold = false;
                h.length = plainLength(k);
            }
            fixed = true;
        }
        if (!fixed) break;
    }
    throw std::runtime_error("content: no playable lanes for the phrase at " + std::to_string(phrase.front().onset) +
                             " s");
}

}  // namespace ac::gen
