// The games kept in PostgreSQL, which several boards can share: one connection that writes and
// one that reads, each opened again once when the server dropped it.
#include <libpq-fe.h>

#include <cstdlib>
#include <mutex>

#include "board/store.h"

namespace {

// Boards started together agree through a lock on who makes the tables.
constexpr char kSchema[] =
    "SELECT pg_advisory_lock(80851);"
    "CREATE TABLE IF NOT EXISTS games (seq BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE,"
    " day BIGINT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,"
    " level INTEGER NOT NULL, recording TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS games_ranked ON games (day, score DESC, seq);"
    "SELECT pg_advisory_unlock(80851);";
constexpr char kInsert[] =
    "INSERT INTO games (id, day, name, score, lines, level, recording) VALUES ($1, $2, $3, $4, $5, $6, $7)"
    " ON CONFLICT (id) DO NOTHING";
constexpr char kEntry[] =
    "SELECT g.id, g.day, g.name, g.score, g.lines, g.level, (SELECT count(*) + 1 FROM games o"
    " WHERE o.day = g.day AND (o.score > g.score OR (o.score = g.score AND o.seq < g.seq)))"
    " FROM games g WHERE g.id = $1";
constexpr char kRanking[] =
    "SELECT id, day, name, score, lines, level FROM games WHERE day = $1 ORDER BY score DESC, seq LIMIT $2";
constexpr char kRecording[] = "SELECT recording FROM games WHERE id = $1";

// A result, cleared when it goes out of use.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int rows() const { return PQntuples(result_); }
    std::string text(int row, int column) const { return PQgetvalue(result_, row, column); }
    long long number(int row, int column) const { return std::atoll(PQgetvalue(result_, row, column)); }
    bool changedOne() const { return std::string(PQcmdTuples(result_)) == "1"; }

private:
    PGresult* result_;
};

Entry entryOf(const Result& result, int row) {
    Entry entry;
    entry.id = result.text(row, 0);
    entry.day = result.number(row, 1);
    entry.name = result.text(row, 2);
    entry.score = static_cast<int>(result.number(row, 3));
    entry.lines = static_cast<int>(result.number(row, 4));
    entry.level = static_cast<int>(result.number(row, 5));
    return entry;
}

// One connection, opened again once when the server has dropped it.
class Connection {
public:
    ~Connection() { PQfinish(connection_); }
    bool open(const std::string& url) {
        connection_ = PQconnectdb(url.c_str());
        return PQstatus(connection_) == CONNECTION_OK;
    }
    PGresult* run(const char* sql, const std::vector<std::string>& values) {
        if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
        std::vector<const char*> params;
        for (const std::string& value : values) params.push_back(value.c_str());
        return PQexecParams(connection_, sql, static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                            nullptr, 0);
    }
    std::string error() const { return PQerrorMessage(connection_); }
    PGconn* operator*() const { return connection_; }

private:
    PGconn* connection_ = nullptr;
};

std::string firstLine(std::string text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

class PostgresStore : public Store {
public:
    bool open(const std::string& url, std::string& error) {
        if (!writer_.open(url) || !reader_.open(url)) {
            error = "cannot connect to the database: " + firstLine(writer_.error() + reader_.error());
            return false;
        }
        PQsetNoticeProcessor(*writer_, [](void*, const char*) {}, nullptr);
        if (!Result(PQexec(*writer_, kSchema)).ok()) {
            error = "cannot make the tables: " + firstLine(writer_.error());
            return false;
        }
        return true;
    }

    bool add(const std::vector<const KeptGame*>& games, std::vector<Added>& added, std::string& error) override {
        std::lock_guard<std::mutex> hold(writeLock_);
        added.assign(games.size(), Added{});
        bool good = Result(writer_.run("BEGIN", {})).ok();
        for (std::size_t i = 0; good && i < games.size(); ++i) {
            const Entry& g = games[i]->entry;
            Result insert(writer_.run(kInsert, {g.id, std::to_string(g.day), g.name, std::to_string(g.score),
                                                std::to_string(g.lines), std::to_string(g.level), games[i]->recording}));
            good = insert.ok();
            added[i].isNew = good && insert.changedOne();
        }
        for (std::size_t i = 0; good && i < games.size(); ++i) {
            Result select(writer_.run(kEntry, {games[i]->entry.id}));
            good = select.ok() && select.rows() == 1;
            if (good) {
                added[i].entry = entryOf(select, 0);
                added[i].entry.rank = static_cast<int>(select.number(0, 6));
            }
        }
        good = good && Result(writer_.run("COMMIT", {})).ok();
        if (!good) {
            error = "the database refused the games: " + firstLine(writer_.error());
            Result(writer_.run("ROLLBACK", {}));
        }
        return good;
    }

    bool ranking(long long day, int most, std::vector<Entry>& entries, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        Result select(reader_.run(kRanking, {std::to_string(day), std::to_string(most)}));
        entries.clear();
        if (!select.ok()) return failed(error);
        for (int row = 0; row < select.rows(); ++row) {
            entries.push_back(entryOf(select, row));
            entries.back().rank = row + 1;
        }
        return true;
    }

    bool recording(const std::string& id, std::string& text, bool& found, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        Result select(reader_.run(kRecording, {id}));
        if (!select.ok()) return failed(error);
        found = select.rows() == 1;
        if (found) text = select.text(0, 0);
        return true;
    }

private:
    bool failed(std::string& error) {
        error = "the database failed: " + firstLine(reader_.error());
        return false;
    }

    Connection writer_;
    Connection reader_;
    std::mutex writeLock_;
    std::mutex readLock_;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url, std::string& error) {
    auto store = std::make_unique<PostgresStore>();
    if (!store->open(url, error)) return nullptr;
    return store;
}

std::unique_ptr<Store> openStore(const std::string& url, std::string& error) {
    if (url.rfind("sqlite:", 0) == 0) return openSqliteStore(url.substr(7), error);
    return openPostgresStore(url, error);
}
