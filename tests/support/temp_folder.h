#pragma once

// A fresh folder under the system's temp directory, removed with everything
// in it when the object goes. Tests run in parallel; each gets its own.

#include <filesystem>
#include <string>
#include <string_view>

namespace ac::test {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "arrowclash-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `file` (its folders made first), replacing what was there.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

}  // namespace ac::test
