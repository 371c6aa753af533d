#include "support/store_generations.h"

#include <unistd.h>

#include <string>

#include "platform/storage/store.h"

namespace ac::test {
namespace {

std::string TextOf(int generation) {
    return std::string(300, static_cast<char>('a' + generation % 26)) + std::to_string(generation);
}

}  // namespace

void WriteGeneration(Store& store, int generation) {
    store.SetInt("gen", generation);
    for (int k = 0; k < kGenerationKeys; ++k) {
        const std::string n = std::to_string(k);
        store.SetInt("i" + n, generation);
        store.SetFloat("f" + n, static_cast<float>(generation) + 0.25f);
        store.SetString("s" + n, TextOf(generation));
    }
}

std::optional<int> AgreedGeneration(const Store& store) {
    const int generation = store.GetInt("gen");
    if (store.size() != static_cast<std::size_t>(1 + 3 * kGenerationKeys)) return std::nullopt;
    for (int k = 0; k < kGenerationKeys; ++k) {
        const std::string n = std::to_string(k);
        if (store.GetInt("i" + n) != generation || store.GetFloat("f" + n) != static_cast<float>(generation) + 0.25f ||
            store.GetString("s" + n) != TextOf(generation)) {
            return std::nullopt;
        }
    }
    return generation;
}

bool HasCorruptCopy(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

void SaveGenerationsUntilKilled(const std::filesystem::path& folder, int reportFd) {
    Store store = Store::Open(folder);
    for (int generation = store.GetInt("gen") + 1;; ++generation) {
        WriteGeneration(store, generation);
        if (!store.Save()) _exit(3);
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(5);
    }
}

}  // namespace ac::test
