// The HTTP interface's table, through the routes on a real SQLite file: what each request is
// answered, and that names come back as text.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "board/committer.h"
#include "board/judge.h"
#include "board/routes.h"
#include "tests/board/daily_games.h"
#include "tests/board/json_field.h"

namespace {

// Days since the Unix epoch, so the board's clock, which counts seconds, reads the same day.
constexpr long long kDay = 20526;  // 2026-03-14
// Noon of that day in seconds since the epoch: 20526 × 86400 + 43200 = 1773489600, so a game
// posted at this time falls on the open day.
constexpr long long kNoon = kDay * 86400 + 12 * 3600;

// A game of the day with `pieces` pieces; `variant` makes another play of it with the same score.
std::string dayGame(int pieces, int variant = 0) {
    // The played game is kept per piece count for the whole test process, so later calls and later
    // tests reuse it rather than playing it again; only the variant differs from call to call.
    static std::map<int, Recording> played;
    if (!played.count(pieces)) played[pieces] = daily_games::play(kDay, pieces);
    return writeRecording(daily_games::variantOf(played[pieces], variant));
}

// Each test gets a fresh temporary directory holding a page file and a SQLite board file; open and
// close can be called again mid-test to reopen the same file.
class Routes : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "tumbrix-board-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the string in place and returns null on failure, which
        // stops SetUp before anything uses the directory.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name;
        // The page file whose exact text ServesThePage expects back.
        std::ofstream(dir_ / "tumbrix.html") << "<!doctype html><title>Tumbrix</title>";
        open(30);
    }
    void TearDown() override {
        close();
        std::filesystem::remove_all(dir_);
    }
    // Builds in dependency order, since the committer and routes hold references to what came
    // before; the routes read the clock through the lambda, so a test moves time just by assigning
    // now_.
    void open(int rate) {
        std::string error;
        store_ = openStore("sqlite:" + (dir_ / "board.sqlite").string(), error);
        ASSERT_TRUE(store_) << error;
        committer_ = std::make_unique<Committer>(*store_);
        rate_ = std::make_unique<RateLimit>(rate);
        routes_ = std::make_unique<BoardRoutes>(*store_, *committer_, *rate_, dir_.string(), [this] { return now_; });
    }
    // Tears down in reverse of open, because routes refer to the committer and the store and the
    // committer refers to the store; rate_ is left for the next open to replace.
    void close() {
        routes_.reset();
        committer_.reset();
        store_.reset();
    }
    // The fields are method, path, whether a name is given, the name, the body and the peer
    // address.
    BoardAnswer get(const std::string& path) { return routes_->handle({"GET", path, false, "", "", "10.0.0.1"}); }
    BoardAnswer post(const std::string& body, const char* name = "Ada", const char* from = "10.0.0.1") {
        // A null name sends the request with no name at all, which is refused differently from an
        // empty one.
        return routes_->handle({"POST", "/api/games", name != nullptr, name ? name : "", body, from});
    }

    std::filesystem::path dir_;
    long long now_ = kNoon;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Committer> committer_;
    std::unique_ptr<RateLimit> rate_;
    std::unique_ptr<BoardRoutes> routes_;
};

TEST_F(Routes, TakesADailyGameOnceAndKeepsItsRecording) {
    const BoardAnswer first = post(dayGame(30));
    ASSERT_EQ(first.status, 201) << first.body;
    // field returns the JSON value as written, so the id comes with its quotes; substr(1, 16)
    // below strips them to the 16 hex digits.
    const std::string id = field(first.body, "id");
    EXPECT_EQ(first.body, "{\"rank\":1,\"id\":" + id + ",\"day\":\"2026-03-14\",\"name\":\"Ada\",\"score\":" +
                              field(first.body, "score") + ",\"lines\":" + field(first.body, "lines") +
                              ",\"level\":" + field(first.body, "level") + ",\"of\":1}");
    // The same recording under another name is answered 200 with the first body unchanged, name
    // included: the game keeps its first entry.
    const BoardAnswer again = post(dayGame(30), "Someone else");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);

    const BoardAnswer text = get("/api/games/" + id.substr(1, 16));
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.type, "text/plain; charset=utf-8");
    // What the judge keeps of it: the events that make the game.
    EXPECT_EQ(text.body, judgeRecording(dayGame(30), kNoon).canonical);

    // Kept in the file: a board opened again has it.
    close();
    // Reopening the same file still answers 200, so the game was written to the file and not only
    // held in memory.
    open(30);
    EXPECT_EQ(post(dayGame(30)).status, 200);
}

// Sends in order: a 10-piece game is first of one; a 40-piece game outscores it, so it takes rank
// 1 of 2; another play with the same score lands after the earlier equal one, rank 3 of 3;
// resending the first game reports its rank now, 2 of 3.
TEST_F(Routes, RanksTheBestFirstAndAnEqualScoreByTheEarlier) {
    // Each answer says the day's games counted with it; a game sent again, where it stands now.
    const struct {
        std::string game;
        const char* name;
        int status;
        const char* rank;
        const char* of;
    } sends[] = {{dayGame(10), "short", 201, "1", "1"},
                 {dayGame(40), "long", 201, "1", "2"},
                 {dayGame(10, 1), "short again", 201, "3", "3"},
                 {dayGame(10), "short", 200, "2", "3"}};
    for (const auto& send : sends) {
        const BoardAnswer answer = post(send.game, send.name);
        ASSERT_EQ(answer.status, send.status) << send.name;
        EXPECT_EQ(field(answer.body, "rank"), send.rank) << answer.body;
        EXPECT_EQ(field(answer.body, "of"), send.of) << answer.body;
    }
    const BoardAnswer day = get("/api/days/2026-03-14");
    ASSERT_EQ(day.status, 200);
    const std::size_t longAt = day.body.find("\"name\":\"long\"");
    const std::size_t shortAt = day.body.find("\"name\":\"short\"");
    const std::size_t againAt = day.body.find("\"name\":\"short again\"");
    EXPECT_LT(longAt, shortAt);
    EXPECT_LT(shortAt, againAt);
    // rfind with start position 0 only matches at the beginning, so this checks the body starts
    // with the day and the first-ranked game.
    EXPECT_EQ(day.body.rfind("{\"day\":\"2026-03-14\",\"games\":[{\"rank\":1,\"id\":", 0), 0u) << day.body;
    EXPECT_NE(day.body.find("{\"rank\":3,"), std::string::npos);
    EXPECT_EQ(get("/api/days/2026-03-13").body, "{\"day\":\"2026-03-13\",\"games\":[]}");
}

TEST_F(Routes, ShowsAtMostAHundredGames) {
    for (int i = 0; i < 101; ++i) {
        ASSERT_EQ(post(dayGame(10, i), "many", ("10.0.1." + std::to_string(i)).c_str()).status, 201);
    }
    const std::string body = get("/api/days/2026-03-14").body;
    EXPECT_NE(body.find("{\"rank\":100,"), std::string::npos);
    EXPECT_EQ(body.find("{\"rank\":101,"), std::string::npos);
}

TEST_F(Routes, RefusesEachBadRequestWithOneLine) {
    const std::string game = dayGame(10);
    const struct {
        const char* what;
        BoardRequest request;
        int status;
        const char* error;
    } cases[] = {
        {"no name", {"POST", "/api/games", false, "", game, "a"}, 400, "the game needs a name: ?name=NAME"},
        {"an empty name", {"POST", "/api/games", true, " ", game, "a"}, 400, "a name is 1 to 24 characters"},
        {"a control character", {"POST", "/api/games", true, "a\tb", game, "a"}, 400,
         "the name holds a control character"},
        {"not a recording", {"POST", "/api/games", true, "Ada", "GIF89a", "a"}, 400,
         "not a recording: not a Tumbrix recording"},
        {"a game that is not over", {"POST", "/api/games", true, "Ada", game.substr(0, game.find("events\n") + 7) + "end 0\n", "a"},
         422, "the game is not over"},
        {"a name of spaces that do not show", {"POST", "/api/games", true, "\u200b\u00a0\u0301", game, "a"}, 400,
         "the name shows nothing: it needs a letter, digit, punctuation or symbol"},
        {"a name turned around", {"POST", "/api/games", true, "Ada\u202e", game, "a"}, 400,
         "the name holds a control that turns text around"},
        {"GET on the games", {"GET", "/api/games", false, "", "", "a"}, 405, "send a game with POST"},
        {"POST elsewhere", {"POST", "/api/days/2026-03-14", false, "", "", "a"}, 405, "only GET here"},
        {"an unknown game", {"GET", "/api/games/0123456789abcdef", false, "", "", "a"}, 404, "no such game"},
        {"not an id", {"GET", "/api/games/../../etc/passwd", false, "", "", "a"}, 404, "no such game"},
        {"not a day", {"GET", "/api/days/2026-02-30", false, "", "", "a"}, 404, "no such day: write it YYYY-MM-DD"},
        {"a board of no day", {"GET", "/board/yesterday", false, "", "", "a"}, 404,
         "no such day: write it YYYY-MM-DD"},
        {"a path out of the page", {"GET", "/../board.sqlite", false, "", "", "a"}, 404, "no such page"},
        {"a hidden file", {"GET", "/.profile", false, "", "", "a"}, 404, "no such page"},
        {"a page file that is not there", {"GET", "/nothing.js", false, "", "", "a"}, 404, "no such page"},
    };
    for (const auto& c : cases) {
        const BoardAnswer answer = routes_->handle(c.request);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // Only a 405 carries an Allow value: a POST to a day path is told GET, HEAD, a GET on the
        // games is told POST; every other answer leaves it empty.
        EXPECT_EQ(answer.allow, c.status == 405 ? (c.request.method == "POST" ? "GET, HEAD" : "POST") : "") << c.what;
        EXPECT_EQ(answer.body, "{\"error\":\"" + std::string(c.error) + "\"}") << c.what;
        EXPECT_EQ(answer.type, "application/json") << c.what;
    }
    // Midnight two days after the game's day, when that day no longer accepts games.
    now_ = (kDay + 2) * 86400;
    EXPECT_EQ(post(game).body, "{\"error\":\"the day 2026-03-14 is closed\"}");
    EXPECT_EQ(post(game).status, 422);
}

// The rate counts the games judged (taken, or refused by the judge); requests refused before
// judging have a cap of their own, ten times higher, and leave the player's games alone.
TEST_F(Routes, TakesAtMostTheRateOfJudgedGamesFromOneAddress) {
    close();
    // Reopened with a rate of 2 judged games per address.
    open(2);
    // Bodies that are not recordings are refused before judging, so they do not use up the two
    // judged games.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(post("not a game").status, 400);
    EXPECT_EQ(post(dayGame(10, 1), nullptr).status, 400);
    EXPECT_EQ(post(dayGame(10, 1)).status, 201);
    // A resent game still counts as judged, using the second of the two.
    EXPECT_EQ(post(dayGame(10, 1)).status, 200);
    const BoardAnswer third = post(dayGame(10, 2));
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.body, "{\"error\":\"too many games sent from here in a minute: wait a little\"}");
    EXPECT_EQ(post(dayGame(10, 2), "Ada", "10.0.0.2").status, 201);

    // A game the judge refuses counts as one sent.
    now_ = (kDay + 2) * 86400;
    // The day is closed, so the judge refuses with 422; two refusals use the rate and the third
    // send is 429.
    EXPECT_EQ(post(dayGame(10, 3), "Ada", "10.0.0.3").status, 422);
    EXPECT_EQ(post(dayGame(10, 3), "Ada", "10.0.0.3").status, 422);
    EXPECT_EQ(post(dayGame(10, 3), "Ada", "10.0.0.3").status, 429);

    // The refused-request cap is ten times the rate, 2 × 10 = 20, so the 21st refusal is the first
    // 429.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(post("not a game", "Ada", "10.0.0.4").status, 400);
    const BoardAnswer over = post("not a game", "Ada", "10.0.0.4");
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(over.body, "{\"error\":\"too many refused requests from here in a minute: wait a little\"}");
}

TEST_F(Routes, WritesNamesAsTextOnTheBoardAndInTheApi) {
    ASSERT_EQ(post(dayGame(10), "<script>alert(1)</b>\"'&").status, 201);
    const BoardAnswer api = get("/api/days/2026-03-14");
    EXPECT_NE(api.body.find("\"name\":\"\\u003cscript\\u003ealert(1)\\u003c/b\\u003e\\\"'\\u0026\""), std::string::npos)
        << api.body;
    for (const char* path : {"/board", "/board/2026-03-14"}) {
        const BoardAnswer page = get(path);
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_EQ(page.type, "text/html; charset=utf-8");
        EXPECT_EQ(page.body.find("<script>alert"), std::string::npos) << path;
        // On the HTML board the same name is entity-escaped, the apostrophe too, ending right
        // before the link's closing tag.
        EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/b&gt;&quot;&#39;&amp;</a>"), std::string::npos) << path;
        // The link names the game; the page fetches it.
        EXPECT_NE(page.body.find("<a href=\"/tumbrix.html#game=" + field(api.body, "id").substr(1, 16) + "\">"),
                  std::string::npos)
            << path;
    }
}

TEST_F(Routes, ServesThePage) {
    // Both the root and the page's own name answer with the file written in SetUp, byte for byte.
    for (const char* path : {"/", "/tumbrix.html"}) {
        const BoardAnswer page = get(path);
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_EQ(page.type, "text/html; charset=utf-8");
        EXPECT_EQ(page.body, "<!doctype html><title>Tumbrix</title>");
    }
}

}  // namespace
