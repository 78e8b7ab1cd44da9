// The games kept in an SQLite file: WAL, every commit synced (FULL), one connection that writes
// and one that reads, so that a ranking is read while games are added.
#include <sqlite3.h>

#include <mutex>

#include "board/ledger.h"
#include "board/player_key.h"
#include "board/store.h"

namespace {

// Run as one batch on the writer: WAL is what lets the reader connection see the last commit while
// the writer holds a transaction. CREATE TABLE IF NOT EXISTS leaves an older file's table as it
// was, so the `tie` and `name_key` columns it lacks are added later by countsKept and playersKept.
constexpr char kSchema[] =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS games (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
    " day INTEGER NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,"
    " level INTEGER NOT NULL, recording BLOB NOT NULL, tie INTEGER NOT NULL DEFAULT 0, name_key TEXT);";

// One statement, reset and unbound whenever it goes out of use.
class Statement {
public:
    // When the SQL fails to compile, SQLite leaves `statement_` null; every caller checks
    // `*statement` before stepping, and the destructor skips the teardown.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() {
        if (statement_ == nullptr) return;  // it did not compile: nothing to let go
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        sqlite3_finalize(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* operator*() const { return statement_; }
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may go
    // away before the step. A kind other than these three binds nothing, and the parameter stays
    // NULL.
    void bind(int at, const SqlValue& value) {
        if (value.kind == SqlValue::Number) sqlite3_bind_int64(statement_, at, value.number);
        if (value.kind == SqlValue::Text) {
            sqlite3_bind_text(statement_, at, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
        }
        if (value.kind == SqlValue::Bytes) {
            sqlite3_bind_blob(statement_, at, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
        }
    }
    // Text, or a blob's bytes as they are.
    std::string column(int at) const {
        // For a text column the blob call yields the text's bytes. A NULL or zero-length value
        // gives a null pointer and so an empty string. The length is read after the pointer, as
        // SQLite requires.
        const void* value = sqlite3_column_blob(statement_, at);
        return value ? std::string(static_cast<const char*>(value), sqlite3_column_bytes(statement_, at)) : "";
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// A connection as the shared steps of keeping games use it.
class SqliteRunner : public SqlRunner {
public:
    explicit SqliteRunner(sqlite3* db) : db_(db) {}
    // Binds `values` to parameters 1..n in order. Only the first row's columns reach `row`. True
    // only when stepping ends in SQLITE_DONE; a failed compile or any failing step gives false.
    // For example, an INSERT ... RETURNING yields one row and then DONE, which gives true with
    // `row` filled.
    bool run(const char* sql, const std::vector<SqlValue>& values, std::vector<std::string>* row) override {
        Statement statement(db_, sql);
        if (*statement == nullptr) return false;
        for (std::size_t i = 0; i < values.size(); ++i) statement.bind(static_cast<int>(i) + 1, values[i]);
        const int step = sqlite3_step(*statement);
        if (row) row->clear();
        if (step == SQLITE_ROW && row) {
            for (int c = 0; c < sqlite3_column_count(*statement); ++c) row->push_back(statement.column(c));
        }
        // The rest of the rows, so that a statement that writes and returns is done.
        int rest = step;
        while (rest == SQLITE_ROW) rest = sqlite3_step(*statement);
        return rest == SQLITE_DONE;
    }

private:
    sqlite3* db_;
};

// May run several ';'-separated statements and stops at the first failure; callers read
// sqlite3_errmsg themselves for the reason.
bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

class SqliteStore : public Store {
public:
    ~SqliteStore() override {
        sqlite3_close(writer_);
        sqlite3_close(reader_);
    }

    // The order matters: the tables are made and brought up to date on the writer before the
    // reader opens. NOMUTEX leaves each connection unserialized by SQLite, so writeLock_ and
    // readLock_ keep one thread on each. The error text comes from the reader once it exists, else
    // from the writer.
    bool open(const std::string& path, std::string& error) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &writer_, flags, nullptr) != SQLITE_OK ||
            (sqlite3_busy_timeout(writer_, 10000), !exec(writer_, kSchema)) || !exec(writer_, kCountTables) ||
            !exec(writer_, kPlayerTables) || !playersKept() ||
            !countsKept() || !exec(writer_, kRankIndex) ||
            sqlite3_open_v2(path.c_str(), &reader_, flags, nullptr) != SQLITE_OK) {
            error = "cannot open the database " + path + ": " + sqlite3_errmsg(reader_ ? reader_ : writer_);
            return false;
        }
        sqlite3_busy_timeout(reader_, 10000);
        return true;
    }

    // BEGIN IMMEDIATE takes the write lock at the start, so two writers wait on each other instead
    // of failing halfway when a read lock would have to grow into a write lock. The error is read
    // before ROLLBACK, so it names the first failure.
    bool add(const std::vector<const KeptGame*>& games, std::vector<Added>& added, std::string& error) override {
        std::lock_guard<std::mutex> hold(writeLock_);
        SqliteRunner runner(writer_);
        const bool good = exec(writer_, "BEGIN IMMEDIATE") && keepGames(runner, games, added) && exec(writer_, "COMMIT");
        if (!good) {
            error = std::string("the database refused the games: ") + sqlite3_errmsg(writer_);
            exec(writer_, "ROLLBACK");
        }
        return good;
    }

    // The rank is the row's place in kRanking's order: the third row read gets rank 3. On a
    // failing step `entries` keeps the rows read so far and false is returned.
    bool ranking(long long day, int most, std::vector<Entry>& entries, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        Statement select(reader_, kRanking);
        select.bind(1, SqlValue::of(day));
        select.bind(2, SqlValue::of(most));
        entries.clear();
        int step;
        while ((step = sqlite3_step(*select)) == SQLITE_ROW) {
            Entry entry;
            entry.id = select.column(0);
            entry.day = sqlite3_column_int64(*select, 1);
            entry.name = select.column(2);
            entry.score = sqlite3_column_int(*select, 3);
            entry.lines = sqlite3_column_int(*select, 4);
            entry.level = sqlite3_column_int(*select, 5);
            entry.rank = static_cast<int>(entries.size()) + 1;
            entries.push_back(entry);
        }
        return done(step, error);
    }

    bool playerDays(const std::string& nameKey, long long fromDay, long long toDay, std::vector<PlayerDay>& days,
                    std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        Statement select(reader_, kPlayerGames);
        select.bind(1, SqlValue::of(nameKey));
        select.bind(2, SqlValue::of(fromDay));
        select.bind(3, SqlValue::of(toDay));
        std::vector<std::vector<std::string>> games;
        int step;
        while ((step = sqlite3_step(*select)) == SQLITE_ROW) {
            games.emplace_back();
            // Seven columns per game, each as text or bytes, handed as they are to playerDaysOf.
            for (int c = 0; c < 7; ++c) games.back().push_back(select.column(c));
        }
        if (!done(step, error)) return false;
        // readLock_ is still held, so playerDaysOf's further queries run on the reader with no
        // other thread in between.
        SqliteRunner runner(reader_);
        if (playerDaysOf(runner, games, days)) return true;
        error = std::string("the database failed: ") + sqlite3_errmsg(reader_);
        return false;
    }

    bool recording(const std::string& id, std::string& text, bool& found, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        Statement select(reader_, kRecording);
        select.bind(1, SqlValue::of(id));
        // A first row means the id exists. Without one, done() tells SQLITE_DONE (no such game:
        // true with `found` false) from a failure.
        const int step = sqlite3_step(*select);
        found = step == SQLITE_ROW;
        if (found && !unpackRecording(select.column(0), text)) {
            error = "the recording of " + id + " is damaged";
            return false;
        }
        return found || done(step, error);
    }

private:
    // A file made before the counts gets them, in one transaction.
    bool countsKept() {
        // The probe compiles only when the `tie` column exists, and then the counts are already
        // there.
        if (*Statement(writer_, "SELECT tie FROM games LIMIT 0") != nullptr) return true;
        if (exec(writer_, "BEGIN IMMEDIATE") && exec(writer_, kCountsFromGames) && exec(writer_, "COMMIT")) return true;
        exec(writer_, "ROLLBACK");
        return false;
    }

    // A file made before names were compared gets each game's name as compared, in one transaction.
    bool playersKept() {
        // Captures nothing, so it converts to the plain function pointer that
        // sqlite3_create_function takes. A NULL name is keyed as the empty string.
        const auto nameKeyOf = [](sqlite3_context* context, int, sqlite3_value** values) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
            const std::string key = nameKey(text ? text : "");
            sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        };
        if (*Statement(writer_, "SELECT name_key FROM games LIMIT 0") == nullptr &&
            !exec(writer_, "ALTER TABLE games ADD COLUMN name_key TEXT")) {
            return false;
        }
        // The function is registered on the writer only, so statements on the reader cannot call
        // it.
        if (sqlite3_create_function(writer_, "tumbrix_name_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    nameKeyOf, nullptr, nullptr) != SQLITE_OK ||
            !exec(writer_, kPlayerIndex)) {
            return false;
        }
        // Only rows whose key is still NULL are filled, so another open touches no row already
        // keyed.
        if (exec(writer_, "BEGIN IMMEDIATE") &&
            exec(writer_, "UPDATE games SET name_key = tumbrix_name_key(name) WHERE name_key IS NULL") &&
            exec(writer_, "COMMIT")) {
            return true;
        }
        exec(writer_, "ROLLBACK");
        return false;
    }

    // Reads the reader's message; every caller steps on the reader.
    bool done(int step, std::string& error) const {
        if (step == SQLITE_DONE) return true;
        error = std::string("the database failed: ") + sqlite3_errmsg(reader_);
        return false;
    }

    sqlite3* writer_ = nullptr;
    sqlite3* reader_ = nullptr;
    // Two locks, one per connection, so a read need not wait behind a write's transaction.
    std::mutex writeLock_;
    std::mutex readLock_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error) {
    auto store = std::make_unique<SqliteStore>();
    // On failure the half-opened store is destroyed here, and its destructor closes whichever
    // connections were opened.
    if (!store->open(path, error)) return nullptr;
    return store;
}
