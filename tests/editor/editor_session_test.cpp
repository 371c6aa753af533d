// Whole authoring sessions as an author runs them: the game binary opened
// with --editor on the headless backend, driven by an input script (keys,
// typed text, clicks at the centres of the panel buttons); the saved file
// read back with `arrowclash-chart dump`; and the saved chart played by the
// song scene from the same data folder.

#include "scenes/chart_editor_scene.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace ac::test {
namespace {

using namespace editor_layout;

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string At(UIRectArea area) {
    const Vec2 c = area.center();
    return std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y));
}

nlohmann::json LastLine(const std::string& out) {
    std::istringstream lines(out);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty()) last = line;
    }
    return nlohmann::json::parse(last, nullptr, false);
}

class EditorSession : public ::testing::Test {
protected:
    ProgramRun Execute(const std::string& program, const std::string& args) {
        const auto out = dir_.path() / "stdout.txt", err = dir_.path() / "stderr.txt";
        const std::string command = "'" + program + "' " + args + " > '" + out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
    std::string Data() const { return "'" + data_.string() + "'"; }
    std::filesystem::path Saved(const std::string& name) const { return data_ / "Resources" / (name + ".bytes"); }

    // An authoring session saved under `name`: at 120 beats per minute and
    // the steps per beat typed down to 2, a cursor step is 0.25 s (and a hold
    // of three steps 0.75 s: 0.525 trail units at the lane speed 0.7).
    ProgramRun Author(const std::string& name) {
        const auto script = dir_.path() / "session.txt";
        std::ofstream(script) << "0.20 click " << At(kSubdivisionsField) << "\n"
                              << "0.25 press End\n0.30 press Backspace\n0.35 text 2\n0.40 press Return\n"
                              << "0.45 click " << At(kApplyButton)
                              << "\n"
                              // Left at 1.0 s
                              << "0.50 press Down\n0.55 press Down\n0.60 press Down\n0.65 press Down\n"
                              << "0.70 press Alpha1\n"
                              // Right at 1.5 s, lengthened three times into a trail
                              << "0.75 press Down\n0.80 press Down\n0.85 down Alpha4\n"
                              << "0.90 press L\n0.95 press L\n1.00 press L\n1.05 up Alpha4\n"
                              // Down at 2.0 s, Up at 1.75 s
                              << "1.10 press Down\n1.15 press Down\n1.20 press Alpha2\n"
                              << "1.25 press Up\n1.30 press Alpha3\n"
                              // Down at 2.0 s toggled away, then placed again (now last)
                              << "1.35 press Down\n1.40 press Alpha2\n1.45 press Alpha2\n"
                              // half a second of playback, and the name typed while
                              // the editor must not take the digits and letters
                              << "1.50 press Space\n2.00 press Space\n"
                              << "2.10 click " << At(kFileNameField) << "\n"
                              << "2.15 text " << name << "\n2.20 press Return\n"
                              << "2.25 click " << At(kSaveButton) << "\n"
                              << "2.40 quit\n";
        return Execute(ARROWCLASH_GAME, "--headless --editor --data " + Data() + " --input '" + script.string() + "'");
    }

    TempFolder dir_{"editor-session"};
    std::filesystem::path data_ = dir_.path() / "data";
};

TEST_F(EditorSession, AScriptedSessionSavesTheNotesInTheOrderPlaced) {
    const ProgramRun session = Author("sessions/first 1");
    ASSERT_EQ(session.exitCode, 0) << session.err;
    EXPECT_NE(session.err.find("Saved To: "), std::string::npos) << session.err;
    ASSERT_TRUE(std::filesystem::exists(Saved("sessions/first 1")));

    const ProgramRun dump = Execute(ARROWCLASH_CHART_TOOL, "dump '" + Saved("sessions/first 1").string() + "'");
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const nlohmann::json chart = nlohmann::json::parse(dump.out);
    EXPECT_EQ(chart["BPS"].get<float>(), 0.5f);  // 120 BPM
    EXPECT_EQ(chart["Subdivisions"].get<float>(), 2.0f);
    struct Expected {
        int dir, type;
        float time, trail;
    };
    const std::vector<Expected> expected{
        {2, 0, 1.0f, 0.0f}, {3, 1, 1.5f, 0.525f}, {0, 0, 1.75f, 0.0f}, {1, 0, 2.0f, 0.0f}};
    ASSERT_EQ(chart["Notes"].size(), expected.size()) << dump.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json& note = chart["Notes"][i];
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_EQ(note["Dir"], expected[i].dir);
        EXPECT_EQ(note["Type"], expected[i].type);
        EXPECT_FLOAT_EQ(note["SpawnTime"].get<float>(), expected[i].time);
        EXPECT_NEAR(note["TrailLenght"].get<float>(), expected[i].trail, 1e-6);
    }
}

// The charter's run: the tempo typed as 190 BPM, eight notes in one lane
// on 16ths (a step is 0.079 s), three undone and one redone, the snap
// changed twice, saved. The file holds six notes on the 16th grid, at the
// times the game reads, and the tempo as seconds per beat.
TEST_F(EditorSession, AScriptedRunWithUndoRedoAndSnapChangesSavesTheNotesAtTheirExactTimes) {
    const auto script = dir_.path() / "undo.txt";
    {
        std::ofstream out(script);
        out << "0.20 tap BPStext\n0.25 press Backspace\n0.30 press Backspace\n0.35 press Backspace\n"
            << "0.40 text 190\n0.45 press Return\n0.50 tap SetParameters\n";
        double t = 0.60;
        for (int i = 0; i < 8; ++i, t += 0.10) out << t << " press Alpha1\n" << t + 0.05 << " press Down\n";
        out << "1.50 down LeftControl\n1.55 press Z\n1.60 press Z\n1.65 press Z\n1.70 press Y\n"
            << "1.75 up LeftControl\n1.80 press Tab\n1.85 press Tab\n"
            << "1.90 tap TextBox\n1.95 text runs/undo\n2.00 press Return\n2.05 tap Save\n2.30 quit\n";
    }
    const ProgramRun session =
        Execute(ARROWCLASH_GAME, "--headless --editor --data " + Data() + " --input '" + script.string() + "'");
    ASSERT_EQ(session.exitCode, 0) << session.err;
    const ProgramRun dump = Execute(ARROWCLASH_CHART_TOOL, "dump '" + Saved("runs/undo").string() + "'");
    ASSERT_EQ(dump.exitCode, 0) << dump.err << session.err;
    const nlohmann::json chart = nlohmann::json::parse(dump.out);
    const float secondsPerBeat = 60.0f / 190.0f;
    EXPECT_EQ(chart["BPS"].get<float>(), secondsPerBeat);
    EXPECT_EQ(chart["Subdivisions"].get<float>(), 8.0f);  // 16ths, then 24ths, then 32nds
    ASSERT_EQ(chart["Notes"].size(), 6u) << dump.out;
    for (std::size_t i = 0; i < 6; ++i) {
        const nlohmann::json& note = chart["Notes"][i];
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_EQ(note["Dir"], 2);
        EXPECT_EQ(note["Type"], 0);
        EXPECT_EQ(note["SpawnTime"].get<float>(),
                  static_cast<float>(static_cast<double>(i) * static_cast<double>(secondsPerBeat) / 4.0));
    }
}

TEST_F(EditorSession, TheSongScenePlaysAChartSavedUnderItsChartName) {
    const auto play = [&] {
        return Execute(ARROWCLASH_GAME,
                       "--headless --scene SongScene --song 0 --autoplay --seconds 10 --report --data " + Data());
    };
    // The shipped chart first: none of its notes reaches the receptors in
    // the first seconds (its first comes about 5 s into the music).
    const ProgramRun shipped = play();
    ASSERT_EQ(shipped.exitCode, 0) << shipped.err;
    EXPECT_EQ(LastLine(shipped.out)["right"].value("hits", 0), 0) << shipped.out;

    ASSERT_EQ(Author("charts/warmup-right").exitCode, 0);
    const ProgramRun authored = play();
    ASSERT_EQ(authored.exitCode, 0) << authored.err;
    const nlohmann::json right = LastLine(authored.out)["right"];
    // Four notes, the trail note's head counting as an arrow of its own;
    // the autoplayer presses each of the four.
    EXPECT_EQ(right["arrows"], 5) << authored.out;
    EXPECT_EQ(right["hits"], 4) << authored.out;
    EXPECT_EQ(right["TotalNotes"].get<float>(), 5.0f) << authored.out;
    EXPECT_EQ(right["ComboBreaks"].get<float>(), 0.0f) << authored.out;
}

}  // namespace
}  // namespace ac::test
