#pragma once
// A match begun from the chart editor: the player's side plays the chart as
// it stands in the editor (saved or not) from the editor's cursor, the
// opponent's side its own chart from there too. There is no count-in: the
// cursor's moment comes kLeadIn seconds after the match starts, with the
// music playing from as far before it as the song allows, and notes before
// the cursor are left out. Escape goes back to the editor scene; nothing of the match is stored
// (no best score, no unlock).

#include "core/chart.h"

#include <algorithm>
#include <optional>
#include <string>

namespace ac {

struct TestPlayRequest {
    std::string playScene;    // the song scene, which plays the test
    Chart chart;              // the player's side
    double from = 0.0;        // song seconds of the cursor
    bool autoplay = false;    // the scripted player plays the player's side
    std::string returnScene;  // the editor's scene, loaded by Escape
    int storedSong = 0;       // the stored song index before the test, put back on return
};

class TestPlay {
public:
    static constexpr double kLeadIn = 2.0;
    // The chart path the player's spawner reports while it plays the
    // editor's chart (which may be saved nowhere).
    static constexpr const char* kEditorChartPath = "(the editor's chart)";

    // Before the play scene is loaded.
    static void Begin(TestPlayRequest request);
    static void End() { request_.reset(); }
    // The test under way, or nullptr in a normal match.
    static const TestPlayRequest* current();
    // Song seconds the music starts at (0 in a normal match).
    static double MusicFrom() { return request_ ? std::max(0.0, NotesFrom() - kLeadIn) : 0.0; }
    // Seconds from the match start until the music is heard: what the lead-in
    // leaves once the music has played up to the cursor.
    static double MusicDelay() { return request_ ? kLeadIn - (NotesFrom() - MusicFrom()) : 0.0; }
    // Song seconds from which a side's chart times count, for a lead-in of
    // `leadIn` seconds from a note's arrow to the music reaching it: an event
    // of song time t is due t - ChartFrom(leadIn) seconds after the chart
    // start, its sound heard leadIn later (0 in a normal match).
    static double ChartFrom(double leadIn) { return request_ ? MusicFrom() - MusicDelay() + leadIn : 0.0; }
    // Song seconds before which notes are left out (0 in a normal match).
    static double NotesFrom() { return request_ ? std::max(0.0, request_->from) : 0.0; }

private:
    static inline std::optional<TestPlayRequest> request_;
    static inline std::size_t loadsBefore_ = 0;  // scene loads before the test began
};

}  // namespace ac
