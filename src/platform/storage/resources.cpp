#include "platform/storage/resources.h"

#include <system_error>
#include <utility>

#include "platform/audio/audio_clip.h"
#include "platform/files/file_access.h"
#include "platform/files/log.h"
#include "platform/files/paths.h"

namespace ac {
namespace {

// An extension is one plain name part ("bytes"); a leading dot is tolerated.
std::optional<std::string_view> CleanExtension(std::string_view ext) {
    if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    if (ext.empty() || ext.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return std::nullopt;
    }
    return ext;
}

std::optional<std::filesystem::path> RelativeFile(std::string_view path, std::string_view ext) {
    const std::optional<std::string_view> cleanExt = CleanExtension(ext);
    if (!cleanExt || !IsSafeResourcePath(path)) return std::nullopt;
    std::string name(path);
    name += '.';
    name += *cleanExt;
    return std::filesystem::path(std::move(name));
}

// Missing is quietly no file; something else under the name (a FIFO that
// would block a read, a device, a folder) is passed over with a log line.
bool IsRegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::is_regular_file(status)) return true;
    if (std::filesystem::exists(status)) LogLine("Resource " + file.string() + " is not a regular file; not used");
    return false;
}

std::string_view LastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

Resources::Resources(std::filesystem::path dataFolder, std::filesystem::path assetsFolder)
    : dataFolder_(std::move(dataFolder)), assetsFolder_(std::move(assetsFolder)) {}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path, std::string_view ext) const {
    return ResolveFirst(path, {ext});
}

// Folder before extension: anything in the data folder's Resources/ wins over
// the shipped assets, whatever its extension.
std::optional<std::filesystem::path> Resources::ResolveFirst(std::string_view path,
                                                             std::initializer_list<std::string_view> exts) const {
    for (const std::filesystem::path& root : {userResourcesFolder(), assetsFolder_}) {
        if (root.empty()) continue;
        if (root != assetsFolder_ && !UserFolderInside()) continue;
        for (std::string_view ext : exts) {
            const std::optional<std::filesystem::path> relative = RelativeFile(path, ext);
            if (!relative) return std::nullopt;
            std::filesystem::path candidate = root / *relative;
            if (!IsRegularFile(candidate)) continue;
            // A symlink (of the file or of a folder on the way) may point out of
            // its root; such a file is not an asset of ours.
            if (!IsInsideFolder(candidate, root)) {
                LogLine("Resource " + candidate.string() + " leads outside " + root.string() + "; not used");
                continue;
            }
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) const {
    const std::optional<std::filesystem::path> file = Resolve(path, "bytes");
    if (!file) return std::nullopt;
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes = ReadRegularFile(*file, kMaxBytesSize, error);
    if (!bytes) LogLine("Resource " + file->string() + " cannot be loaded: " + error);
    return bytes;
}

std::shared_ptr<AudioClip> Resources::LoadClip(std::string_view path, ClipKind kind) const {
    const std::optional<std::filesystem::path> file = ResolveFirst(path, {"ogg", "wav"});
    if (!file) return nullptr;
    return AudioClip::FromFile(*file, std::string(LastPart(path)), kind, clipMixRate_);
}

std::optional<std::filesystem::path> Resources::ResolveImage(std::string_view path) const {
    return Resolve(path, "png");
}

// Resources/ itself must be the data folder's own: a symlink out of it would
// hand every file below it to wherever it points. Said once a run.
bool Resources::UserFolderInside() const {
    std::error_code ec;
    const std::filesystem::path folder = userResourcesFolder();
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, ec))) return true;
    if (IsInsideFolder(folder, dataFolder_)) return true;
    if (!userFolderRefused_.exchange(true)) {
        LogLine("Resource folder " + folder.string() + " leads outside the data folder; not used");
    }
    return false;
}

std::optional<std::filesystem::path> Resources::WritablePath(std::string_view name, std::string_view ext) const {
    const std::optional<std::filesystem::path> relative = RelativeFile(name, ext);
    if (!relative || !UserFolderInside()) return std::nullopt;
    EnsureFolder(userResourcesFolder());
    if (!UserFolderInside()) return std::nullopt;
    std::filesystem::path file = userResourcesFolder() / *relative;
    // Checked before the folders are made and again after: a symlinked folder
    // on the way must not take the write (or the new folders) elsewhere.
    if (!IsInsideFolder(file, userResourcesFolder())) return std::nullopt;
    EnsureFolder(file.parent_path());
    if (!IsInsideFolder(file, userResourcesFolder())) return std::nullopt;
    return file;
}

}  // namespace ac
