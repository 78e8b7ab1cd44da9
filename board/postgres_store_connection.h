// One connection to PostgreSQL as the store uses it: every call has a deadline measured on the
// board's side (a server that stops answering, even one stopped outright, costs a request no more
// than that), and a connection that missed its deadline or lost its server is opened again on the
// next call, on the first of the URL's hosts that answers.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <string>
#include <vector>

#include "board/ledger.h"

using StoreClock = std::chrono::steady_clock;

// A result, cleared when it goes out of use. A missed deadline or a lost server is a result too:
// not ok, with no SQLSTATE.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return result_ != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
    }
    int rows() const { return result_ ? PQntuples(result_) : 0; }
    int columns() const { return result_ ? PQnfields(result_) : 0; }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
    }
    long long number(int row, int column) const;
    std::string state() const;

private:
    PGresult* result_;
};

class PostgresConnection {
public:
    PostgresConnection() = default;
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Connects to `url`, each host given `connectSeconds` (unless the URL sets connect_timeout).
    bool open(const std::string& url, int connectSeconds);
    bool lost() const { return connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK; }
    // True once the connection is back (or was never lost); connecting counts against `deadline`
    // only through the connect timeout.
    bool regain();
    // Runs `sql` with `values` bound to $1, $2, ...; Bytes values are sent as they are, and a
    // `bytes` result comes back so too. Past `deadline`, the call gives up, drops the connection
    // (what it sent is rolled back by the server once it notices) and returns a null result.
    PGresult* run(const char* sql, const std::vector<SqlValue>& values, StoreClock::time_point deadline,
                  bool bytes = false);
    // Statements run as one script, waiting as long as they take: for making the tables at the start.
    PGresult* script(const char* sql) { return PQexec(connection_, sql); }
    // One line: why the last call or connect failed.
    std::string error() const { return error_.empty() ? firstLine(PQerrorMessage(connection_)) : error_; }

    static std::string firstLine(const std::string& text);

private:
    bool waitFor(short events, StoreClock::time_point deadline);
    void drop(const std::string& why);
    std::string url_;
    int connectSeconds_ = 5;
    PGconn* connection_ = nullptr;
    std::string error_;
};
