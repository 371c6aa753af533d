/*
 * Exercises a key-value store kept in one SQLite file, through its public calls and through the
 * bytes and files left in its folder. The usual path is to set values in memory, Save, then open
 * the same folder again and compare, because only a fresh open shows what reached the disk. Bad
 * files, foreign schemas, locks and full disks are produced with raw writes, direct SQLite calls
 * or a process-wide file size limit. CorruptCopies then tells whether the store set a file aside,
 * which is expected for bad content but not for trouble around the file. Log captures must exist
 * before the Open or Save whose lines they check.
 */
#include "platform/storage/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/files/log.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Searching backwards from position 0 can only match at the start, so this is a prefix test on the
// file name. A journal that was moved aside carries the same prefix, so callers counting store
// files must filter out names with "-journal". The folder has to exist, and the order of the
// result is unspecified.
std::vector<std::filesystem::path> CorruptCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("store.db.corrupt-", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// Every stored key the game uses, with its type; an empty store must read
// each of them as its type's default.
enum class Type { Int, Float, String };
struct KeyCase {
    std::string key;
    Type type;
};

// Ten fixed keys, twenty scores (0 to 19) and nineteen unlocks (2 to 20, there is no item 1) make
// the 49 that the next test asserts. Adding a key here means changing that number too.
std::vector<KeyCase> GameKeys() {
    std::vector<KeyCase> keys = {
        {"play", Type::Int},       {"nextscene", Type::String}, {"unlockSong", Type::Int},
        {"updateok", Type::Int},   {"scrll", Type::Int},        {"ScrollDirection", Type::Int},
        {"Fullscreen", Type::Int}, {"ResolutionX", Type::Int},  {"ResolutionY", Type::Int},
        {"Volume", Type::Float},
    };
    for (int i = 0; i <= 19; ++i) keys.push_back({"score" + std::to_string(i), Type::Float});
    for (int i = 2; i <= 20; ++i) keys.push_back({"unlocked_item" + std::to_string(i), Type::Int});
    return keys;
}

TEST(Store, EmptyStoreReadsEveryGameKeyAsItsDefault) {
    TempFolder folder;
    LogCapture log;
    Store store = Store::Open(folder.path());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(log.size(), 0u) << "a fresh store is not worth a log line";
    const std::vector<KeyCase> keys = GameKeys();
    ASSERT_EQ(keys.size(), 49u);
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(c.key);
        // A missing key must be told apart from a stored default: the getters would give 0 or ""
        // in both cases.
        EXPECT_FALSE(store.HasKey(c.key));
        switch (c.type) {
            case Type::Int: EXPECT_EQ(store.GetInt(c.key), 0); break;
            // Comparing bits makes the check stricter than ==, which would also accept -0.0f.
            case Type::Float: EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(c.key)), 0u); break;
            case Type::String: EXPECT_EQ(store.GetString(c.key), ""); break;
        }
    }
}

// Values chosen where a careless encoding breaks: int limits, floats that
// do not survive text or NULL conversion, strings with quotes and NULs.
struct ValueCase {
    // The alternative held by the variant decides which setter and getter a case goes through, so
    // a text value must be built as std::string.
    std::string key;
    std::variant<int, float, std::string> value;
};

// Keys must stay distinct, because the reopened store's size is compared with the number of cases.
// Even the empty key counts as a key of its own.
std::vector<ValueCase> TrickyValues() {
    // The "nul" case passes its length, 4, since a plain literal would end at the first NUL and
    // store just "a". The NaN cases carry payload bits and a sign that a conversion to text and
    // back would normally lose.
    return {
        {"play", 7},
        {"int-min", std::numeric_limits<int>::min()},
        {"int-max", std::numeric_limits<int>::max()},
        {"minus-one", -1},
        {"Volume", 0.1f},
        {"neg-zero", -0.0f},
        {"nan-payload", std::bit_cast<float>(0x7fc12345u)},
        {"neg-nan", std::bit_cast<float>(0xffa00001u)},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"float-max", std::numeric_limits<float>::max()},
        {"nextscene", std::string("SongScene")},
        {"empty", std::string()},
        {"quotes", std::string("it's \"x\"'); DROP TABLE entries; --")},
        {"nul", std::string("a\0b\0", 4)},
        {"utf8", std::string("\xc3\xa9t\xc3\xa9 \xe2\x99\xab")},
        {"long", std::string(100000, 'z')},
        {"", std::string("empty key")},
        {"key with ' and \" and ?1", 42},
    };
}

// get_if gives null for the alternatives not held, so exactly one of the three setters runs.
void Put(Store& store, const ValueCase& c) {
    if (const int* i = std::get_if<int>(&c.value)) store.SetInt(c.key, *i);
    if (const float* f = std::get_if<float>(&c.value)) store.SetFloat(c.key, *f);
    if (const std::string* s = std::get_if<std::string>(&c.value)) store.SetString(c.key, *s);
}

// HasKey comes first because a lost key would read as 0 or "" and so pass for the cases that store
// an empty string. Floats are compared as bits: a NaN never equals itself, and == cannot tell
// -0.0f from 0.0f.
void ExpectHolds(const Store& store, const ValueCase& c) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    EXPECT_TRUE(store.HasKey(c.key));
    if (const int* i = std::get_if<int>(&c.value)) {
        EXPECT_EQ(store.GetInt(c.key), *i);
    } else if (const float* f = std::get_if<float>(&c.value)) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(c.key)), std::bit_cast<std::uint32_t>(*f));
    } else {
        EXPECT_EQ(store.GetString(c.key), std::get<std::string>(c.value));
    }
}

// The first store is closed before the second opens, so the second round of checks can only be
// answered from the file.
TEST(Store, ValuesAreVisibleAtOnceAndSurviveReopenBitExact) {
    TempFolder folder;
    const std::vector<ValueCase> cases = TrickyValues();
    {
        Store store = Store::Open(folder.path());
        for (const ValueCase& c : cases) Put(store, c);
        for (const ValueCase& c : cases) ExpectHolds(store, c);  // before any save
        ASSERT_TRUE(store.Save());
    }
    Store reopened = Store::Open(folder.path());
    // Catches keys that were merged, cut short or added on the way to disk, for instance if the
    // key with quotes were stored under another name.
    EXPECT_EQ(reopened.size(), cases.size());
    for (const ValueCase& c : cases) ExpectHolds(reopened, c);
}

// The first store goes out of scope with two changes pending, which also pins down that destroying
// a store does not save it.
TEST(Store, OnlySavedChangesReachTheDisk) {
    TempFolder folder;
    {
        Store store = Store::Open(folder.path());
        store.SetInt("play", 3);
        ASSERT_TRUE(store.Save());
        store.SetInt("play", 4);         // changed after the save
        store.SetFloat("Volume", 0.5f);  // added after the save
        EXPECT_EQ(store.GetInt("play"), 4);
    }
    Store reopened = Store::Open(folder.path());
    EXPECT_EQ(reopened.GetInt("play"), 3);
    EXPECT_FALSE(reopened.HasKey("Volume"));
}

// The web build copies the data folder to the browser's storage from this
// hook: it must follow every Save that wrote, and only those.
TEST(Store, TheWrittenHookFollowsEverySaveThatWroteAndOnlyThose) {
    TempFolder folder;
    int calls = 0;
    Store store = Store::Open(folder.path());
    store.SetOnWritten([&] { ++calls; });
    // Saving with nothing pending succeeds but writes nothing, so a true result alone does not
    // mean that the hook ran.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(calls, 0) << "nothing was pending";
    store.SetInt("play", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(calls, 1);
    // From here on only the moved-to store is used. The lambda holds the counter by reference, so
    // calls through either store add to the same number.
    Store moved = std::move(store);
    moved.DeleteKey("play");
    ASSERT_TRUE(moved.Save());
    EXPECT_EQ(calls, 2) << "the hook moves with the store";
    Store memory = Store::InMemory();
    memory.SetOnWritten([&] { ++calls; });
    memory.SetInt("play", 1);
    // A change is pending, but there is no file to write: the save reports false and the count
    // stays at 2.
    EXPECT_FALSE(memory.Save());
    EXPECT_EQ(calls, 2);
}

TEST(Store, AKeyOfAnotherTypeReadsAsThatGettersDefault) {
    TempFolder folder;
    {
        Store store = Store::Open(folder.path());
        store.SetString("play", "5");
        store.SetInt("Volume", 1);
        store.SetFloat("nextscene", 2.5f);
        // The first pass reads what the setters left in memory. It then saves and replaces the
        // store with a freshly opened one, so the second pass asks the same questions of the file.
        // Each key is stored with one type, and the getters of other types must neither convert
        // it, as "5" to 5, nor remove it.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_TRUE(store.HasKey("play"));
            EXPECT_EQ(store.GetInt("play"), 0);
            EXPECT_EQ(store.GetFloat("play"), 0.0f);
            EXPECT_EQ(store.GetString("play"), "5");
            EXPECT_EQ(store.GetFloat("Volume"), 0.0f);
            EXPECT_EQ(store.GetString("Volume"), "");
            EXPECT_EQ(store.GetInt("nextscene"), 0);
            EXPECT_EQ(store.GetString("nextscene"), "");
            ASSERT_TRUE(store.Save());
            store = Store::Open(folder.path());  // the same answers from disk
        }
        // A setter replaces the type too, on disk as well.
        store.SetInt("play", 9);
        ASSERT_TRUE(store.Save());
    }
    Store reopened = Store::Open(folder.path());
    EXPECT_EQ(reopened.GetInt("play"), 9);
    EXPECT_EQ(reopened.GetString("play"), "");
}

TEST(Store, DeleteAllEmptiesAtOnceAndOnDiskAfterSave) {
    TempFolder folder;
    {
        Store store = Store::Open(folder.path());
        // Every key is stored as an int whatever its real type, since this test looks only at
        // presence and removal.
        for (const KeyCase& c : GameKeys()) store.SetInt(c.key, 1);
        ASSERT_TRUE(store.Save());
    }
    {
        // This store is dropped without a save, so the next block must still find "play" as 1.
        Store store = Store::Open(folder.path());
        store.DeleteAll();
        EXPECT_EQ(store.size(), 0u);
        EXPECT_FALSE(store.HasKey("play"));
        EXPECT_EQ(store.GetInt("unlocked_item2"), 0);
    }
    // Without a save the erase is not on disk.
    {
        Store store = Store::Open(folder.path());
        EXPECT_EQ(store.GetInt("play"), 1);
        store.DeleteAll();
        ASSERT_TRUE(store.Save());
    }
    {
        Store store = Store::Open(folder.path());
        EXPECT_EQ(store.size(), 0u);
        // Erase, then write one key, then save: only that key survives.
        store.SetInt("play", 1);
        store.SetInt("scrll", 1);
        ASSERT_TRUE(store.Save());
        // "play" and "scrll" are already on disk at this point, so the save has to carry out the
        // erase before it writes "Volume". If it wrote only the new key, the reopened store would
        // hold three entries, not one.
        store.DeleteAll();
        store.SetFloat("Volume", 0.5f);
        ASSERT_TRUE(store.Save());
    }
    Store reopened = Store::Open(folder.path());
    EXPECT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened.GetFloat("Volume"), 0.5f);
    EXPECT_FALSE(reopened.HasKey("play"));
}

TEST(Store, DeleteKeyIsSavedToo) {
    TempFolder folder;
    {
        Store store = Store::Open(folder.path());
        store.SetInt("play", 1);
        store.SetInt("scrll", 1);
        ASSERT_TRUE(store.Save());
        // The key is on disk already, so removing it from memory is not enough: the removal itself
        // must count as a pending change for the second save to write.
        store.DeleteKey("play");
        EXPECT_FALSE(store.HasKey("play"));
        ASSERT_TRUE(store.Save());
    }
    Store reopened = Store::Open(folder.path());
    EXPECT_FALSE(reopened.HasKey("play"));
    EXPECT_EQ(reopened.GetInt("scrll"), 1);
}

// Returns the bytes of a healthy store for the damage cases to spoil. Its 400 values of 200 bytes
// come to 80,000 bytes, enough to spread over many pages, so that cutting or overwriting the later
// part hits real data. The inner block closes the store before the file is read. The scratch
// folder must not be the folder under test.
std::string ValidStoreBytes(const std::filesystem::path& scratch) {
    {
        Store store = Store::Open(scratch);
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
        EXPECT_TRUE(store.Save());
    }
    return ReadFile(scratch / Store::kFileName);
}

// Ways a store file goes bad. Each must be kept aside untouched, logged, and
// the game must get an empty store that saves.
struct CorruptCase {
    const char* name;
    // Writes the bad file to the first path; the second is a folder where a healthy store can be
    // built first. The lambdas capture nothing, which is what lets them convert to plain function
    // pointers.
    void (*make)(const std::filesystem::path& file, const std::filesystem::path& scratch);
    // Text the log must contain. Cases that give no third value expect the damage message; the
    // foreign table has its own, because that file is sound SQLite.
    const char* logged = "is damaged";
};

const CorruptCase kCorruptCases[] = {
    {"garbage bytes",
     [](const std::filesystem::path& file, const std::filesystem::path&) {
         std::string bytes;
         // A fixed formula gives the same bytes on each run: 7, 138, 13 and so on, which does not
         // match the start of an SQLite file.
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
         WriteFile(file, bytes);
     }},
    {"text file",
     [](const std::filesystem::path& file, const std::filesystem::path&) { WriteFile(file, "play=3\nVolume=0.5\n"); }},
    {"cut in half",
     [](const std::filesystem::path& file, const std::filesystem::path& scratch) {
         const std::string bytes = ValidStoreBytes(scratch);
         // The first half keeps the SQLite header, so the file still looks like a database at its
         // start and the damage lies in the pages that are gone.
         WriteFile(file, bytes.substr(0, bytes.size() / 2));
     }},
    {"pages overwritten",
     [](const std::filesystem::path& file, const std::filesystem::path& scratch) {
         std::string bytes = ValidStoreBytes(scratch);
         // The first 4096 bytes, header included, stay as they were. After that every third byte
         // is replaced, so the file has its right length but broken contents.
         for (std::size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
         WriteFile(file, bytes);
     }},
    {"another program's table",
     [](const std::filesystem::path& file, const std::filesystem::path& scratch) {
         // A database whose "entries" table has other columns.
         {
             Store store = Store::Open(scratch);
             store.SetInt("x", 1);
             EXPECT_TRUE(store.Save());
         }
         std::string bytes = ReadFile(scratch / Store::kFileName);
         // SQLite keeps the text of CREATE TABLE in the file, so a column can be renamed by
         // replacing bytes. This string has to match the store's own table definition, spacing
         // included; if that definition changes, the search finds nothing and the assertion below
         // fails.
         const std::string from = "kind INTEGER NOT NULL";
         const std::string to = "size INTEGER NOT NULL";  // same length, so the file stays well-formed
         const std::size_t at = bytes.find(from);
         ASSERT_NE(at, std::string::npos);
         bytes.replace(at, from.size(), to);
         WriteFile(file, bytes);
     },
     "is not a store of this game (its table \"entries\" has other columns"},
};

TEST(Store, ACorruptFileIsMovedAsideLoggedAndReplacedByAnEmptyStore) {
    for (const CorruptCase& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        // The scratch folder is separate so that building a healthy store leaves no files beside
        // the bad one.
        TempFolder folder, scratch;
        const std::filesystem::path file = folder.path() / Store::kFileName;
        c.make(file, scratch.path());
        // Read before the store opens the folder, as the bytes that the copy set aside must still
        // have.
        const std::string original = ReadFile(file);
        WriteFile(folder.path() / "store.db-journal", "stale journal of the broken file");

        LogCapture log;
        Store store = Store::Open(folder.path());
        EXPECT_TRUE(log.Contains(c.logged)) << (log.size() ? log.lines()[0] : "nothing logged");
        EXPECT_TRUE(log.Contains("moved it to"));
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.size(), 0u);

        // The broken file is kept as it was. Its journal is either moved with it
        // or, when SQLite could read enough to judge it worthless, discarded; it
        // must never stay beside the fresh store, where it would be replayed.
        std::filesystem::path kept;
        // A journal may have been moved along with the store file, so only names without
        // "-journal" count, and there must be exactly one.
        for (const std::filesystem::path& p : CorruptCopies(folder.path())) {
            if (p.string().find("-journal") == std::string::npos) {
                EXPECT_TRUE(kept.empty()) << "one copy of the store file";
                kept = p;
            }
        }
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(ReadFile(kept), original);
        EXPECT_NE(ReadFile(folder.path() / "store.db-journal"), "stale journal of the broken file");

        // Shows that the replacement is a working store: it saves, and on reopening holds this one
        // key and nothing from the broken file.
        store.SetInt("play", 2);
        ASSERT_TRUE(store.Save());
        Store reopened = Store::Open(folder.path());
        EXPECT_EQ(reopened.GetInt("play"), 2);
        EXPECT_EQ(reopened.size(), 1u);
    }
}

// A store file with our table and more: what the file's schema holds must
// never run (a trigger could do anything, or take forever, at every save).
// It is not a store the game wrote, and is kept aside like a damaged one.
TEST(Store, AFileWithTriggersViewsOrOtherTablesIsMovedAsideAndNothingOfItRuns) {
    // The trigger would betray itself by adding the key "planted" whenever an entry is inserted.
    // The view and the table do nothing by themselves and stand for any schema beyond the store's
    // own table.
    const char* const kPlanted[] = {
        "CREATE TRIGGER planted AFTER INSERT ON entries BEGIN "
        "INSERT OR REPLACE INTO entries(key, kind, value) VALUES('planted', 0, 1); END",
        "CREATE VIEW planted AS SELECT key FROM entries",
        "CREATE TABLE planted(a)",
    };
    for (const char* planted : kPlanted) {
        SCOPED_TRACE(planted);
        TempFolder folder;
        {
            Store store = Store::Open(folder.path());
            store.SetInt("play", 4);
            ASSERT_TRUE(store.Save());
        }
        // The extra object is added through SQLite directly, after the store above has closed the
        // file, so the result is a sound database and not a damaged one.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / Store::kFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, planted, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        LogCapture log;
        Store store = Store::Open(folder.path());
        // Only the common start of the message is matched, since the object it goes on to name
        // differs from case to case.
        EXPECT_TRUE(log.Contains("is not a store of this game (it holds the")) << (log.size() ? log.lines()[0] : "");
        EXPECT_EQ(CorruptCopies(folder.path()).size(), 1u);
        store.SetInt("x", 1);
        ASSERT_TRUE(store.Save());
        Store reopened = Store::Open(folder.path());
        // Had the trigger survived, saving "x" would have added "planted". A size of 1 also shows
        // that "play" was not carried over from the file set aside.
        EXPECT_FALSE(reopened.HasKey("planted"));
        EXPECT_EQ(reopened.size(), 1u);
    }
}

// Two games on one folder, each with the store it read at its start: a
// raised value is compared again with the file when it is saved, so the
// file and both games end with the greater one.
TEST(Store, ARaisedValueIsComparedWithTheFileWhenSaved) {
    TempFolder folder;
    // Both stores open before anything is saved, so the second knows nothing of what the first
    // writes later. The rest of the test depends on this.
    Store first = Store::Open(folder.path());
    Store second = Store::Open(folder.path());
    first.SetString("score3", "not a number");  // another type reads as 0
    ASSERT_TRUE(first.Save());

    first.RaiseFloat("score3", 500.0f);
    first.RaiseInt("unlocked_item5", 1);
    ASSERT_TRUE(first.Save());
    // The second store still reads the score as 0, so 300 counts as a raise and is pending. At the
    // save the file holds 500, which is greater: the file keeps 500 and the second store takes
    // that value over.
    second.RaiseFloat("score3", 300.0f);  // above what it read, below the file
    second.RaiseInt("unlocked_item5", 1);
    second.SetInt("play", 7);  // plain writes still go through
    ASSERT_TRUE(second.Save());
    EXPECT_FLOAT_EQ(second.GetFloat("score3"), 500.0f);
    EXPECT_FLOAT_EQ(Store::Open(folder.path()).GetFloat("score3"), 500.0f);
    EXPECT_EQ(Store::Open(folder.path()).GetInt("unlocked_item5"), 1);
    EXPECT_EQ(Store::Open(folder.path()).GetInt("play"), 7);

    second.RaiseFloat("score3", 900.0f);
    ASSERT_TRUE(second.Save());
    EXPECT_FLOAT_EQ(Store::Open(folder.path()).GetFloat("score3"), 900.0f);
    // Not above what it holds: nothing changes, in memory or on disk.
    first.RaiseFloat("score3", 400.0f);
    // A missing key reads as 0, and 0 is not above 0, so the call must not even create the key.
    first.RaiseFloat("score9", 0.0f);
    EXPECT_FALSE(first.HasKey("score9"));
    ASSERT_TRUE(first.Save());
    EXPECT_FLOAT_EQ(Store::Open(folder.path()).GetFloat("score3"), 900.0f);
    // The file holds 900 by now, but the first store still shows 500: 400 was not above its own
    // value, so there was no raise to compare with the file.
    EXPECT_FLOAT_EQ(first.GetFloat("score3"), 500.0f) << "it saved nothing of score3, so learnt nothing";
}

TEST(Store, AGoodFileOpensWithoutALogLineAndIsNotMoved) {
    TempFolder folder;
    {
        Store store = Store::Open(folder.path());
        store.SetInt("play", 1);
        ASSERT_TRUE(store.Save());
    }
    LogCapture log;
    // The capture starts after the first store has closed, so it covers just the opening of an
    // existing good file.
    Store store = Store::Open(folder.path());
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(store.GetInt("play"), 1);
    EXPECT_TRUE(CorruptCopies(folder.path()).empty());
}

TEST(Store, AFileDamagedWhileOpenIsRewrittenWholeAtTheNextSave) {
    TempFolder folder;
    Store store = Store::Open(folder.path());
    store.SetInt("play", 5);
    store.SetString("nextscene", "SongsList");
    ASSERT_TRUE(store.Save());

    // Something outside the game scribbles over the file.
    WriteFile(folder.path() / Store::kFileName, std::string(8192, '\x5a'));
    // Only "Volume" is pending, yet the save must bring back "play" and "nextscene" as well. Their
    // copy on disk is gone, so they have to come from memory.
    store.SetFloat("Volume", 0.75f);
    LogCapture log;
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_EQ(CorruptCopies(folder.path()).size(), 1u);

    Store reopened = Store::Open(folder.path());
    EXPECT_EQ(reopened.GetInt("play"), 5) << "keys saved before the damage are written again";
    EXPECT_EQ(reopened.GetString("nextscene"), "SongsList");
    EXPECT_EQ(reopened.GetFloat("Volume"), 0.75f);
}

TEST(Store, WithoutAUsableFolderTheStoreLivesInMemory) {
    TempFolder folder;
    const std::filesystem::path notAFolder = folder.path() / "plain-file";
    WriteFile(notAFolder, "x");
    LogCapture log;
    // The parent of this path is a regular file, so the folder cannot be created, whatever rights
    // the test runs with.
    Store store = Store::Open(notAFolder / "data");
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.Contains("memory only"));
    store.SetInt("play", 4);
    EXPECT_EQ(store.GetInt("play"), 4);
    EXPECT_FALSE(store.Save()) << "nothing was written, so the save must not claim success";
    EXPECT_EQ(ReadFile(notAFolder), "x");
}

// What stands under the store's name is named as it is.
TEST(Store, ASymlinkLoopUnderTheStoresNameIsCalledALoop) {
    TempFolder folder;
    // The two links point at each other, store.db to b and b to store.db, so following the name
    // never reaches a file.
    std::filesystem::create_symlink(folder.path() / "b", folder.path() / Store::kFileName);
    std::filesystem::create_symlink(folder.path() / Store::kFileName, folder.path() / "b");
    LogCapture log;
    Store store = Store::Open(folder.path());
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.Contains("store.db is a symlink loop")) << (log.size() ? log.lines()[0] : "");
}

TEST(Store, AStoreLockedByAnotherProgramIsLeftAloneAndSavedOnceFree) {
    TempFolder folder;
    {
        Store store = Store::Open(folder.path());
        store.SetInt("play", 6);
        ASSERT_TRUE(store.Save());
    }
    // Opened before the lock is taken, so this store is persistent and only its save is blocked.
    // The one opened during the lock cannot read the file and lives in memory.
    Store store = Store::Open(folder.path());
    store.SetInt("play", 7);

    // Another game is in the middle of writing the file.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / Store::kFileName).c_str(), &raw), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing and, in rollback-journal mode,
    // from reading as well, so it blocks both the save and the open below.
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    {
        LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(log.Contains("saving failed"));
        EXPECT_EQ(store.GetInt("play"), 7);

        LogCapture openLog;
        Store blocked = Store::Open(folder.path());
        EXPECT_FALSE(blocked.persistent());
        EXPECT_TRUE(openLog.Contains("in use"));
        EXPECT_TRUE(CorruptCopies(folder.path()).empty()) << "a busy file is not a corrupt one";
    }

    ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // Nothing is set again before this call, so it succeeds with 7 on disk only if the failed save
    // kept the change pending.
    EXPECT_TRUE(store.Save()) << "the pending change is written once the lock is gone";
    Store reopened = Store::Open(folder.path());
    EXPECT_EQ(reopened.GetInt("play"), 7);
}

// A saved store in `folder` holding "play" = play.
void SaveStoreWithPlay(const std::filesystem::path& folder, int play) {
    Store store = Store::Open(folder);
    store.SetInt("play", play);
    ASSERT_TRUE(store.Save());
}

// Writes to files fail with EFBIG above the limit, as on a full disk (SQLite
// then reports an I/O error or "disk full"); the limit applies to root too.
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard limit stays, so the destructor may raise the soft
    // one again without special rights. SIGXFSZ is ignored before the limit drops, because its
    // default action ends the process where the test wants a failed write. Both settings hold for
    // the whole process, so keep the object's scope short.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    // Undoes the constructor in reverse: the old limit returns first, so there is no moment with
    // the low limit and the default signal action together.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
};

// Errors that say nothing about the store file itself: the file is left as
// it is (no copy moved aside), the run goes on in memory, and once the cause
// is gone the next start finds everything the file held.
struct SurroundingsCase {
    const char* name;
    bool validStoreFirst;  // a saved store with "play" 3 sits there already
    // Gets the test's root folder, not the folder the store opens. The two differ only in the
    // symlink case, where the store's folder is "data" below the root.
    std::function<void(const std::filesystem::path& folder)> make;
    std::function<void(const std::filesystem::path& folder)> undo;
    const char* logged;
};

TEST(Store, AnErrorOfTheSurroundingsLeavesTheFileAloneAndKeepsTheRunInMemory) {
    // The folders put in the way each hold another folder, so they cannot be cleared by removing a
    // single name, and undo needs remove_all.
    const SurroundingsCase cases[] = {
        {"a folder named like the journal", true,
         [](const std::filesystem::path& f) { std::filesystem::create_directories(f / "store.db-journal" / "x"); },
         [](const std::filesystem::path& f) { std::filesystem::remove_all(f / "store.db-journal"); },
         "store.db-journal is not a regular file"},
        {"a folder in the store's place", false,
         [](const std::filesystem::path& f) { std::filesystem::create_directories(f / Store::kFileName / "inside"); },
         [](const std::filesystem::path& f) { std::filesystem::remove_all(f / Store::kFileName); },
         "store.db is not a regular file"},
        {"a FIFO in the store's place", false,
         [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo((f / Store::kFileName).c_str(), 0600), 0); },
         [](const std::filesystem::path& f) { std::filesystem::remove(f / Store::kFileName); },
         "store.db is not a regular file"},
        {"a symlink out of the data folder", false,
         [](const std::filesystem::path& f) {
             // Nothing has created "elsewhere" before this, so the helper relies on Open making
             // the folder. The link's target is a good store with "play" 5, which means that only
             // its place outside the data folder can be the reason to refuse it.
             SaveStoreWithPlay(f / "elsewhere", 5);
             std::filesystem::create_symlink(f / "elsewhere" / "store.db", f / "data" / Store::kFileName);
         },
         [](const std::filesystem::path& f) { std::filesystem::remove(f / "data" / Store::kFileName); },
         "leads outside the data folder"},
    };
    for (const SurroundingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        // The symlink case needs a subfolder so that "elsewhere" can lie beside it and not inside
        // it. It is picked by the word "symlink" in the case's name, so renaming that case changes
        // where the store is opened.
        const std::filesystem::path folder =
            std::string(c.name).find("symlink") != std::string::npos ? root.path() / "data" : root.path();
        std::filesystem::create_directories(folder);
        if (c.validStoreFirst) SaveStoreWithPlay(folder, 3);
        c.make(root.path());
        {
            LogCapture log;
            Store store = Store::Open(folder);
            EXPECT_TRUE(log.Contains(c.logged)) << (log.size() ? log.lines()[0] : "nothing logged");
            EXPECT_TRUE(log.Contains("memory only"));
            EXPECT_FALSE(store.persistent());
            store.SetInt("play", 9);
            EXPECT_EQ(store.GetInt("play"), 9);
            EXPECT_FALSE(store.Save());
        }
        EXPECT_TRUE(CorruptCopies(folder).empty());
        c.undo(root.path());
        Store later = Store::Open(folder);
        EXPECT_TRUE(later.persistent());
        // The 9 set during the blocked run must not appear: with a store saved first the answer is
        // 3, otherwise 0. That includes the symlink case, where undo removes the link and the 5
        // stays in the other folder.
        EXPECT_EQ(later.GetInt("play"), c.validStoreFirst ? 3 : 0);
    }
}

TEST(Store, AFullDiskAtTheFirstStartLeavesNoCopyBehind) {
    TempFolder folder;
    // Several starts in a row, since a store that took the failure for damage could leave another
    // copy each time.
    for (int start = 0; start < 3; ++start) {
        LogCapture log;
        // With a limit of 0 not even the first byte of a file can be written. Declared before the
        // store, it is destroyed after it, so the store also closes while the disk is still
        // "full".
        FileSizeLimit full(0);
        Store store = Store::Open(folder.path());
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(log.Contains("left as it is")) << (log.size() ? log.lines()[0] : "nothing logged");
    }
    EXPECT_TRUE(CorruptCopies(folder.path()).empty()) << "a full disk is not a corrupt store";
    Store store = Store::Open(folder.path());
    ASSERT_TRUE(store.persistent()) << "room again: the store works";
    store.SetInt("play", 4);
    EXPECT_TRUE(store.Save());
}

TEST(Store, AFullDiskWhileSavingKeepsTheChangesAndTheFile) {
    TempFolder folder;
    SaveStoreWithPlay(folder.path(), 2);
    Store store = Store::Open(folder.path());
    store.SetString("nextscene", std::string(64 * 1024, 'x'));  // needs new pages
    {
        LogCapture log;
        // The limit is the file's present size: pages already there can be rewritten, but the file
        // cannot grow to take the 64 KiB string.
        FileSizeLimit full(std::filesystem::file_size(folder.path() / Store::kFileName));
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(log.Contains("saving failed"));
    }
    EXPECT_TRUE(CorruptCopies(folder.path()).empty());
    // The same store saves again with no new set call, so the failed attempt must have left the
    // string pending.
    EXPECT_TRUE(store.Save()) << "written once there is room";
    Store reopened = Store::Open(folder.path());
    EXPECT_EQ(reopened.GetInt("play"), 2);
    EXPECT_EQ(reopened.GetString("nextscene").size(), 64u * 1024u);
}

TEST(Store, OnlyTheNewestFewCorruptCopiesAreKept) {
    TempFolder folder;
    for (int start = 0; start < 6; ++start) {
        // Each round overwrites the fresh store made by the round before, so every start finds a
        // new bad file. The digit tells the copies apart later.
        WriteFile(folder.path() / Store::kFileName, "not a database " + std::to_string(start) + std::string(600, '!'));
        Store store = Store::Open(folder.path());
        EXPECT_TRUE(store.persistent());
    }
    std::vector<std::filesystem::path> kept = CorruptCopies(folder.path());
    std::erase_if(kept,
                  [](const std::filesystem::path& p) { return p.string().find("-journal") != std::string::npos; });
    ASSERT_EQ(kept.size(), Store::kKeptCorruptFiles);
    std::vector<std::string> contents;
    // "not a database " is 15 characters, so the first 16 include the digit of the round.
    for (const auto& p : kept) contents.push_back(ReadFile(p).substr(0, 16));
    // Directory order is unspecified, so the contents are sorted before comparing. Of rounds 0 to
    // 5 the last three must remain; the expected list has to change along with kKeptCorruptFiles.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"not a database 3", "not a database 4", "not a database 5"}));
}

}  // namespace
}  // namespace ac
