#include "platform/files/log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>

#include "platform/files/file_access.h"
#include "platform/files/paths.h"

namespace ac {
namespace {

// Lines logged before the file opens, written to it when it does.
constexpr std::size_t kEarlyLineLimit = 256;

struct LogState {
    std::mutex mutex;
    RegularFile file;
    bool fileOpen = false;
    std::filesystem::path folder;  // of the open file
    std::uint64_t written = 0;     // bytes in the open file
    std::deque<std::string> early;
    LogSink sink;
};

LogState& State() {
    static LogState* state = new LogState;  // never destroyed: lines may come during static teardown
    return *state;
}

// Past kLogRotateBytes the file becomes log.old.txt (replacing the one
// before) and a new one starts: a run that logs without end keeps at most
// twice that on disk.
void Rotate(LogState& s) {
    s.file = RegularFile();
    std::error_code ec;
    std::filesystem::rename(s.folder / "log.txt", s.folder / "log.old.txt", ec);
    std::string error;
    s.file = RegularFile::OpenForAppend(s.folder / "log.txt", error);
    s.fileOpen = s.file.open();
    s.written = s.fileOpen ? s.file.size() : 0;
}

void WriteToFile(LogState& s, std::string_view text) {
    std::string line(text);
    line += '\n';
    s.file.WriteAll(line.data(), line.size());
    s.written += line.size();
    if (s.written > kLogRotateBytes) Rotate(s);
}

}  // namespace

void LogLine(std::string_view text) {
    LogState& s = State();
    LogSink sink;
    {
        std::lock_guard lock(s.mutex);
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        if (s.fileOpen) {
            WriteToFile(s, text);
        } else {
            if (s.early.size() == kEarlyLineLimit) s.early.pop_front();
            s.early.emplace_back(text);
        }
        sink = s.sink;
    }
    // Outside the lock, so a sink may log or install another sink.
    if (sink) sink(text);
}

bool OpenLogFile(const std::filesystem::path& dataFolder) {
    const bool haveFolder = EnsureFolder(dataFolder);
    const std::filesystem::path file = dataFolder / "log.txt";
    // Whatever sits under the name (a FIFO, a device, a symlink out of the
    // folder) must not stall start-up or receive our lines.
    std::string error;
    RegularFile opened;
    if (!haveFolder) {
        error = "the data folder cannot be made";
    } else if (!IsInsideFolder(file, dataFolder)) {
        error = "it leads outside the data folder";
    } else {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > kLogRotateBytes &&
            !ec) {
            std::filesystem::rename(file, dataFolder / "log.old.txt", ec);
        }
        opened = RegularFile::OpenForAppend(file, error);
    }

    LogState& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.file = std::move(opened);
        s.fileOpen = s.file.open();
        s.folder = dataFolder;
        s.written = s.fileOpen ? s.file.size() : 0;
        if (s.fileOpen) {
            for (const std::string& line : s.early) WriteToFile(s, line);
            s.early.clear();
            return true;
        }
    }
    // Outside the lock: LogLine takes it.
    LogLine("Cannot open the log file " + file.string() + ": " + error + "; logging to standard error only");
    return false;
}

void CloseLogFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file = RegularFile();
    s.fileOpen = false;
}

LogSink SetLogSink(LogSink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::swap(s.sink, sink);
    return sink;
}

struct LogCapture::Shared {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    LogSink next;  // the sink this capture replaced; every line is passed on to it
};

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
    // The sink holds the shared part, so a line arriving while the capture is
    // being torn down still finds live storage.
    previous_ = SetLogSink([shared = shared_](std::string_view text) {
        LogSink next;
        {
            std::lock_guard lock(shared->mutex);
            shared->lines.emplace_back(text);
            next = shared->next;
        }
        if (next) next(text);
    });
    std::lock_guard lock(shared_->mutex);
    shared_->next = previous_;
}

LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(shared_->mutex);
    return std::any_of(shared_->lines.begin(), shared_->lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

std::size_t LogCapture::size() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines.size();
}

void LogCapture::Clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->lines.clear();
}

}  // namespace ac
