// The routes: each one reads its request, asks the judge, the committer or the store, and says
// what came of it. Statuses are decided here and nowhere else.
#include "board/routes.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "board/board_page.h"
#include "board/player_history.h"
#include "board/judge.h"
#include "board/player_key.h"
#include "board/rate.h"
#include "board/text.h"
#include "game/daily.h"

namespace {

// The most entries a day's ranking shows.
constexpr int kMostShown = 100;
// Checked by counting commas, so 50 names pass and 51 are refused.
constexpr long long kMostFriends = 50;  // names in one list of friends
// player() asks the store from today-399 up to today+1.
constexpr long long kDaysOfAPlayer = 400;  // the days a player's history goes back, today among them

// withDay adds the day, which the answer to a posted game carries and a day's list leaves out, as
// that list gives its day once at the top.
std::string entryJson(const Entry& e, bool withDay) {
    std::string json = "{\"rank\":" + std::to_string(e.rank) + ",\"id\":" + jsonString(e.id);
    if (withDay) json += ",\"day\":" + jsonString(dayText(e.day));
    return json + ",\"name\":" + jsonString(e.name) + ",\"score\":" + std::to_string(e.score) +
           ",\"lines\":" + std::to_string(e.lines) + ",\"level\":" + std::to_string(e.level) + "}";
}

// rfind from position 0 can only match at the start.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A game's id as the board makes them: 16 lowercase hex digits.
bool isId(const std::string& text) {
    // Uppercase hex is refused, so getGame looks up only ids in the board's own form.
    if (text.size() != 16) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The page's files are plain names in its folder: no path, nothing hidden.
bool isPageFileName(const std::string& name) {
    // A leading dot rules out dot files, "." and ".."; with no slash allowed either, a name cannot
    // reach outside the page folder.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

std::string typeOf(const std::string& name) {
    // The last dot decides, so "a.min.js" is served as JavaScript; no dot, or an ending not
    // listed, gives octet-stream.
    const std::size_t dot = name.rfind('.');
    const std::string ending = dot == std::string::npos ? "" : name.substr(dot);
    if (ending == ".html") return "text/html; charset=utf-8";
    if (ending == ".js") return "text/javascript; charset=utf-8";
    if (ending == ".webmanifest") return "application/manifest+json";
    if (ending == ".png") return "image/png";
    if (ending == ".svg") return "image/svg+xml";
    if (ending == ".wasm") return "application/wasm";
    return "application/octet-stream";
}

// An answer of `status` carrying `body`: JSON unless the caller sets another type (a page, a file).
BoardAnswer answerOf(int status, std::string body);

// Requests refused before judging: ten times the games' rate, as far as an int goes.
int refusalCap(const RateLimit& games) {
    // E.g. 6 games a minute allows 60 refusals; the product is taken in long long so a large rate
    // clamps to the int maximum.
    return static_cast<int>(std::min<long long>(games.perMinute() * 10LL, std::numeric_limits<int>::max()));
}

BoardAnswer notAllowed(const std::string& why, const char* allow) {
    // A 405 carries Allow, naming the methods the path takes.
    BoardAnswer answer = refusal(405, why);
    answer.allow = allow;
    return answer;
}

BoardAnswer answerOf(int status, std::string body) {
    BoardAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

std::string playerJson(const PlayerHistory& history, const std::vector<PlayerDay>& days) {
    std::string body = "{\"name\":" + jsonString(history.name) + ",\"days\":[";
    // Days are written in the reverse of the order the store gave them.
    for (auto d = days.rbegin(); d != days.rend(); ++d) {
        body += (d == days.rbegin() ? "{\"day\":" : ",{\"day\":") + jsonString(dayText(d->entry.day)) +
                ",\"score\":" + std::to_string(d->entry.score) + ",\"rank\":" + std::to_string(d->entry.rank) +
                ",\"of\":" + std::to_string(d->of) + ",\"id\":" + jsonString(d->entry.id) + "}";
    }
    return body + "],\"streak\":" + std::to_string(history.streak) + ",\"longest\":" + std::to_string(history.longest) + "}";
}

}  // namespace

BoardAnswer refusal(int status, const std::string& why) {
    // The reason is kept apart from the JSON body as well.
    BoardAnswer answer = answerOf(status, "{\"error\":" + jsonString(why) + "}");
    answer.refusal = why;
    return answer;
}

// refusals_ counts refused requests per client, apart from rate_, at refusalCap of the games'
// rate.
BoardRoutes::BoardRoutes(Store& store, Committer& committer, RateLimit& rate, std::string pageDir,
                         std::function<long long()> now)
    : store_(store), committer_(committer), rate_(rate), refusals_(refusalCap(rate)),
      pageDir_(std::move(pageDir)), now_(std::move(now)) {}

BoardAnswer BoardRoutes::handle(const BoardRequest& request) {
    const std::string& path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    // The exact path is checked before the "/api/games/" prefix; any method but POST here gets
    // 405, and every later path allows only GET and HEAD.
    if (path == "/api/games") {
        return request.method == "POST" ? postGame(request) : notAllowed("send a game with POST", "POST");
    }
    if (!get) return notAllowed("only GET here", "GET, HEAD");
    // Each substr drops its prefix's length, e.g. 10 for "/api/days/", leaving the day, id or
    // name.
    if (startsWith(path, "/api/days/")) return getDay(path.substr(10), request);
    if (startsWith(path, "/api/games/")) return getGame(path.substr(11));
    if (startsWith(path, "/api/players/")) return player(path.substr(13), false);
    if (startsWith(path, "/players/")) return player(path.substr(9), true);
    // Checked before the one-segment rule below, which would otherwise look for a file named
    // "board".
    if (path == "/board") return boardPage(dayText(dayOf(now_())), request);
    if (startsWith(path, "/board/")) return boardPage(path.substr(7), request);
    if (path == "/") return pageFile("tumbrix.html");
    // Any other single segment is a file from the page folder, "/app.js" giving "app.js"; deeper
    // paths are 404.
    if (path.size() > 1 && path.find('/', 1) == std::string::npos) return pageFile(path.substr(1));
    return refusal(404, "no such page");
}

BoardAnswer BoardRoutes::postGame(const BoardRequest& request) {
    const std::string& from = request.address;
    // spent counts nothing, so a client past its refusals is turned away without using a game.
    if (refusals_.spent(from)) return refusal(429, "too many refused requests from here in a minute: wait a little");
    // Counted by every board on the database together where the store shares a rate, by this
    // board alone where it does not (or cannot be asked in time).
    SharedRate* shared = store_.sharedRate();
    bool taken = false;
    // A false from shared->take means the shared count could not be had; shared is cleared so a
    // giveBack goes to the same local count that took.
    if (!(shared && shared->take(clientKey(from), rate_.perMinute(), taken))) {
        shared = nullptr;
        taken = rate_.take(from);
    }
    if (!taken) return refusal(429, "too many games sent from here in a minute: wait a little");
    // Refused before judging: counted apart, the game it took given back.
    const auto refusedUnjudged = [&](const std::string& why) {
        if (shared) shared->giveBack(clientKey(from));
        if (!shared) rate_.giveBack(from);
        refusals_.take(from);
        return refusal(400, why);
    };
    std::string name, error;
    if (!request.hasName) return refusedUnjudged("the game needs a name: ?name=NAME");
    if (!readName(request.name, name, error)) return refusedUnjudged(error);
    std::string key;
    if (request.hasAuthorization && !readKey(request.authorization, key, error)) return refusedUnjudged(error);
    const Judgement judgement = judgeRecording(request.body, now_());
    if (judgement.outcome == Judgement::NotARecording) return refusedUnjudged(judgement.error);
    // A recording that was read but is not one daily game keeps its game counted and adds no
    // refusal.
    if (judgement.outcome == Judgement::NotOneDailyGame) return refusal(422, judgement.error);
    KeptGame game{{judgement.id, judgement.day, name, judgement.score, judgement.lines, judgement.level},
                  judgement.canonical};
    game.nameKey = nameKey(name);
    if (!key.empty()) game.keyHash = keyHash(key);
    Added added;
    // A failed commit keeps the game counted and answers 503.
    if (!committer_.add(game, added, error)) return refusal(503, error);
    if (added.nameTaken && key.empty()) return refusal(409, "the name is claimed: send the game with its player's key");
    if (added.nameTaken) return refusal(409, "the name is claimed by another player's key");
    std::string body = entryJson(added.entry, true);
    // "of" goes just before the closing brace of the entry's object.
    body.insert(body.size() - 1, ",\"of\":" + std::to_string(added.of));
    // 201 for a game new to the board, 200 for one it already had.
    return answerOf(added.isNew ? 201 : 200, body);
}

BoardAnswer BoardRoutes::getDay(const std::string& text, const BoardRequest& request) {
    long long day = 0;
    std::vector<Entry> entries;
    const BoardAnswer failed = dayGames(text, request, day, entries);
    if (failed.status != 0) return failed;
    std::string body = "{\"day\":" + jsonString(dayText(day)) + ",\"games\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) body += (i ? "," : "") + entryJson(entries[i], false);
    return answerOf(200, body + "]}");
}

BoardAnswer BoardRoutes::dayGames(const std::string& text, const BoardRequest& request, long long& day,
                                  std::vector<Entry>& entries) {
    BoardAnswer read;
    // Status 0 tells callers the day was read and entries filled.
    read.status = 0;
    if (!readDayText(text, day)) return refusal(404, "no such day: write it YYYY-MM-DD");
    std::string error;
    if (!request.hasNames) return store_.ranking(day, kMostShown, entries, error) ? read : refusal(503, error);
    if (std::count(request.names.begin(), request.names.end(), ',') >= kMostFriends) {
        return refusal(400, "at most " + std::to_string(kMostFriends) + " names");
    }
    std::vector<std::string> keys;
    // The "<=" reads the text after the last comma too, so "a,b" gives "a" and "b" and a trailing
    // comma gives an empty name; any name that fails readName refuses the whole request with 400.
    for (std::size_t from = 0; from <= request.names.size();) {
        const std::size_t comma = std::min(request.names.find(',', from), request.names.size());
        std::string name;
        if (!readName(request.names.substr(from, comma - from), name, error)) return refusal(400, "in names: " + error);
        // Names with the same nameKey are looked up once.
        if (std::find(keys.begin(), keys.end(), nameKey(name)) == keys.end()) keys.push_back(nameKey(name));
        from = comma + 1;
    }
    for (const std::string& key : keys) {
        std::vector<PlayerDay> days;
        // Each name is asked for that one day; a name with no game that day adds nothing.
        if (!store_.playerDays(key, day, day, days, error)) return refusal(503, error);
        if (!days.empty()) entries.push_back(days[0].entry);
    }
    // Sorting by rank puts the names in their order on the day's whole ranking.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    return read;
}

BoardAnswer BoardRoutes::getGame(const std::string& id) {
    std::string text, error;
    bool found = false;
    // A text that is not an id never reaches the store; found stays false and the answer is 404.
    if (isId(id) && !store_.recording(id, text, found, error)) return refusal(503, error);
    if (!found) return refusal(404, "no such game");
    BoardAnswer answer = answerOf(200, text);
    answer.type = "text/plain; charset=utf-8";
    return answer;
}

BoardAnswer BoardRoutes::boardPage(const std::string& text, const BoardRequest& request) {
    long long day = 0;
    std::vector<Entry> entries;
    const BoardAnswer failed = dayGames(text, request, day, entries);
    if (failed.status != 0) return failed;
    BoardAnswer answer = answerOf(200, rankingPage(day, dayOf(now_()), entries));
    answer.type = "text/html; charset=utf-8";
    return answer;
}

BoardAnswer BoardRoutes::player(const std::string& raw, bool asPage) {
    std::string name, error;
    // A name that fails to read in a path is a 404, not a 400.
    if (!readName(raw, name, error)) return refusal(404, "no such player");
    const long long today = dayOf(now_());
    std::vector<PlayerDay> days;
    if (!store_.playerDays(nameKey(name), today - kDaysOfAPlayer + 1, today + 1, days, error)) return refusal(503, error);
    // A name with no game in the days asked for is answered as unknown.
    if (days.empty()) return refusal(404, "no such player");
    const PlayerHistory history = historyOf(days, today);
    BoardAnswer answer = answerOf(200, asPage ? playerPage(history, days) : playerJson(history, days));
    if (asPage) answer.type = "text/html; charset=utf-8";
    return answer;
}

BoardAnswer BoardRoutes::pageFile(const std::string& name) {
    if (!isPageFileName(name)) return refusal(404, "no such page");
    std::ifstream file(pageDir_ + "/" + name, std::ios::binary);
    std::ostringstream content;
    // A missing or unreadable file is a 404, and so is an empty one, as copying no characters sets
    // failbit.
    if (!file || !(content << file.rdbuf())) return refusal(404, "no such page");
    BoardAnswer answer = answerOf(200, content.str());
    answer.type = typeOf(name);
    return answer;
}
