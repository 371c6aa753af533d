// The arrowclash binary's headless runner, run as a child process.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/storage/folder_lock.h"
#include "platform/storage/store.h"
#include "support/temp_folder.h"

namespace ac::test {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string lastLine;
};

std::filesystem::path Binary() { return std::filesystem::path(ARROWCLASH_BINARY_DIR) / "arrowclash"; }

std::string Quoted(const std::filesystem::path& p) {
    std::string q(1, '\'');
    q.append(p.string());
    q.push_back('\'');
    return q;
}

RunResult RunGame(const std::string& args, const std::filesystem::path& dataFolder) {
    RunResult r;
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a long chain of "literal" + string.
    std::string cmd;
    for (const std::string& part : {Quoted(Binary()), std::string(" --data "), Quoted(dataFolder), std::string(" "),
                                    args, std::string(" 2>"), Quoted(dataFolder / "stderr.txt")}) {
        cmd.append(part);
    }
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string s = r.out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    const auto nl = s.rfind('\n');
    r.lastLine = nl == std::string::npos ? s : s.substr(nl + 1);
    return r;
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Binary())) << "build the arrowclash target first: " << Binary();
    }
    TempFolder data_;
};

struct ReportCase {
    const char* name;
    std::string args;
    std::int64_t frames;
    double seconds;
};

class RunnerReport : public Runner, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(RunnerReport, PrintsOneJsonLineLast) {
    const auto r = RunGame("--headless --report " + GetParam().args, data_.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.lastLine, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(j.is_object()) << r.lastLine;
    EXPECT_EQ(j.value("frames", std::int64_t(-1)), GetParam().frames);
    EXPECT_NEAR(j.value("seconds", -1.0), GetParam().seconds, 1e-9);
    ASSERT_TRUE(j.contains("scene"));
    EXPECT_FALSE(j["scene"].get<std::string>().empty());
    EXPECT_TRUE(std::filesystem::exists(data_.path() / "log.txt"));
}

INSTANTIATE_TEST_SUITE_P(Runs, RunnerReport,
                         ::testing::Values(ReportCase{"one_second", "--seconds 1", 120, 1.0},
                                           ReportCase{"fps_60", "--fps 60 --seconds 2 --seed 7 --sprites 3 --no-vsync",
                                                      120, 2.0},
                                           ReportCase{"partial_frame", "--fps 30 --seconds 0.5001", 16, 16.0 / 30.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Runner, ScriptedQuitEndsTheRunAndTheSceneReports) {
    const auto script = data_.path() / "input.txt";
    std::ofstream(script) << "# quit half a second in\n0.25 press Space\n0.5 quit   # a trailing comment\n";
    // With no time limit at all the run goes on until the script quits.
    for (const char* seconds : {"10", "inf"}) {
        SCOPED_TRACE(seconds);
        std::string args = "--headless --report --scene SongScene --seconds ";
        args.append(seconds).append(" --input ").append(Quoted(script));
        const auto r = RunGame(args, data_.path());
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const auto j = nlohmann::json::parse(r.lastLine, nullptr, false);
        ASSERT_TRUE(j.is_object()) << r.lastLine;
        EXPECT_EQ(j["frames"], 60);
        EXPECT_EQ(j["scene"], "SongScene");
        // Still in the count-in: the match figures are there, nothing scored yet.
        ASSERT_TRUE(j.contains("right")) << r.lastLine;
        EXPECT_EQ(j["right"]["FilePath"], "charts/warmup-right");
        EXPECT_EQ(j["right"]["Score"], 0.0);
    }
}

TEST_F(Runner, AnUnknownSceneStoresNoSongIndex) {
    const auto r = RunGame("--headless --seconds 0.1 --song 5 --scene NoSuchScene", data_.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(Store::Open(data_.path()).HasKey("play"));
}

TEST_F(Runner, SongOptionStoresTheSongIndexBeforeTheFirstScene) {
    const auto r = RunGame("--headless --seconds 0.1 --song 7", data_.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Store::Open(data_.path()).GetInt("play"), 7);

    // Without the option the stored song stays what the player chose last.
    const auto again = RunGame("--headless --seconds 0.1", data_.path());
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(Store::Open(data_.path()).GetInt("play"), 7);

    // The highest index the song list can store.
    const auto last = RunGame("--headless --seconds 0.1 --song 29", data_.path());
    ASSERT_EQ(last.exitCode, 0) << last.out;
    EXPECT_EQ(Store::Open(data_.path()).GetInt("play"), 29);
}

// --players 2 chooses the two-player match as free play does; the match in
// the report says so, and its scene's labels name the players.
TEST_F(Runner, PlayersOptionStoresTheChoiceBeforeTheFirstScene) {
    const auto r = RunGame("--headless --report --seconds 1 --scene SongScene --song 3 --players 2", data_.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Store::Open(data_.path()).GetInt("players"), 2);
    const nlohmann::json report = nlohmann::json::parse(r.lastLine);
    EXPECT_EQ(report["match"]["players"], 2);
    EXPECT_EQ(report["store"]["players"], 2);
}

struct BadCase {
    const char* name;
    std::string args;
    std::string stderrPart;
    bool beforeAnyWrite = true;  // refused before the data folder is touched
};

class RunnerRefuses : public Runner, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RunnerRefuses, WithExitCode2AndAReason) {
    const auto r = RunGame(GetParam().args, data_.path());
    EXPECT_EQ(r.exitCode, 2);
    std::ifstream in(data_.path() / "stderr.txt");
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find(GetParam().stderrPart), std::string::npos) << err;
    if (!GetParam().beforeAnyWrite) return;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    for (const auto& entry : std::filesystem::directory_iterator(data_.path())) {
        EXPECT_EQ(entry.path().filename(), "stderr.txt") << "written before refusing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerRefuses,
    ::testing::Values(BadCase{"unknown_scene", "--headless --seconds 1 --scene NoSuchScene", "NoSuchScene"},
                      BadCase{"data_at_a_device", "--headless --seconds 0.1 --data /dev/null",
                              "--data: /dev/null is a device, not a folder"},
                      BadCase{"data_at_a_file", "--headless --seconds 0.1 --data /etc/passwd",
                              "--data: /etc/passwd is a file, not a folder"},
                      BadCase{"assets_missing", "--headless --seconds 0.1 --assets /nonexistent/assets",
                              "--assets: /nonexistent/assets does not exist"},
                      BadCase{"bad_fps", "--headless --fps 0", "--fps takes a whole number from 1 to 10000"},
                      BadCase{"missing_value", "--headless --seconds", "--seconds needs a value"},
                      BadCase{"stray_word", "--headless extra", "unexpected argument"},
                      BadCase{"missing_script", "--headless --input /nonexistent/script.txt", "--input"},
                      BadCase{"typo_of_a_flag", "--headless --autoply", "unknown option \"--autoply\""},
                      BadCase{"unknown_option", "--headless --bogus 3", "unknown option \"--bogus\""},
                      BadCase{"empty_data", "--headless --data=", "--data needs a non-empty path"},
                      BadCase{"song_too_high", "--headless --song 99", "--song takes a whole number from 0 to 29"},
                      BadCase{"song_negative", "--headless --song -1", "--song takes a whole number from 0 to 29"},
                      BadCase{"song_not_a_number", "--headless --song abc", "(got \"abc\")"},
                      BadCase{"players_three", "--headless --players 3", "--players takes a whole number from 1 to 2"},
                      BadCase{"seconds_nan", "--headless --seconds nan", "--seconds takes a number of seconds"},
                      BadCase{"flag_with_a_value", "--headless --autoplay=maybe", "--autoplay is a flag"},
                      BadCase{"script_from_a_device", "--headless --input /dev/zero", "larger than 64 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Folders that are there but cannot serve, made by the test.
TEST_F(Runner, ADataFolderAtAFifoOrAnEmptyAssetsFolderIsRefused) {
    const std::filesystem::path fifo = data_.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path empty = data_.path() / "empty";
    std::filesystem::create_directories(empty);
    struct Case {
        std::string args, said;
    };
    for (const Case& c : {Case{"--data " + Quoted(fifo), "is a FIFO, not a folder"},
                          Case{"--assets " + Quoted(empty), "--assets: the folder " + empty.string() + " is empty"}}) {
        SCOPED_TRACE(c.args);
        const auto r = RunGame("--headless --seconds 0.1 " + c.args, data_.path());
        EXPECT_EQ(r.exitCode, 2);
        std::ifstream in(data_.path() / "stderr.txt");
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(data_.path() / Store::kFileName));
    }
}

// Keys and values of the store may hold any bytes: the report writes what
// is not UTF-8 as replacement characters instead of aborting.
TEST_F(Runner, TextThatIsNotUtf8InTheStoreIsReportedValid) {
    {
        Store store = Store::Open(data_.path());
        store.SetString("nextscene", "Song\xff\xfeScene");
        store.SetInt("key\xc0\xaf", 1);
        ASSERT_TRUE(store.Save());
    }
    const auto r = RunGame("--headless --seconds 0.1 --report", data_.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.lastLine, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(j.is_object()) << r.lastLine;
    EXPECT_EQ(j["store"]["nextscene"], "Song\uFFFD\uFFFDScene");
    EXPECT_EQ(j["store"]["key\uFFFD\uFFFD"], 1);
}

// Another running game holds the data folder: the player is told at start.
TEST_F(Runner, AnotherGameOnTheDataFolderIsToldAtStart) {
    const FolderLock other = FolderLock::Take(data_.path());
    ASSERT_FALSE(other.heldElsewhere());
    const auto r = RunGame("--headless --seconds 0.5 --report", data_.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.lastLine, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(j.is_object()) << r.lastLine;
    ASSERT_TRUE(j.contains("notices")) << r.lastLine;
    EXPECT_NE(j["notices"].dump().find("Another game is running on this data folder"), std::string::npos);

    // Alone on it, nothing is said.
    std::filesystem::create_directories(data_.path() / "own");
    const auto alone = RunGame("--headless --seconds 0.1 --report", data_.path() / "own");
    const auto k = nlohmann::json::parse(alone.lastLine, nullptr, false);
    ASSERT_TRUE(k.is_object()) << alone.lastLine;
    EXPECT_FALSE(k.contains("notices"));
}

// The game as a child process of its own, to signal: standard output and
// error into files of the data folder.
pid_t SpawnGame(const std::vector<std::string>& args, const std::filesystem::path& data) {
    std::vector<std::string> all{Binary().string(), "--data", data.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (data / "stdout.txt").string(), err = (data / "stderr.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// The wait status once `pid` ended within `seconds`; otherwise it is killed.
std::optional<int> WaitFor(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

// A trigger in the store that would take forever at the first save: it never
// runs, and SIGTERM and SIGINT end the game, with its save, at once.
TEST_F(Runner, SigtermAndSigintEndTheGameEvenWithASlowTriggerInTheStore) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::filesystem::path data = data_.path() / std::to_string(signal);
        {
            Store store = Store::Open(data);
            store.SetInt("play", 1);
            ASSERT_TRUE(store.Save());
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / Store::kFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER slow AFTER INSERT ON entries BEGIN SELECT count(*) FROM "
                               "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 1e15) "
                               "SELECT i FROM r); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);

        const pid_t pid = SpawnGame({"--headless", "--seconds", "inf", "--song", "3"}, data);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(pid, signal);
        const std::optional<int> status = WaitFor(pid, 20.0);
        ASSERT_TRUE(status) << "still running 20 s after the signal";
        EXPECT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(Store::Open(data).GetInt("play"), 3) << "saved on the way out";
    }
}

}  // namespace
}  // namespace ac::test
