// A save killed at any moment must leave the last completed save intact: the
// writer runs in a child process that is killed with SIGKILL mid-save, and the
// parent reopens the store and checks that every key belongs to one save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/files/log.h"
#include "platform/storage/store.h"
#include "support/store_generations.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

using test::TempFolder;

using test::HasCorruptCopy;
using test::kGenerationKeys;
using test::WriteGeneration;

// The generation all keys agree on, or -1 (with a failure) when they do not.
int ConsistentGeneration(const Store& store) {
    const std::optional<int> generation = test::AgreedGeneration(store);
    if (!generation) ADD_FAILURE() << "the keys are not all from generation " << store.GetInt("gen");
    return generation.value_or(-1);
}

// ---- Killing at chosen points: a VFS shim in the child kills the process at
// the nth operation of one kind, so each case hits the same moment every run.

enum class KillAt { DbWrite, TornDbWrite, JournalWrite, DbSync, JournalDelete, AfterJournalDelete };

struct KillPoint {
    KillAt at = KillAt::DbWrite;
    int nth = 1;  // the nth such operation after arming
};

KillPoint gKill;
bool gArmed = false;
int gCount = 0;
sqlite3_vfs* gReal = nullptr;

bool Due(KillAt at) {
    if (!gArmed || gKill.at != at) return false;
    return ++gCount >= gKill.nth;
}

[[noreturn]] void Die() {
    raise(SIGKILL);
    _exit(99);
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDb;
    bool journal;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int ShimClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int ShimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int ShimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    ShimFile* shim = reinterpret_cast<ShimFile*>(f);
    if (shim->mainDb && Due(KillAt::TornDbWrite)) {
        // Half a page reaches the disk, then the power goes.
        Real(f)->pMethods->xWrite(Real(f), buf, n / 2, off);
        Die();
    }
    if ((shim->mainDb && Due(KillAt::DbWrite)) || (shim->journal && Due(KillAt::JournalWrite))) Die();
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int ShimSync(sqlite3_file* f, int flags) {
    if (reinterpret_cast<ShimFile*>(f)->mainDb && Due(KillAt::DbSync)) Die();
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int ShimLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int ShimUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int ShimCheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int ShimFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int ShimSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int ShimDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Rollback-journal mode never maps shared memory or memory-maps pages here,
// so version 1 methods are all the shim needs.
const sqlite3_io_methods kShimMethods = {1,
                                         ShimClose,
                                         ShimRead,
                                         ShimWrite,
                                         ShimTruncate,
                                         ShimSync,
                                         ShimFileSize,
                                         ShimLock,
                                         ShimUnlock,
                                         ShimCheckReserved,
                                         ShimFileControl,
                                         ShimSectorSize,
                                         ShimDeviceCharacteristics,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    shim->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    const int rc = gReal->xOpen(gReal, name, shim->real, flags, outFlags);
    shim->base.pMethods = shim->real->pMethods != nullptr ? &kShimMethods : nullptr;
    return rc;
}

int ShimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // Deleting the journal is the commit point of a rollback-journal save.
    if (Due(KillAt::JournalDelete)) Die();
    const int rc = gReal->xDelete(gReal, name, syncDir);
    if (Due(KillAt::AfterJournalDelete)) Die();
    return rc;
}
int ShimAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int ShimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}

void InstallShim() {
    static sqlite3_vfs shim;
    gReal = sqlite3_vfs_find(nullptr);
    shim = *gReal;
    shim.iVersion = 1;
    shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
    shim.zName = "kill-shim";
    shim.pAppData = nullptr;
    shim.xOpen = ShimOpen;
    shim.xDelete = ShimDelete;
    shim.xAccess = ShimAccess;
    shim.xFullPathname = ShimFullPathname;
    sqlite3_vfs_register(&shim, 1);
}

struct KillCase {
    const char* name;
    KillPoint point;
    int expectedGeneration;  // 1: the save in flight is lost whole; 2: it is complete
};

const KillCase kKillCases[] = {
    {"first journal write", {KillAt::JournalWrite, 1}, 1},
    {"a later journal write", {KillAt::JournalWrite, 5}, 1},
    {"first database write", {KillAt::DbWrite, 1}, 1},
    {"torn database page", {KillAt::TornDbWrite, 3}, 1},
    {"last database pages", {KillAt::DbWrite, 12}, 1},
    {"before the database sync", {KillAt::DbSync, 1}, 1},
    {"just before the commit", {KillAt::JournalDelete, 1}, 1},
    {"just after the commit", {KillAt::AfterJournalDelete, 1}, 2},
};

TEST(StoreKill, ASaveKilledAtAnyPointLeavesOneWholeSave) {
    for (const KillCase& c : kKillCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const pid_t child = fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            InstallShim();
            Store store = Store::Open(folder.path());
            WriteGeneration(store, 1);
            if (!store.Save()) _exit(3);
            WriteGeneration(store, 2);
            gKill = c.point;
            gArmed = true;
            store.Save();
            _exit(4);  // the kill point was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "the writer was not killed (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                          << ")";
            continue;
        }

        LogCapture log;
        Store reopened = Store::Open(folder.path());
        EXPECT_TRUE(reopened.persistent());
        EXPECT_FALSE(HasCorruptCopy(folder.path())) << "a killed save must not look like a broken file";
        EXPECT_EQ(log.size(), 0u);
        EXPECT_EQ(ConsistentGeneration(reopened), c.expectedGeneration);
    }
}

// ---- Killing at a moment the parent picks: the writer saves in a loop and
// reports each completed save through a pipe.

TEST(StoreKill, AWriterKilledWhileSavingInALoopKeepsItsLastSave) {
    TempFolder folder;
    int last = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            test::SaveGenerationsUntilKilled(folder.path(), fds[1]);
        }
        close(fds[1]);
        // Let it complete a few saves, then kill it somewhere in the next one.
        int reported = last;
        for (int seen = 0; seen < 2 + round; ++seen) {
            ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        }
        usleep(static_cast<useconds_t>(round * 700));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        for (int more = 0; read(fds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more);) reported = more;
        close(fds[0]);

        Store reopened = Store::Open(folder.path());
        EXPECT_FALSE(HasCorruptCopy(folder.path()));
        const int generation = ConsistentGeneration(reopened);
        // Saved and reported, or saved with the kill landing before the report.
        EXPECT_TRUE(generation == reported || generation == reported + 1)
            << "found generation " << generation << ", last reported " << reported;
        EXPECT_GT(generation, last);
        last = generation;
    }
}

}  // namespace
}  // namespace ac
