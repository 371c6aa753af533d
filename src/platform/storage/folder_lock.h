#pragma once

#include <filesystem>

namespace ac {

// Tells whether another running game uses the same data folder. Each game
// holds an advisory lock on <folder>/arrowclash.lock while it runs; the
// system drops it when the process ends, however it ends, so a crashed game
// leaves no stale lock behind.
class FolderLock {
public:
    FolderLock() = default;
    // Takes the lock of `folder`, or finds it held by another process.
    static FolderLock Take(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Another running process held the lock when it was taken.
    bool heldElsewhere() const { return heldElsewhere_; }

    static constexpr const char* kFileName = "arrowclash.lock";

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace ac
