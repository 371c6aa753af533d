/*
 * Turns resource names without an extension into files and loads them. RelativeFile checks the
 * name and the extension before either becomes part of a path, and both the lookups and
 * WritablePath go through it. ResolveFirst then searches the user's folder before the shipped
 * assets, and the loaders build on the file it finds. A refused name, a missing file and a failed
 * read all come back as an empty result.
 */
#include "platform/resources.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "platform/audio_clip.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace ac {
namespace {

// An extension is one plain name part ("bytes"); a leading dot is tolerated.
std::optional<std::string_view> CleanExtension(std::string_view ext) {
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  // The explicit length 3 keeps the NUL in the set; taken as a C string the literal would end
  // before it.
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

bool IsRegularFile(const std::filesystem::path& file) {
  // The error_code overload reports trouble as false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Accepts only relative names with forward slashes whose every part is a real name. "sfx/hit"
// passes; "/hit", "sfx//hit", "sfx/" and "sfx/../hit" fail, the middle two because they contain an
// empty part.
bool IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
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
    // Joined to an empty root, the name would be looked up in the working directory.
    if (root.empty()) continue;
    for (std::string_view ext : exts) {
      const std::optional<std::filesystem::path> relative = RelativeFile(path, ext);
      // A refused name or extension ends the whole search, not just this candidate.
      if (!relative) return std::nullopt;
      std::filesystem::path candidate = root / *relative;
      if (IsRegularFile(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) const {
  const std::optional<std::filesystem::path> file = Resolve(path, "bytes");
  if (!file) return std::nullopt;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(*file, ec);
  if (ec) return std::nullopt;
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxBytesSize) {
    LogLine("Resource " + file->string() + " is too large to load (" + std::to_string(size) + " bytes)");
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that changed size since we asked: keep what was there.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A file that shrank sets the eof and fail bits, which is fine here; bad() singles out a real
  // read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::shared_ptr<AudioClip> Resources::LoadClip(std::string_view path) const {
  // Within one folder ogg wins over wav, but a wav in the user's folder still beats a shipped ogg.
  const std::optional<std::filesystem::path> file = ResolveFirst(path, {"ogg", "wav"});
  if (!file) return nullptr;
  // The clip is named by the last part of the path, "hit" for "sfx/hit".
  return AudioClip::FromFile(*file, std::string(LastPart(path)), clipMixRate_);
}

std::optional<std::filesystem::path> Resources::ResolveImage(std::string_view path) const {
  return Resolve(path, "png");
}

// Unlike Resolve, this does not ask whether the file exists. Once written, it is found ahead of a
// shipped asset of the same name and extension.
std::optional<std::filesystem::path> Resources::WritablePath(std::string_view name, std::string_view ext) const {
  const std::optional<std::filesystem::path> relative = RelativeFile(name, ext);
  if (!relative) return std::nullopt;
  std::filesystem::path file = userResourcesFolder() / *relative;
  // The name may hold subfolders, so the file's own parent is prepared rather than just the root.
  EnsureFolder(file.parent_path());
  return file;
}

}  // namespace ac
