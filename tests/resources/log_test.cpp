/*
 * Exercises the log through its three outlets: the log file, LogCapture objects and stderr.
 * LogLine feeds whichever are active, OpenLogFile and CloseLogFile switch the file on and off, and
 * the tests read log.txt and log.old.txt back from temporary folders. The open file is state
 * shared by the whole process, so tests that open it also hold a LogFileGuard. The cases cover
 * lines logged before opening, setting aside a big log, concurrent writers and places where no
 * file can be opened.
 */
#include "platform/files/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace ac {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The newline that ends the text adds no empty line to the result, and a last line without a
    // newline is still returned.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Closes the log file when a test ends, so later tests do not write into a
// removed temp folder.
struct LogFileGuard {
    ~LogFileGuard() { CloseLogFile(); }
};

TEST(Log, CapturesNestAndEndWithTheirScope) {
    LogCapture outer;
    LogLine("one");
    {
        // An inner capture does not take lines away from the outer one: "two" lands in both, while
        // "three" comes after the inner one has ended.
        LogCapture inner;
        LogLine("two");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"two"});
    }
    LogLine("three");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(outer.Contains("hre"));
    EXPECT_FALSE(outer.Contains("four"));
    outer.Clear();
    EXPECT_EQ(outer.size(), 0u);
}

TEST(Log, LinesGoToTheFileIncludingThoseLoggedBeforeItOpened) {
    TempFolder folder;
    // Declared after the folder and so destroyed before it: the log is closed while its folder
    // still exists.
    LogFileGuard guard;
    // Makes sure no file is open, so that the next line really is logged without one.
    CloseLogFile();
    LogLine("before the file opened");
    ASSERT_TRUE(OpenLogFile(folder.path() / "nested" / "data"));
    LogLine("after");
    LogLine("Saved To: /some/where/Resources/x.bytes");
    const std::vector<std::string> lines = Lines(ReadFile(folder.path() / "nested" / "data" / "log.txt"));
    // The file may also hold lines logged before this test, so the count is a minimum and the
    // early line is looked up by its text. The last two positions are known.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "before the file opened"), lines.end());
    EXPECT_EQ(lines[lines.size() - 2], "after");
    EXPECT_EQ(lines.back(), "Saved To: /some/where/Resources/x.bytes");

    // A later run appends.
    CloseLogFile();
    LogLine("not in the file");
    CloseLogFile();
    ASSERT_TRUE(OpenLogFile(folder.path() / "nested" / "data"));
    LogLine("second run");
    const std::string text = ReadFile(folder.path() / "nested" / "data" / "log.txt");
    // The first run's line must survive the reopening, which shows that the file was not
    // truncated.
    EXPECT_NE(text.find("after\n"), std::string::npos);
    EXPECT_NE(text.find("second run\n"), std::string::npos);
}

TEST(Log, ABigLogIsSetAsideAtOpen) {
    TempFolder folder;
    LogFileGuard guard;
    // Ten bytes past the limit, so the file is already too big when it is opened.
    const std::string old(kLogRotateBytes + 10, 'o');
    WriteFile(folder.path() / "log.txt", old);
    ASSERT_TRUE(OpenLogFile(folder.path()));
    LogLine("fresh");
    EXPECT_EQ(ReadFile(folder.path() / "log.old.txt"), old);
    // "fresh" has no letter o, so finding one would mean that old content was left in the new
    // file.
    EXPECT_EQ(ReadFile(folder.path() / "log.txt").find('o'), std::string::npos);
}

// A run that logs without end (a script of a million taps on nothing) keeps
// at most two files' worth: the log is set aside while running too.
TEST(Log, ALogThatGrowsWhileRunningIsSetAsideAndStartedAfresh) {
    TempFolder folder;
    LogFileGuard guard;
    ASSERT_TRUE(OpenLogFile(folder.path()));
    const std::string line(1000, 'x');
    // The added 1 counts the newline, so a line takes 1001 bytes. Writing three times the limit
    // goes past what the log and one set-aside copy are meant to hold together.
    for (std::uintmax_t written = 0; written < 3 * kLogRotateBytes; written += line.size() + 1) LogLine(line);
    LogLine("the last line");
    const std::uintmax_t size = std::filesystem::file_size(folder.path() / "log.txt");
    // A file may pass the limit by at most the one line that crosses it.
    EXPECT_LE(size, kLogRotateBytes + line.size() + 1);
    EXPECT_LE(std::filesystem::file_size(folder.path() / "log.old.txt"), kLogRotateBytes + line.size() + 1);
    EXPECT_NE(ReadFile(folder.path() / "log.txt").find("the last line\n"), std::string::npos);
}

TEST(Log, LinesFromManyThreadsStayWhole) {
    TempFolder folder;
    LogFileGuard guard;
    ASSERT_TRUE(OpenLogFile(folder.path()));
    // The capture belongs to this thread but is expected to receive the lines of the others as
    // well.
    LogCapture capture;
    constexpr int kThreads = 8, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied, because the loop changes t while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                LogLine("thread " + std::to_string(t) + " line " + std::to_string(i) + " end");
        });
    }
    // All writers must be finished before the file and the capture are read.
    for (std::thread& thread : threads) thread.join();

    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i) + " end");
    std::set<std::string> inFile;
    for (const std::string& line : Lines(ReadFile(folder.path() / "log.txt"))) {
        // Other lines may share the file, so only those with this prefix are compared. A torn line
        // would either be missing from the set or turn up in it as an unexpected entry.
        if (line.rfind("thread ", 0) == 0) inFile.insert(line);
    }
    EXPECT_EQ(inFile, expected);
    // The set hides duplicates, so the capture is counted too: 8 threads x 300 lines = 2400.
    EXPECT_EQ(capture.size(), static_cast<std::size_t>(kThreads * kLines));
}

TEST(Log, AnUnopenableFileLeavesStderrLogging) {
    // A FIFO would block open() until something read it, a symlink would send
    // the lines out of the data folder.
    struct Case {
        const char* name;
        // Puts the obstacle at the log's path. The second argument is a folder that has to stay
        // empty.
        void (*make)(const std::filesystem::path& log, const std::filesystem::path& outside);
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const auto& f, const auto&) { std::filesystem::create_directories(f); }, "Is a directory"},
        // Opened without blocking, a FIFO nobody reads cannot be opened for writing.
        {"a fifo", [](const auto& f, const auto&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "No such device"},
        {"a symlink out", [](const auto& f, const auto& outside) { std::filesystem::create_symlink(outside / "x", f); },
         "leads outside the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, outside;
        LogFileGuard guard;
        // The obstacle has to be in place before the log is opened.
        c.make(folder.path() / "log.txt", outside.path());
        LogCapture capture;
        EXPECT_FALSE(OpenLogFile(folder.path()));
        EXPECT_TRUE(
            capture.Contains(std::string("Cannot open the log file ") + (folder.path() / "log.txt").string() + ": "))
            << (capture.size() ? capture.lines()[0] : "nothing logged");
        EXPECT_TRUE(capture.Contains(c.reason));
        LogLine("still logged");
        EXPECT_TRUE(capture.Contains("still logged"));
        // The symlink's target does not exist, so opening through it for writing could create "x"
        // here.
        EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    }
}

// A data folder that cannot be made is what the line says, not a file that
// "leads outside" it.
TEST(Log, AFolderThatCannotBeMadeIsNamedAsTheCause) {
    TempFolder folder;
    LogFileGuard guard;
    // A plain file in the middle of the path keeps the folders below it from being made.
    WriteFile(folder.path() / "plain-file", "x");
    LogCapture capture;
    EXPECT_FALSE(OpenLogFile(folder.path() / "plain-file" / "data"));
    EXPECT_TRUE(capture.Contains("the data folder cannot be made")) << (capture.size() ? capture.lines().back() : "");
    EXPECT_FALSE(capture.Contains("leads outside"));
}

}  // namespace
}  // namespace ac
