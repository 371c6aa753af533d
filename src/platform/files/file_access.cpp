#include "platform/files/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace ac {

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// O_NONBLOCK keeps open() of a FIFO from waiting for its other end; once the
// file is known to be regular the flag is cleared again (it means nothing for
// regular files, but reads should not be surprised by it either).
RegularFile RegularFile::Open(const std::filesystem::path& file, int flags, std::string& error) {
    RegularFile result;
    int fd;
    do {
        fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return result;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    result.fd_ = fd;
    result.size_ = static_cast<std::uint64_t>(info.st_size);
    return result;
}

RegularFile RegularFile::OpenForRead(const std::filesystem::path& file, std::string& error) {
    return Open(file, O_RDONLY, error);
}

RegularFile RegularFile::OpenForAppend(const std::filesystem::path& file, std::string& error) {
    return Open(file, O_WRONLY | O_APPEND | O_CREAT, error);
}

std::ptrdiff_t RegularFile::ReadAt(std::uint64_t offset, void* out, std::size_t n) const {
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, bytes + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(done);
}

bool RegularFile::WriteAll(const void* bytes, std::size_t n) const {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd_, p + done, n - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

int RegularFile::Release() {
    size_ = 0;
    return std::exchange(fd_, -1);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                         std::string& error) {
    const RegularFile in = RegularFile::OpenForRead(file, error);
    if (!in.open()) return std::nullopt;
    if (in.size() > maxBytes) {
        error = "too large (" + std::to_string(in.size()) + " bytes)";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.size()));
    const std::ptrdiff_t got = in.ReadAt(0, bytes.data(), bytes.size());
    if (got < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // A file that shrank since it was opened: keep what was there.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& root) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::canonical(root, ec);
    if (ec) return false;
    // A dangling symlink as the last part would let a file be created
    // wherever it points: follow it by hand (weakly_canonical takes a name
    // whose target is missing as written).
    std::filesystem::path target = std::filesystem::absolute(path, ec);
    if (ec) return false;
    for (int hops = 0; std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec)); ++hops) {
        if (hops == 40) return false;  // a loop
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) return false;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    // weakly_canonical resolves the part that exists and keeps the rest as
    // written, so a file that is yet to be created is judged by its folder.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (ec) return false;
    auto b = base.begin();
    auto r = resolved.begin();
    for (; b != base.end(); ++b, ++r) {
        if (r == resolved.end() || *r != *b) return false;
    }
    // Nothing left that climbs out again ("a/../.." stays as written when it
    // names parts that do not exist).
    for (; r != resolved.end(); ++r) {
        if (*r == "..") return false;
    }
    return true;
}

}  // namespace ac
