#include "core/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace ac {
namespace {

std::string Reason(std::string_view what, const std::filesystem::path& file, int error) {
    std::string text(what);
    text += ' ';
    text += file.string();
    text += ": ";
    text += std::strerror(error);
    return text;
}

// Unique among threads and processes writing into the same folder. The
// target's name is cut short in it, so that a target name near the 255-byte
// limit still leaves room for the suffix.
std::filesystem::path TempBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    constexpr std::size_t kNameBytes = 64;
    const std::string name = target.filename().string();
    return target.parent_path() / ("." + name.substr(0, kNameBytes) + ".tmp-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter.fetch_add(1)));
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::span<const std::uint8_t> bytes) {
    const std::filesystem::path temp = TempBeside(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Reason("cannot create", temp, errno);

    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Reason("cannot write", temp, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Reason("cannot close", temp, error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Reason("cannot replace", target, error);
    }
    // Make the rename itself durable; a failure here loses nothing already
    // visible, so it is not reported.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return std::nullopt;
}

}  // namespace ac
