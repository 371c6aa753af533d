// Kills a process that saves the store in a loop with SIGKILL at random
// moments, many times over, and checks after each kill that the store holds
// exactly one whole save: the figures of a long run of the store kill test.
//
//   bench_store_kill [--kills N] [--seed S]
//
// Prints the kills, how many landed inside a transaction (a hot journal was
// left behind), and any store that did not reopen whole.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "args.h"
#include "platform/files/log.h"
#include "platform/storage/store.h"
#include "support/store_generations.h"

int main(int argc, char** argv) {
    const char* killsArg = ac::bench::ArgValue(argc, argv, "--kills");
    const char* seedArg = ac::bench::ArgValue(argc, argv, "--seed");
    const int kills = killsArg ? std::atoi(killsArg) : 300;
    std::mt19937 random(seedArg ? static_cast<unsigned>(std::atoi(seedArg)) : 1u);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arrowclash-store-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ac::SetLogSink([](std::string_view) {});
    int midTransaction = 0, broken = 0, lost = 0, last = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kills; ++kill) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            std::fclose(stderr);  // the store's log lines
            ac::test::SaveGenerationsUntilKilled(folder, fds[1]);
        }
        close(fds[1]);
        int reported = last;
        if (read(fds[0], &reported, sizeof reported) != static_cast<ssize_t>(sizeof reported)) return 1;
        // Somewhere within the next save or two (one save takes a few ms).
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (int more = 0; read(fds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more);) reported = more;
        close(fds[0]);
        std::error_code ec;
        if (std::filesystem::exists(folder / "store.db-journal", ec)) ++midTransaction;

        const ac::Store reopened = ac::Store::Open(folder);
        const std::optional<int> generation = ac::test::AgreedGeneration(reopened);
        if (!generation || ac::test::HasCorruptCopy(folder)) {
            ++broken;
        } else if (*generation != reported && *generation != reported + 1) {
            ++lost;
        }
        last = generation.value_or(last);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%d kills in %.0f s, %d inside a transaction (a hot journal left), %d stores not whole, %d saves lost\n", kills,
        seconds, midTransaction, broken, lost);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return broken + lost == 0 ? 0 : 1;
}
