#pragma once

// Opening files that come from the player's data folder or the assets, where
// anything may sit under a known name: a FIFO (open() would wait for a
// writer forever), a device, a folder, a symlink out of the folder. Files are
// opened non-blocking and kept only when they are regular files; paths are
// resolved (symlinks included) and must stay inside their root folder.
//
// No logging here: the audio decoders and the fuzzers use this too; callers
// log the reason they get back.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ac {

// An open regular file (read-only or append-only), closed on destruction.
class RegularFile {
public:
    // Opens `file` for reading. On failure the result is not open() and
    // `error` says why (for instance "not a regular file").
    static RegularFile OpenForRead(const std::filesystem::path& file, std::string& error);
    // Opens `file` for appending, creating it (mode 0644) when missing.
    static RegularFile OpenForAppend(const std::filesystem::path& file, std::string& error);

    RegularFile() = default;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Size in bytes when it was opened.
    std::uint64_t size() const { return size_; }

    // Reads up to n bytes at `offset`; the count read (short at the end), or -1.
    std::ptrdiff_t ReadAt(std::uint64_t offset, void* out, std::size_t n) const;
    // Writes all of `bytes`; false on an error.
    bool WriteAll(const void* bytes, std::size_t n) const;
    // Gives the descriptor away (to fdopen, say); the object is then closed.
    int Release();

private:
    static RegularFile Open(const std::filesystem::path& file, int flags, std::string& error);

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The whole file, when it is a regular file of at most maxBytes bytes.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                         std::string& error);

// True when `path`, with every symlink resolved, lies inside `root` (also
// resolved). A path that does not exist yet is judged by its nearest existing
// ancestor, so it also answers "would a file created here land inside?".
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace ac
