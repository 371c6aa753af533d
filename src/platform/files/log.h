#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ac {

// Writes one plain text line to standard error and, once OpenLogFile was
// called, appends it to log.txt in the data folder. Lines logged before the
// file is open are kept (the last few hundred) and written to it when it opens,
// so start-up problems such as a moved-aside store still reach the file.
// Thread-safe; never call it from the audio thread (it takes a lock and does I/O).
void LogLine(std::string_view text);

// Opens (appending) dataFolder/log.txt, creating the folder if needed. A log
// that has grown past kLogRotateBytes, now or later in the run, is renamed to
// log.old.txt and a new one begins.
// Returns false, with a line on stderr, when the file cannot be opened; logging
// then goes on to stderr only. Calling it again switches to the new folder.
bool OpenLogFile(const std::filesystem::path& dataFolder);

// Closes the log file; later lines go to stderr only.
void CloseLogFile();

inline constexpr std::uintmax_t kLogRotateBytes = 4u << 20;

// Receives every logged line (without its newline) in addition to stderr and
// the file. Returns the previous sink. An empty function removes the sink.
using LogSink = std::function<void(std::string_view)>;
LogSink SetLogSink(LogSink sink);

// Collects the lines logged while it lives (tests assert "logged X" or
// "logged nothing" with it). Captures nest: an inner capture passes every line
// on to the one it replaced, and restores it when it goes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // True when some captured line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    std::size_t size() const;
    void Clear();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    LogSink previous_;
};

}  // namespace ac
