// A player's history through the real routes on each store, over days of a pinned clock: the best
// game of each day with its rank among all of the day's games, and the streak broken and resumed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "board/text.h"
#include "game/daily.h"
#include "tests/board/daily_games.h"
#include "tests/board/json_field.h"
#include "tests/board/store_routes.h"

namespace {

constexpr long long kFirstDay = 20700;  // 2026-09-05

class Players : public StoreRoutes {
protected:
    // A game of `day` played with `pieces` pieces, sent under `name` at noon that day; its answer.
    std::string play(long long day, int pieces, const std::string& name) {
        now_ = day * 86400 + 12 * 3600;
        const BoardAnswer answer = post(writeRecording(daily_games::play(day, pieces)), name);
        EXPECT_EQ(answer.status, 201) << answer.body;
        return answer.body;
    }
    // The day's whole ranking entry of the game `id` ("{"rank":...}"), as /api/days lists it.
    std::string rankOn(long long day, const std::string& id) {
        const std::string list = get("/api/days/" + dayText(day)).body;
        const std::size_t at = list.find("\"id\":" + id);
        EXPECT_NE(at, std::string::npos) << list;
        return field(list.substr(list.rfind("{\"rank\":", at)), "rank");
    }
};

TEST_P(Players, KeepsEachDaysBestWithItsRankAndTheStreaks) {
    // Played: day 0, 1, 2, then 4 and 5 (twice on 4); on day 1 another player too; once long ago.
    const struct {
        int day;
        int pieces;
        const char* name;
    } games[] = {{-400, 10, "Ada"}, {0, 10, "Ada"}, {1, 10, "Ada"}, {1, 30, "Bob"}, {2, 20, "ada "},
                 {4, 10, "Ada"},    {4, 30, "ADA"}, {5, 10, "Ada"}};
    std::map<int, std::string> best;  // day: the answer for Ada's best game that day
    std::map<int, int> sent;          // day: games
    for (const auto& g : games) {
        const std::string answer = play(kFirstDay + g.day, g.pieces, g.name);
        ++sent[g.day];
        if (std::string(g.name) == "Bob") continue;
        if (!best.count(g.day) || std::stoi(field(answer, "score")) > std::stoi(field(best[g.day], "score"))) {
            best[g.day] = answer;
        }
    }
    // What the history should say on `today`: each day played in the last 400, newest first.
    const auto expected = [&](long long today, int streak, int longest) {
        std::string days;
        for (auto d = best.rbegin(); d != best.rend(); ++d) {
            if (kFirstDay + d->first <= today - 400) continue;
            const std::string id = field(d->second, "id");
            days += std::string(days.empty() ? "" : ",") + "{\"day\":" + jsonString(dayText(kFirstDay + d->first)) +
                    ",\"score\":" + field(d->second, "score") + ",\"rank\":" + rankOn(kFirstDay + d->first, id) +
                    ",\"of\":" + std::to_string(sent[d->first]) + ",\"id\":" + id + "}";
        }
        return "{\"name\":\"Ada\",\"days\":[" + days + "],\"streak\":" + std::to_string(streak) +
               ",\"longest\":" + std::to_string(longest) + "}";
    };
    const struct {
        int today;
        int streak;  // the run that ends on day 5, while day 5 is today or yesterday
    } asOf[] = {{5, 2}, {6, 2}, {7, 0}};
    for (const auto& when : asOf) {
        now_ = (kFirstDay + when.today) * 86400 + 3600;
        // The routes take the path decoded, as the server gives it.
        for (const char* name : {"Ada", " ADA", "a\xCC\x81" "da"}) {
            const BoardAnswer history = get(std::string("/api/players/") + name);
            if (std::string(name) == "a\xCC\x81" "da") {  // an accent makes another name
                EXPECT_EQ(history.status, 404);
                continue;
            }
            EXPECT_EQ(history.status, 200);
            EXPECT_EQ(history.body, expected(kFirstDay + when.today, when.streak, 3)) << "day " << when.today;
        }
    }
    // Resumed on day 7: a streak of one; then days 8 to 10 make the longest run four.
    play(kFirstDay + 7, 10, "Ada");
    EXPECT_EQ(field(get("/api/players/Ada").body, "streak"), "1");
    for (int day = 8; day <= 10; ++day) play(kFirstDay + day, 10, "Ada");
    const std::string history = get("/api/players/Ada").body;
    EXPECT_EQ(field(history, "streak"), "4");
    EXPECT_EQ(field(history, "longest"), "4");

    const BoardAnswer page = get("/players/ada");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.type, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("9 days played, a streak of 4, the longest 4."), std::string::npos) << page.body;
    const std::string lastId = field(history, "id");
    EXPECT_NE(page.body.find("/tumbrix.html#game=" + lastId.substr(1, 16)), std::string::npos);
    for (const char* unknown : {"/api/players/Cy", "/players/Cy", "/api/players/", "/api/players/\x01"}) {
        EXPECT_EQ(get(unknown).status, 404) << unknown;
    }
}

// The games of a list of friends: each one's best of the day, as the whole day's ranking has it.
TEST_P(Players, AListOfFriendsIsTheirPartOfTheDaysRanking) {
    const long long day = kFirstDay + 20;
    const struct {
        int pieces;
        const char* name;
    } games[] = {{10, "Ada"}, {30, "Bob"}, {20, "Cy"}, {35, "Dee"}, {25, "ada"}, {15, "Eve"}};
    for (const auto& g : games) play(day, g.pieces, g.name);
    const auto friends = [&](const std::string& path, const std::string& names) {
        BoardRequest request{"GET", path, false, "", "", "10.0.0.1"};
        request.hasNames = true;
        request.names = names;
        return routes_->handle(request);
    };
    const std::string whole = get("/api/days/" + dayText(day)).body;
    const BoardAnswer list = friends("/api/days/" + dayText(day), "Cy, ADA ,Nobody,ada,Eve");
    ASSERT_EQ(list.status, 200) << list.body;
    // Ada's best of her two, then Cy and Eve, in the order of their ranks, each as the day lists it.
    std::vector<std::string> names;
    for (std::size_t at = list.body.find("{\"rank\":"); at != std::string::npos; at = list.body.find("{\"rank\":", at + 1)) {
        const std::string game = list.body.substr(at, list.body.find('}', at) + 1 - at);
        EXPECT_NE(whole.find(game), std::string::npos) << game << " not in " << whole;
        names.push_back(field(game, "name"));
    }
    // The friends as the whole day ranks them: each one's first game in it is the best.
    std::vector<std::string> ranked, seen;
    for (std::size_t at = whole.find("\"name\":"); at != std::string::npos; at = whole.find("\"name\":", at + 1)) {
        const std::string name = field(whole.substr(at), "name");
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool isFriend = lower == "\"cy\"" || lower == "\"eve\"" || lower == "\"ada\"";
        if (isFriend && std::find(seen.begin(), seen.end(), lower) == seen.end()) {
            seen.push_back(lower);
            ranked.push_back(name);
        }
    }
    EXPECT_EQ(names.size(), 3u) << list.body;
    EXPECT_EQ(names, ranked) << list.body;

    std::string fifty, fiftyOne;
    for (int i = 0; i < 50; ++i) fifty += (i ? ",p" : "p") + std::to_string(i);
    fiftyOne = fifty + ",Ada";
    EXPECT_EQ(friends("/api/days/" + dayText(day), fifty).status, 200);
    EXPECT_EQ(friends("/api/days/" + dayText(day), fiftyOne).status, 400);
    EXPECT_EQ(friends("/api/days/" + dayText(day), "Ada,,Cy").status, 400);
    EXPECT_EQ(friends("/api/days/" + dayText(day), "Ada,\x01").status, 400);
    const BoardAnswer page = friends("/board/" + dayText(day), "Eve,Bob");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find(">Eve</a>"), std::string::npos);
    EXPECT_NE(page.body.find(">Bob</a>"), std::string::npos);
    EXPECT_EQ(page.body.find(">Dee</a>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, Players, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
