// The games kept in an SQLite file: WAL, every commit synced (FULL), one connection that writes
// and one that reads, so that a ranking is read while games are added.
#include <sqlite3.h>

#include <mutex>

#include "board/store.h"

namespace {

constexpr char kSchema[] =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS games (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
    " day INTEGER NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,"
    " level INTEGER NOT NULL, recording TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS games_ranked ON games (day, score DESC, seq);";
constexpr char kInsert[] =
    "INSERT INTO games (id, day, name, score, lines, level, recording) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
    " ON CONFLICT (id) DO NOTHING";
constexpr char kEntry[] =
    "SELECT g.id, g.day, g.name, g.score, g.lines, g.level, (SELECT count(*) + 1 FROM games o"
    " WHERE o.day = g.day AND (o.score > g.score OR (o.score = g.score AND o.seq < g.seq)))"
    " FROM games g WHERE g.id = ?1";
constexpr char kRanking[] =
    "SELECT id, day, name, score, lines, level FROM games WHERE day = ?1 ORDER BY score DESC, seq LIMIT ?2";
constexpr char kRecording[] = "SELECT recording FROM games WHERE id = ?1";

// One statement, reset and unbound whenever it goes out of use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        sqlite3_finalize(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* operator*() const { return statement_; }
    void text(int at, const std::string& value) {
        sqlite3_bind_text(statement_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void number(int at, long long value) { sqlite3_bind_int64(statement_, at, value); }
    std::string column(int at) const {
        const unsigned char* value = sqlite3_column_text(statement_, at);
        return value ? std::string(reinterpret_cast<const char*>(value), sqlite3_column_bytes(statement_, at)) : "";
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

Entry entryOf(const Statement& row) {
    Entry entry;
    entry.id = row.column(0);
    entry.day = sqlite3_column_int64(*row, 1);
    entry.name = row.column(2);
    entry.score = sqlite3_column_int(*row, 3);
    entry.lines = sqlite3_column_int(*row, 4);
    entry.level = sqlite3_column_int(*row, 5);
    return entry;
}

class SqliteStore : public Store {
public:
    ~SqliteStore() override {
        sqlite3_close(writer_);
        sqlite3_close(reader_);
    }

    bool open(const std::string& path, std::string& error) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &writer_, flags, nullptr) != SQLITE_OK ||
            sqlite3_exec(writer_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_open_v2(path.c_str(), &reader_, flags, nullptr) != SQLITE_OK) {
            error = "cannot open the database " + path + ": " + sqlite3_errmsg(reader_ ? reader_ : writer_);
            return false;
        }
        sqlite3_busy_timeout(writer_, 10000);
        sqlite3_busy_timeout(reader_, 10000);
        return true;
    }

    bool add(const std::vector<const KeptGame*>& games, std::vector<Added>& added, std::string& error) override {
        std::lock_guard<std::mutex> hold(writeLock_);
        added.assign(games.size(), Added{});
        bool good = sqlite3_exec(writer_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (std::size_t i = 0; good && i < games.size(); ++i) {
            const Entry& game = games[i]->entry;
            Statement insert(writer_, kInsert);
            insert.text(1, game.id);
            insert.number(2, game.day);
            insert.text(3, game.name);
            insert.number(4, game.score);
            insert.number(5, game.lines);
            insert.number(6, game.level);
            insert.text(7, games[i]->recording);
            good = sqlite3_step(*insert) == SQLITE_DONE;
            added[i].isNew = sqlite3_changes(writer_) == 1;
        }
        // The ranks once the whole batch is in: what the ranking shows after the commit.
        for (std::size_t i = 0; good && i < games.size(); ++i) good = findEntry(writer_, games[i]->entry.id, added[i].entry);
        good = good && sqlite3_exec(writer_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!good) {
            error = std::string("the database refused the games: ") + sqlite3_errmsg(writer_);
            sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return good;
    }

    bool ranking(long long day, int most, std::vector<Entry>& entries, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        Statement select(reader_, kRanking);
        select.number(1, day);
        select.number(2, most);
        entries.clear();
        int step;
        while ((step = sqlite3_step(*select)) == SQLITE_ROW) {
            entries.push_back(entryOf(select));
            entries.back().rank = static_cast<int>(entries.size());
        }
        return done(step, error);
    }

    bool recording(const std::string& id, std::string& text, bool& found, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        Statement select(reader_, kRecording);
        select.text(1, id);
        const int step = sqlite3_step(*select);
        found = step == SQLITE_ROW;
        if (found) text = select.column(0);
        return found || done(step, error);
    }

private:
    static bool findEntry(sqlite3* db, const std::string& id, Entry& entry) {
        Statement select(db, kEntry);
        select.text(1, id);
        if (sqlite3_step(*select) != SQLITE_ROW) return false;
        entry = entryOf(select);
        entry.rank = sqlite3_column_int(*select, 6);
        return true;
    }

    bool done(int step, std::string& error) const {
        if (step == SQLITE_DONE) return true;
        error = std::string("the database failed: ") + sqlite3_errmsg(reader_);
        return false;
    }

    sqlite3* writer_ = nullptr;
    sqlite3* reader_ = nullptr;
    std::mutex writeLock_;
    std::mutex readLock_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error) {
    auto store = std::make_unique<SqliteStore>();
    if (!store->open(path, error)) return nullptr;
    return store;
}
