#pragma once
// Saves of the store that can be told apart after a kill: every key of one
// save carries its generation number, so a store that reopens with keys of
// two generations was torn. Shared by the store kill test and its long run
// (bench/store_kill.cpp).

#include <filesystem>
#include <optional>

namespace ac {
class Store;
}

namespace ac::test {

inline constexpr int kGenerationKeys = 150;

// Sets every key (and "gen") to `generation`'s values.
void WriteGeneration(Store& store, int generation);
// The generation every key agrees on; nothing when the keys are torn.
std::optional<int> AgreedGeneration(const Store& store);
// A store file moved aside as damaged lies in `folder`.
bool HasCorruptCopy(const std::filesystem::path& folder);
// In a child process: opens the store of `folder` and saves generation after
// generation, writing each saved number to `reportFd`, until it is killed.
[[noreturn]] void SaveGenerationsUntilKilled(const std::filesystem::path& folder, int reportFd);

}  // namespace ac::test
