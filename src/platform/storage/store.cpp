#include "platform/storage/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/files/chars.h"
#include "platform/files/file_access.h"
#include "platform/files/log.h"
#include "platform/files/paths.h"

namespace ac {
namespace {

// Stored type of a row. Floats are kept as their 32-bit pattern in an integer
// column: SQLite turns a NaN into NULL and works in double precision, and the
// store promises bit-exact floats.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

constexpr int kBusyTimeoutMs = 2000;

// Journal files SQLite keeps next to the database; they belong to it and move
// with it, or a stale journal could be replayed into a fresh store.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only these say the file itself is bad. Everything else (a full disk, no
// permission, an I/O error, a journal that cannot be opened) is about the
// surroundings: the file may be fine and must not be moved aside.
bool IsCorrupt(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* message = sqlite3_errmsg(db);
        if (message != nullptr && text != message) text += std::string(" (") + message + ")";
    }
    return text;
}

// One prepared statement, finalized on scope exit.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) {
        rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindInt64(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

    // Runs a statement that returns no rows; ready to run again afterwards.
    int Run() {
        int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// The file is outside input: whatever its schema says must not run. No
// triggers, no views, no functions called from the schema, and no writes to
// the schema tables themselves.
int TrustNothingOfTheFile(sqlite3* db) {
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
    };
    for (const auto& [option, value] : settings) {
        const int rc = sqlite3_db_config(db, option, value, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// What in the file's schema is not ours ("" when it is ours, or empty): our
// store only ever holds the table "entries" with its three columns and the
// index of its primary key.
int ForeignSchema(sqlite3* db, std::string& foreign) {
    Statement objects(db, "SELECT type, name FROM sqlite_schema");
    if (objects.prepareResult() != SQLITE_OK) return objects.prepareResult();
    int rc = SQLITE_OK;
    bool haveTable = false;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 0));
        const char* nameText = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 1));
        const std::string type = typeText == nullptr ? "" : typeText;
        const std::string name = nameText == nullptr ? "" : nameText;
        if (type == "table" && name == "entries") {
            haveTable = true;
        } else if (!(type == "index" && name == "sqlite_autoindex_entries_1") && foreign.empty()) {
            foreign = "it holds the " + type + " \"" + name.substr(0, 80) + "\"";
        }
    }
    if (rc != SQLITE_DONE) return rc;
    if (!foreign.empty() || !haveTable) return SQLITE_OK;
    Statement columns(db, "SELECT name, type, pk, \"notnull\" FROM pragma_table_info('entries')");
    if (columns.prepareResult() != SQLITE_OK) return columns.prepareResult();
    std::string found;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        for (int c = 0; c < 4; ++c) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), c));
            found += (c == 0 ? (found.empty() ? "" : ", ") : " ") + std::string(text == nullptr ? "" : text);
        }
    }
    if (rc != SQLITE_DONE) return rc;
    if (found != "key TEXT 1 1, kind INTEGER 0 1, value  0 0") {
        foreign = "its table \"entries\" has other columns (" + found.substr(0, 160) + ")";
    }
    return SQLITE_OK;
}

// kCorrupt: the file is not a store of ours (fails the integrity check, is
// not a database, or holds another schema); moving it aside loses nothing.
// kUnavailable: an error of the surroundings, to live with for this run.
// kForeign: a sound database, but not a store of ours (other tables,
// triggers, views); moved aside like a corrupt one.
enum class OpenOutcome { kOk, kReadOnly, kBusy, kCorrupt, kForeign, kUnavailable };

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::kUnavailable;
    sqlite3* db = nullptr;  // set for kOk only
    std::string reason;
};

template <typename Values>
bool ReadRow(sqlite3_stmt* row, Values& values) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText == nullptr ? "" : keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int kind = sqlite3_column_int(row, 1);
    const int valueType = sqlite3_column_type(row, 2);
    switch (kind) {
        case kKindInt: {
            const std::int64_t v = sqlite3_column_int64(row, 2);
            if (valueType != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max()) {
                return false;
            }
            values.insert_or_assign(std::move(key), static_cast<int>(v));
            return true;
        }
        case kKindFloat: {
            const std::int64_t bits = sqlite3_column_int64(row, 2);
            if (valueType != SQLITE_INTEGER || bits < 0 || bits > std::numeric_limits<std::uint32_t>::max())
                return false;
            values.insert_or_assign(std::move(key), ac::BitCast<float>(static_cast<std::uint32_t>(bits)));
            return true;
        }
        case kKindString: {
            if (valueType != SQLITE_TEXT && valueType != SQLITE_BLOB) return false;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            values.insert_or_assign(
                std::move(key),
                std::string(text == nullptr ? "" : text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
            return true;
        }
        default: return false;
    }
}

// Something other than a regular file under the store's name or a journal's
// name (a folder, a FIFO that would block the open, a device), or a symlink
// out of the data folder: the reason, or "" when all is well.
std::string StrayName(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto check = [&](const std::filesystem::path& path) -> std::string {
        const std::filesystem::file_status status = std::filesystem::status(path, ec);
        if (!std::filesystem::exists(status)) {
            const bool loop = ec == std::errc::too_many_symbolic_link_levels;
            if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
                return path.filename().string() + (loop ? " is a symlink loop" : " is a dangling symlink");
            }
            return {};
        }
        if (!std::filesystem::is_regular_file(status)) return path.filename().string() + " is not a regular file";
        if (!IsInsideFolder(path, folder)) return path.filename().string() + " leads outside the data folder";
        return {};
    };
    if (std::string why = check(file); !why.empty()) return why;
    for (const char* suffix : kSidecarSuffixes) {
        if (std::string why = check(WithSuffix(file, suffix)); !why.empty()) return why;
    }
    return {};
}

// Opens the file and reads every value into `values`. Anything short of a
// readable database with our table comes back as kCorrupt or kUnavailable
// (see OpenOutcome) with the reason.
template <typename Values>
OpenResult TryOpen(const std::filesystem::path& file, Values& values) {
    values.clear();
    OpenResult result;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        result.outcome = IsBusy(code)      ? OpenOutcome::kBusy
                         : IsCorrupt(code) ? OpenOutcome::kCorrupt
                                           : OpenOutcome::kUnavailable;
        result.reason = ErrorText(db, code);
        sqlite3_close_v2(db);
        values.clear();
        return result;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if ((rc = TrustNothingOfTheFile(db)) != SQLITE_OK) return fail(rc);

    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    // A rollback journal with full syncs: a save killed at any point leaves the
    // old state (the journal is rolled back at the next open) or the new one.
    if (!readOnly) {
        if ((rc = Exec(db, "PRAGMA journal_mode=DELETE")) != SQLITE_OK) return fail(rc);
    }
    if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    {
        Statement check(db, "PRAGMA quick_check");
        if (check.prepareResult() != SQLITE_OK) return fail(check.prepareResult());
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::string_view(verdict) != "ok") {
            result.outcome = OpenOutcome::kCorrupt;
            std::string_view first = verdict == nullptr ? "no answer" : verdict;
            first = first.substr(0, std::min(first.find('\n'), std::size_t{200}));
            result.reason = "integrity check failed: " + std::string(first);
            sqlite3_close_v2(db);
            return result;
        }
    }
    {
        std::string foreign;
        if ((rc = ForeignSchema(db, foreign)) != SQLITE_OK) return fail(rc);
        if (!foreign.empty()) {
            result.outcome = OpenOutcome::kForeign;
            result.reason = foreign;
            sqlite3_close_v2(db);
            return result;
        }
    }
    if (!readOnly) {
        rc = Exec(db, kCreateTable);
        if (rc != SQLITE_OK) return fail(rc);
    }
    {
        Statement select(db, "SELECT key, kind, value FROM entries");
        if (select.prepareResult() != SQLITE_OK) return fail(select.prepareResult());
        int skipped = 0;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            if (!ReadRow(select.get(), values)) ++skipped;
        }
        if (rc != SQLITE_DONE) return fail(rc);
        if (skipped > 0) {
            LogLine("Store " + file.string() + ": skipped " + std::to_string(skipped) + " entries of an unknown form");
        }
    }
    if (readOnly) {
        sqlite3_close_v2(db);
        result.outcome = OpenOutcome::kReadOnly;
        return result;
    }
    result.outcome = OpenOutcome::kOk;
    result.db = db;
    return result;
}

// True when `a` is a value of the same type as `b` and greater.
bool Greater(const Store::Value& a, const Store::Value& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i > std::get<int>(b);
    if (const float* f = std::get_if<float>(&a)) return *f > std::get<float>(b);
    return false;
}

// The value the file holds under `key` now, if it is one of ours.
template <typename Values>
int ReadOnDisk(sqlite3* db, const std::string& key, Values& into) {
    Statement select(db, "SELECT key, kind, value FROM entries WHERE key = ?1");
    if (select.prepareResult() != SQLITE_OK) return select.prepareResult();
    select.BindText(1, key);
    const int rc = sqlite3_step(select.get());
    if (rc == SQLITE_ROW) ReadRow(select.get(), into);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Writes the changed keys in one transaction. A key in `raised` is only
// written where it raises what the file holds now (another running game may
// have written a greater value since this one read it): such greater values
// of the file come back in `adopted`.
template <typename Values, typename Keys>
int WriteChanges(sqlite3* db, const Values& values, const Keys& dirty, const Keys& raised, bool cleared,
                 Values& adopted) {
    adopted.clear();
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    if (cleared && (rc = Exec(db, "DELETE FROM entries")) != SQLITE_OK) return rc;
    Statement upsert(db, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)");
    if (upsert.prepareResult() != SQLITE_OK) return upsert.prepareResult();
    Statement remove(db, "DELETE FROM entries WHERE key = ?1");
    if (remove.prepareResult() != SQLITE_OK) return remove.prepareResult();

    for (const std::string& key : dirty) {
        auto it = values.find(key);
        if (it != values.end() && raised.find(key) != raised.end()) {
            Values onDisk;
            if ((rc = ReadOnDisk(db, key, onDisk)) != SQLITE_OK) return rc;
            const auto disk = onDisk.find(key);
            if (disk != onDisk.end() && disk->second.index() == it->second.index() &&
                !Greater(it->second, disk->second)) {
                if (Greater(disk->second, it->second)) adopted.insert_or_assign(key, disk->second);
                continue;
            }
        }
        if (it == values.end()) {
            remove.BindText(1, key);
            rc = remove.Run();
        } else {
            upsert.BindText(1, key);
            if (const int* i = std::get_if<int>(&it->second)) {
                upsert.BindInt64(2, kKindInt);
                upsert.BindInt64(3, *i);
            } else if (const float* f = std::get_if<float>(&it->second)) {
                upsert.BindInt64(2, kKindFloat);
                upsert.BindInt64(3, ac::BitCast<std::uint32_t>(*f));
            } else {
                upsert.BindInt64(2, kKindString);
                upsert.BindText(3, std::get<std::string>(it->second));
            }
            rc = upsert.Run();
        }
        if (rc != SQLITE_OK) return rc;
    }
    return Exec(db, "COMMIT");
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the store file and its journals out of the way. Returns the new
// name of the store file, or "" when there was nothing to move or it failed.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::string stamp = Timestamp();
    std::filesystem::path target = WithSuffix(file, ".corrupt-" + stamp);
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
        target = WithSuffix(file, ".corrupt-" + stamp + "-" + std::to_string(n));
    }
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    if (present) {
        std::filesystem::rename(file, target, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
    }
    for (const char* suffix : kSidecarSuffixes) {
        const std::filesystem::path sidecar = WithSuffix(file, suffix);
        if (std::filesystem::exists(std::filesystem::symlink_status(sidecar, ec))) {
            std::filesystem::rename(sidecar, WithSuffix(target, suffix), ec);
            if (ec) {
                // A journal left behind would be replayed into the fresh store.
                error = "cannot move " + sidecar.string() + ": " + ec.message();
                return {};
            }
        }
    }
    return present ? target : std::filesystem::path();
}

// Keeps the newest kKeptCorruptFiles moved-aside stores (with their
// journals) and deletes the older ones, so that a store that goes bad at
// every start cannot fill the folder.
void PruneMovedAside(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<std::filesystem::path> moved;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const bool sidecar =
            std::any_of(std::begin(kSidecarSuffixes), std::end(kSidecarSuffixes), [&](const char* suffix) {
                const std::string_view s(suffix);
                return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
            });
        if (!sidecar) moved.push_back(entry.path());
    }
    if (moved.size() <= Store::kKeptCorruptFiles) return;
    // Oldest move first. A rename sets the status-change time; names only
    // carry seconds, and a freed name may be taken again within one second.
    const auto movedAt = [](const std::filesystem::path& p) {
        struct stat info {};
        if (::lstat(p.c_str(), &info) != 0) return std::pair<std::int64_t, std::int64_t>{0, 0};
        return std::pair<std::int64_t, std::int64_t>{info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
    };
    std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::filesystem::path>> order;
    for (const auto& p : moved) order.emplace_back(movedAt(p), p);
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i) moved[i] = order[i].second;
    for (std::size_t i = 0; i + Store::kKeptCorruptFiles < moved.size(); ++i) {
        std::filesystem::remove(moved[i], ec);
        for (const char* suffix : kSidecarSuffixes) std::filesystem::remove(WithSuffix(moved[i], suffix), ec);
    }
}

}  // namespace

Store Store::InMemory() { return Store(); }

Store Store::Open(const std::filesystem::path& dataFolder) {
    Store store;
    if (!EnsureFolder(dataFolder)) {
        LogLine("Store: no data folder; settings and progress are kept in memory only and will not be saved");
        return store;
    }
    const std::filesystem::path file = dataFolder / kFileName;
    if (const std::string stray = StrayName(file, dataFolder); !stray.empty()) {
        // Not ours to move or delete, and opening it could block or write elsewhere.
        LogLine("Store " + file.string() + " cannot be used (" + stray +
                "); settings and progress are kept in memory only and will not be saved");
        return store;
    }
    OpenResult opened = TryOpen(file, store.values_);
    switch (opened.outcome) {
        case OpenOutcome::kOk:
            store.db_ = opened.db;
            store.file_ = file;
            return store;
        case OpenOutcome::kReadOnly:
            LogLine("Store " + file.string() + " is read-only; changes will not be saved");
            return store;
        case OpenOutcome::kBusy:
            // Another running game holds it: leave its file alone.
            LogLine("Store " + file.string() + " is in use (" + opened.reason +
                    "); settings and progress are kept in memory only and will not be saved");
            return store;
        case OpenOutcome::kUnavailable:
            // The file may well be fine (a full disk, no permission): leave it
            // as it is and try again at the next start.
            LogLine("Store " + file.string() + " cannot be opened (" + opened.reason +
                    "); left as it is; settings and progress are kept in memory only and will not be saved");
            return store;
        case OpenOutcome::kCorrupt:
        case OpenOutcome::kForeign: break;
    }

    std::string moveError;
    const std::filesystem::path aside = MoveAside(file, moveError);
    if (!moveError.empty()) {
        LogLine("Store " + file.string() + " cannot be opened (" + opened.reason + ") nor moved aside (" + moveError +
                "); settings and progress are kept in memory only and will not be saved");
        return store;
    }
    LogLine("Store " + file.string() +
            (opened.outcome == OpenOutcome::kForeign ? " is not a store of this game (" : " is damaged (") +
            opened.reason + ")" + (aside.empty() ? std::string() : "; moved it to " + aside.string()) +
            "; starting with an empty store");
    PruneMovedAside(file);
    opened = TryOpen(file, store.values_);
    if (opened.outcome == OpenOutcome::kOk) {
        store.db_ = opened.db;
        store.file_ = file;
        return store;
    }
    LogLine("Store " + file.string() + " cannot be created (" + opened.reason +
            "); settings and progress are kept in memory only and will not be saved");
    return store;
}

Store::Store(Store&& other) noexcept
    : values_(std::move(other.values_)),
      dirty_(std::move(other.dirty_)),
      raised_(std::move(other.raised_)),
      cleared_(std::exchange(other.cleared_, false)),
      db_(std::exchange(other.db_, nullptr)),
      file_(std::move(other.file_)),
      onWritten_(std::move(other.onWritten_)) {
    other.file_.clear();
}

Store& Store::operator=(Store&& other) noexcept {
    if (this != &other) {
        Close();
        values_ = std::move(other.values_);
        dirty_ = std::move(other.dirty_);
        raised_ = std::move(other.raised_);
        cleared_ = std::exchange(other.cleared_, false);
        db_ = std::exchange(other.db_, nullptr);
        file_ = std::move(other.file_);
        onWritten_ = std::move(other.onWritten_);
        other.file_.clear();
    }
    return *this;
}

Store::~Store() { Close(); }

void Store::Close() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Store::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : 0;
}

float Store::GetFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const float* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : 0.0f;
}

std::string Store::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string();
}

void Store::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    if (auto raised = raised_.find(key); raised != raised_.end()) raised_.erase(raised);
}

void Store::Raise(std::string_view key, Value value) {
    // Absent or of another type reads as 0, as the getters have it.
    const Value zero = std::visit([](const auto& v) { return Value(std::decay_t<decltype(v)>{}); }, value);
    auto it = values_.find(key);
    const bool sameType = it != values_.end() && it->second.index() == value.index();
    if (!Greater(value, sameType ? it->second : zero)) return;
    Set(key, std::move(value));
    if (raised_.find(key) == raised_.end()) raised_.emplace(key);
}

void Store::RaiseInt(std::string_view key, int value) { Raise(key, value); }
void Store::RaiseFloat(std::string_view key, float value) { Raise(key, value); }

void Store::SetInt(std::string_view key, int value) { Set(key, value); }
void Store::SetFloat(std::string_view key, float value) { Set(key, value); }
void Store::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Store::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    if (auto raised = raised_.find(key); raised != raised_.end()) raised_.erase(raised);
}

void Store::DeleteAll() {
    values_.clear();
    dirty_.clear();
    raised_.clear();
    cleared_ = true;
}

bool Store::Save() {
    if (db_ == nullptr) return false;
    if (dirty_.empty() && !cleared_) return true;
    const bool written = WritePending(true);
    if (written && onWritten_) onWritten_();
    return written;
}

// Writes the pending changes in one transaction. On failure nothing is
// changed on disk and the changes stay pending.
bool Store::WritePending(bool allowRecreate) {
    std::map<std::string, Value, std::less<>> adopted;
    const int rc = WriteChanges(db_, values_, dirty_, raised_, cleared_, adopted);
    if (rc == SQLITE_OK) {
        for (auto& [key, value] : adopted) values_.insert_or_assign(key, std::move(value));
        dirty_.clear();
        raised_.clear();
        cleared_ = false;
        return true;
    }
    const std::string reason = ErrorText(db_, rc);
    if (sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
    if (allowRecreate && IsCorrupt(rc)) {
        LogLine("Store " + file_.string() + " is damaged (" + reason + "); rewriting it from memory");
        return Recreate();
    }
    LogLine("Store " + file_.string() + ": saving failed (" + reason + "); changes are kept for the next save");
    return false;
}

// The file went bad under us: keep it aside and write everything we hold
// into a fresh one.
bool Store::Recreate() {
    Close();
    std::string moveError;
    const std::filesystem::path aside = MoveAside(file_, moveError);
    if (!moveError.empty()) {
        LogLine("Store " + file_.string() + " cannot be moved aside (" + moveError + "); changes are kept in memory");
        file_.clear();
        return false;
    }
    if (!aside.empty()) LogLine("Store: moved the damaged file to " + aside.string());
    PruneMovedAside(file_);
    std::map<std::string, Value, std::less<>> onDisk;
    OpenResult opened = TryOpen(file_, onDisk);
    if (opened.outcome != OpenOutcome::kOk) {
        LogLine("Store " + file_.string() + " cannot be created (" + opened.reason + "); changes are kept in memory");
        file_.clear();
        return false;
    }
    db_ = opened.db;
    cleared_ = true;
    dirty_.clear();
    raised_.clear();
    for (const auto& entry : values_) dirty_.insert(entry.first);
    // No second recreate: a fresh file that fails at once will not do better.
    return WritePending(false);
}

}  // namespace ac
