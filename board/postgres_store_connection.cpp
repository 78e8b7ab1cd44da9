// Calls to PostgreSQL with a deadline: sent and read without blocking, the socket waited on with
// poll() until the deadline, so that a stalled server never holds a board's worker longer.
#include "board/postgres_store_connection.h"

#include <poll.h>

#include <cstdlib>

// Reads the value's text with atoll, so a value that is not a number gives 0.
long long Result::number(int row, int column) const { return std::atoll(PQgetvalue(result_, row, column)); }

// Empty when there is no result or the result carries no SQLSTATE, as with a call that was
// dropped.
std::string Result::state() const {
    const char* state = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

// libpq's messages can run over several lines; only what comes before the first newline is kept,
// e.g. "FATAL: x\nDETAIL: y" gives "FATAL: x", and a text with no newline is kept whole.
std::string PostgresConnection::firstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

bool PostgresConnection::open(const std::string& url, int connectSeconds) {
    url_ = url;
    connectSeconds_ = connectSeconds;
    return regain();
}

bool PostgresConnection::regain() {
    // A live connection is kept as it is; only a null or broken one is replaced.
    if (!lost()) return true;
    PQfinish(connection_);
    // The timeout first, so that one the URL sets wins; libpq gives it to each host in turn.
    const std::string timeout = std::to_string(connectSeconds_);
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), url_.c_str(), nullptr};
    // The 1 lets the dbname value be read as a whole connection URL, whose settings take the place
    // of the ones listed before it.
    connection_ = PQconnectdbParams(keys, values, 1);
    // Cleared so that error() falls back to libpq's own message for this attempt.
    error_.clear();
    if (lost()) return false;
    PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
    // Without nonblocking mode, sending and flushing could block past the deadline that run()
    // waits out with poll().
    PQsetnonblocking(connection_, 1);
    return true;
}

void PostgresConnection::drop(const std::string& why) {
    PQfinish(connection_);
    // Null, so lost() is true and the next regain() connects afresh; error_ keeps the reason,
    // since a null connection has no message of its own to read.
    connection_ = nullptr;
    error_ = why;
}

bool PostgresConnection::waitFor(short events, StoreClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - StoreClock::now()).count();
    // Under one millisecond left counts as none, and the wait fails at once.
    if (left <= 0) return false;
    pollfd watched{PQsocket(connection_), events, 0};
    // A timeout and a poll error both give false.
    return poll(&watched, 1, static_cast<int>(left)) > 0;
}

PGresult* PostgresConnection::run(const char* sql, const std::vector<SqlValue>& values, StoreClock::time_point deadline,
                          bool bytes) {
    if (lost()) return nullptr;
    error_.clear();
    // Every text is made before any pointer is taken, so the c_str() pointers in params stay valid
    // while texts no longer grows.
    std::vector<std::string> texts;
    for (const SqlValue& value : values) {
        texts.push_back(value.kind == SqlValue::Number ? std::to_string(value.number) : value.text);
    }
    std::vector<const char*> params;
    std::vector<int> lengths, formats;
    for (std::size_t i = 0; i < values.size(); ++i) {
        params.push_back(texts[i].c_str());
        lengths.push_back(static_cast<int>(texts[i].size()));
        // Format 1 sends a Bytes value as it is with its length; text values, format 0, are read
        // to their terminating zero.
        formats.push_back(values[i].kind == SqlValue::Bytes ? 1 : 0);
    }
    if (!PQsendQueryParams(connection_, sql, static_cast<int>(params.size()), nullptr, params.data(), lengths.data(),
                           formats.data(), bytes ? 1 : 0)) {
        const std::string why = firstLine(PQerrorMessage(connection_));
        // Only a broken connection is dropped; a send refused on a live one leaves it for the next
        // call.
        if (PQstatus(connection_) != CONNECTION_OK) drop(why);
        error_ = why;
        return nullptr;
    }
    // The rest of the query out, then the answer in, each wait bounded by the deadline.
    for (int flushed; (flushed = PQflush(connection_)) != 0;) {
        // While output is pending the socket is watched for reading too, and input is consumed so
        // the server is not left unable to send.
        if (flushed < 0 || !waitFor(POLLOUT | POLLIN, deadline)) {
            drop(flushed < 0 ? "the database connection was lost" : "the database did not answer in time");
            return nullptr;
        }
        PQconsumeInput(connection_);
    }
    PGresult* last = nullptr;
    for (;;) {
        while (PQisBusy(connection_)) {
            if (!waitFor(POLLIN, deadline) || !PQconsumeInput(connection_)) {
                PQclear(last);
                // The message depends on whether the deadline had passed when the wait or the read
                // failed.
                drop(StoreClock::now() >= deadline ? "the database did not answer in time"
                                                   : "the database connection was lost");
                return nullptr;
            }
        }
        PGresult* next = PQgetResult(connection_);
        // A null from PQgetResult ends the query; only the last result is kept and earlier ones
        // are cleared.
        if (next == nullptr) return last;
        PQclear(last);
        last = next;
    }
}
