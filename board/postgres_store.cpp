// The games kept in PostgreSQL, which several boards can share: one connection that writes and
// one that reads, each opened again when the server was lost; a transaction that lost a
// deadlock, or found the connection gone, is run again.
#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "board/ledger.h"
#include "board/store.h"

namespace {

// Boards started together take turns through a lock held until the tables are committed.
constexpr char kLockSchema[] = "BEGIN; SELECT pg_advisory_xact_lock(80851)";
constexpr char kGames[] =
    "CREATE TABLE IF NOT EXISTS games (seq BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE,"
    " day BIGINT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,"
    " level INTEGER NOT NULL, recording BYTEA NOT NULL, tie BIGINT NOT NULL DEFAULT 0)";
constexpr char kHasTies[] =
    "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = 'games'"
    " AND column_name = 'tie'";
constexpr char kHasRankIndex[] =
    "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = 'games_by_rank'";
constexpr char kRecordingsPacked[] =
    "ALTER TABLE games ALTER COLUMN recording TYPE BYTEA USING convert_to(recording, 'UTF8')";

// A deadlock lost, or a serialization failure: the transaction may simply run again.
bool mayRunAgain(const std::string& state) { return state == "40P01" || state == "40001"; }
constexpr int kMostTries = 8;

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
    int columns() const { return PQnfields(result_); }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
    }
    long long number(int row, int column) const { return std::atoll(PQgetvalue(result_, row, column)); }
    std::string state() const {
        const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
        return state ? state : "";
    }

private:
    PGresult* result_;
};

std::string firstLine(std::string text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// One connection, opened again when the server has dropped it (a restart, a network cut).
class PostgresConnection {
public:
    ~PostgresConnection() { PQfinish(connection_); }
    bool open(const std::string& url) {
        connection_ = PQconnectdb(url.c_str());
        quiet();
        return !lost();
    }
    bool lost() const { return PQstatus(connection_) != CONNECTION_OK; }
    // True once the connection is back (or was never lost).
    bool regain() {
        if (lost()) {
            PQreset(connection_);
            quiet();
        }
        return !lost();
    }
    // Bytes values are sent as they are; a `bytes` result comes back so too (one column of them).
    PGresult* run(const char* sql, const std::vector<SqlValue>& values, bool bytes = false) {
        std::vector<std::string> texts;
        for (const SqlValue& value : values) {
            texts.push_back(value.kind == SqlValue::Number ? std::to_string(value.number) : value.text);
        }
        std::vector<const char*> params;
        std::vector<int> lengths, formats;
        for (std::size_t i = 0; i < values.size(); ++i) {
            params.push_back(texts[i].c_str());
            lengths.push_back(static_cast<int>(texts[i].size()));
            formats.push_back(values[i].kind == SqlValue::Bytes ? 1 : 0);
        }
        return PQexecParams(connection_, sql, static_cast<int>(params.size()), nullptr, params.data(), lengths.data(),
                            formats.data(), bytes ? 1 : 0);
    }
    std::string error() const { return firstLine(PQerrorMessage(connection_)); }
    PGconn* operator*() const { return connection_; }

private:
    void quiet() { PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr); }
    PGconn* connection_ = nullptr;
};

// The writer as the shared steps of keeping games use it; keeps the last failure's SQLSTATE.
class PostgresRunner : public SqlRunner {
public:
    explicit PostgresRunner(PostgresConnection& connection) : connection_(connection) {}
    bool run(const char* sql, const std::vector<SqlValue>& values, std::vector<std::string>* row) override {
        Result result(connection_.run(sql, values));
        if (!result.ok()) {
            state = result.state();
            return false;
        }
        if (row) {
            row->clear();
            for (int c = 0; result.rows() > 0 && c < result.columns(); ++c) row->push_back(result.text(0, c));
        }
        return true;
    }
    std::string state;

private:
    PostgresConnection& connection_;
};

class PostgresStore : public Store {
public:
    bool open(const std::string& url, std::string& error) {
        if (!writer_.open(url) || !reader_.open(url)) {
            error = "cannot connect to the database: " + writer_.error() + reader_.error();
            return false;
        }
        if (!makeTables()) {
            error = "cannot make the tables: " + writer_.error();
            Result(PQexec(*writer_, "ROLLBACK"));
            return false;
        }
        return true;
    }

    bool add(const std::vector<const KeptGame*>& games, std::vector<Added>& added, std::string& error) override {
        std::lock_guard<std::mutex> hold(writeLock_);
        for (int tries = 1;; ++tries) {
            PostgresRunner runner(writer_);
            if (writer_.regain() && runner.run("BEGIN", {}, nullptr) && keepGames(runner, games, added) &&
                runner.run("COMMIT", {}, nullptr)) {
                return true;
            }
            error = "the database refused the games: " + writer_.error();
            const bool lost = writer_.lost();
            if (!lost) Result(writer_.run("ROLLBACK", {}));
            // A lost connection is tried once more on a new one; a lost deadlock until it wins.
            if (tries >= kMostTries || !(lost ? tries == 1 : mayRunAgain(runner.state))) return false;
            if (!lost) std::this_thread::sleep_for(std::chrono::milliseconds(tries));
        }
    }

    bool ranking(long long day, int most, std::vector<Entry>& entries, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        entries.clear();
        std::unique_ptr<Result> select;
        if (!read(kRanking, {SqlValue::of(day), SqlValue::of(most)}, false, select, error)) return false;
        for (int row = 0; row < select->rows(); ++row) {
            Entry entry;
            entry.id = select->text(row, 0);
            entry.day = select->number(row, 1);
            entry.name = select->text(row, 2);
            entry.score = static_cast<int>(select->number(row, 3));
            entry.lines = static_cast<int>(select->number(row, 4));
            entry.level = static_cast<int>(select->number(row, 5));
            entry.rank = row + 1;
            entries.push_back(entry);
        }
        return true;
    }

    bool recording(const std::string& id, std::string& text, bool& found, std::string& error) override {
        std::lock_guard<std::mutex> hold(readLock_);
        std::unique_ptr<Result> select;
        if (!read(kRecording, {SqlValue::of(id)}, true, select, error)) return false;
        found = select->rows() == 1;
        if (found && !unpackRecording(select->text(0, 0), text)) {
            error = "the recording of " + id + " is damaged";
            return false;
        }
        return true;
    }

private:
    // The tables, and a database made before the counts brought up to them, by one board at a time.
    bool makeTables() {
        if (!Result(PQexec(*writer_, kLockSchema)).ok() || !Result(PQexec(*writer_, kGames)).ok() ||
            !Result(PQexec(*writer_, kCountTables)).ok()) {
            return false;
        }
        Result hasTies(PQexec(*writer_, kHasTies));
        if (!hasTies.ok()) return false;
        if (hasTies.rows() == 0 && !(Result(PQexec(*writer_, kRecordingsPacked)).ok() &&
                                     Result(PQexec(*writer_, kCountsFromGames)).ok())) {
            return false;
        }
        // Made only when missing: making it takes a lock that waits for every board's writes.
        Result hasIndex(PQexec(*writer_, kHasRankIndex));
        return hasIndex.ok() && (hasIndex.rows() == 1 || Result(PQexec(*writer_, kRankIndex)).ok()) &&
               Result(PQexec(*writer_, "COMMIT")).ok();
    }

    // A read, run again once on a new connection when the server was lost since the last one.
    bool read(const char* sql, const std::vector<SqlValue>& values, bool bytes, std::unique_ptr<Result>& result,
              std::string& error) {
        for (int tries = 1; tries <= 2; ++tries) {
            if (reader_.regain()) {
                result = std::make_unique<Result>(reader_.run(sql, values, bytes));
                if (result->ok()) return true;
            }
            if (!reader_.lost()) break;
        }
        error = "the database failed: " + reader_.error();
        return false;
    }

    PostgresConnection writer_;
    PostgresConnection reader_;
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
