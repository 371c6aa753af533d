#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace ac {

// The persistent key-value store of ints, floats and strings (the game's
// progress and settings). Reads and writes work on an in-memory copy, so a
// write is visible to every later read at once; Save() writes the pending
// changes to SQLite in one transaction, so a crash or a kill during a save
// leaves either the old or the new state on disk, never a broken file.
//
// Types: each key holds one value of one type. Reading a key with another
// type's getter gives that getter's absent default (GetInt on a string key is
// 0), and HasKey is true whatever the type. A setter replaces the value and
// its type. Floats round-trip bit for bit (NaN payloads and -0 included).
//
// Not thread-safe: use it from the main thread. Destroying the store does not
// save it; the engine saves on quit.
class Store {
public:
    using Value = std::variant<int, float, std::string>;

    // Opens (creating as needed) dataFolder/store.db. Never fails. A corrupt
    // store file (it fails SQLite's integrity check, is not a database, or has
    // another schema) is renamed to store.db.corrupt-<YYYYmmdd-HHMMSS> (with its
    // journal files), the oldest such files beyond kKeptCorruptFiles are
    // deleted, and a fresh store is created. Any other failure leaves the file
    // untouched and the store lives in memory only for this run: a full disk,
    // no permission, another running game holding the lock, or something that
    // is not a regular file (a folder, a FIFO) under the store's or a journal's
    // name. Each of these is logged.
    static Store Open(const std::filesystem::path& dataFolder);
    // A store that is never written to disk (Save returns false).
    static Store InMemory();

    Store(Store&&) noexcept;
    Store& operator=(Store&&) noexcept;
    ~Store();

    // Absent key (or a key of another type): 0, 0.0f, "".
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // A best or an unlock: writes `value` only when it is greater than the
    // key's value now (absent or of another type: 0). At the next Save it is
    // compared again, in the saving transaction, with what the file holds
    // then, which another running game may have raised meanwhile: the file
    // keeps the greater, and so does this store afterwards. A later Set of
    // the key writes plainly again.
    void RaiseInt(std::string_view key, int value);
    void RaiseFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Empties the store; on disk too at the next Save.
    void DeleteAll();

    // Commits every change since the last successful Save in one transaction.
    // Returns true once it is durably on disk; false (logged) when the store is
    // memory-only or the write failed, in which case the changes stay pending
    // for the next Save. A store file found corrupt while saving is moved aside
    // and rewritten whole from memory.
    bool Save();
    // Called after every Save that wrote changes to the file, for a device
    // that keeps the data folder somewhere else too (a browser's storage).
    void SetOnWritten(std::function<void()> hook) { onWritten_ = std::move(hook); }

    // True when Save writes to a file; false for a memory-only store.
    bool persistent() const { return db_ != nullptr; }
    // The database file ("" for a memory-only store).
    const std::filesystem::path& file() const { return file_; }
    // Number of keys.
    std::size_t size() const { return values_.size(); }
    // Every key with its value, in key order (what a read would give now).
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

    static constexpr const char* kFileName = "store.db";
    static constexpr std::size_t kKeptCorruptFiles = 3;

private:
    Store() = default;
    void Set(std::string_view key, Value value);
    void Raise(std::string_view key, Value value);
    bool WritePending(bool allowRecreate);
    bool Recreate();
    void Close();

    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;   // keys changed (or deleted) since the last Save
    std::set<std::string, std::less<>> raised_;  // of those, the ones written by Raise
    bool cleared_ = false;                       // DeleteAll since the last Save
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::function<void()> onWritten_;
};

}  // namespace ac
