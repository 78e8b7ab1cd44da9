// Names claimed by players' keys, through the real routes on each store: who may send under a
// name once a key has claimed it, names told apart as a reader tells them, and malformed keys.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "board/committer.h"
#include "board/player_key.h"
#include "board/routes.h"
#include "tests/board/daily_games.h"
#include "tests/board/json_field.h"
#include "tests/board/store_routes.h"

namespace {

constexpr long long kDay = 20526;  // 2026-03-14
constexpr long long kNoon = kDay * 86400 + 12 * 3600;
const std::string kKey = "k1-0123456789abcdefghij";  // 23 characters: over 128 bits had they been random
const std::string kOtherKey = "k2-0123456789abcdefghij";

// A new play of one short game of the day for each `variant`.
std::string dayGame(int variant) {
    static const Recording played = daily_games::play(kDay, 10);
    return writeRecording(daily_games::variantOf(played, variant));
}

class Claims : public StoreRoutes {
protected:
    void SetUp() override {
        now_ = kNoon;
        StoreRoutes::SetUp();
    }
    // A game sent under `name`, with the Authorization header's value when there is one.
    BoardAnswer send(int variant, const std::string& name, const std::string* authorization) {
        return post(dayGame(variant), name, authorization);
    }
};

TEST_P(Claims, ANameSentWithAKeyIsThatKeysAlone) {
    const std::string key = "Bearer " + kKey, other = "Bearer " + kOtherKey, none = "", lower = "bearer " + kKey,
                      tooShort = "Bearer short", basic = "Basic " + kKey, twice = key + ", " + key,
                      accented = key + "\xC3\xA9";
    const std::string* const noHeader = nullptr;
    // In order: each send meets the claims the sends before it made.
    const struct {
        int game;  // which play: the same play sent again is the same game
        std::string name;
        const std::string* authorization;
        int status;
    } sends[] = {
        {1, "Ada", noHeader, 201},               // a name never claimed is open to all
        {2, "Ada", &key, 201},                   // and the first key claims it
        {3, "Ada", noHeader, 409},
        {4, "Ada", &other, 409},
        {1, "Ada", &other, 409},                 // a game kept before, sent again by another key
        {5, "  ada ", &key, 201},                // the same name, trimmed and without case
        {6, "ADA", &other, 409},
        {7, "\xEF\xBC\xA1\xEF\xBD\x84\xEF\xBD\x81", noHeader, 409},  // "Ada" in full-width letters
        {8, "\xD0\x90" "da", noHeader, 201},     // a Cyrillic A: another name, however alike
        {9, "Ada", &lower, 201},  // the scheme in any case
        {10, "Bob", &other, 201},
        {11, "Bob", &key, 409},
        {12, "Ada", &tooShort, 400},
        {13, "Ada", &basic, 400},
        {14, "Ada", &twice, 400},  // two headers
        {15, "Ada", &accented, 400},
        {16, "Ada", &none, 400},                 // a header with nothing in it
        {17, "Eve", noHeader, 201},              // games sent without a key keep their name open,
        {18, "Eve", &other, 201},                // until a key claims it
        {19, "Eve", noHeader, 409},
    };
    int kept = 0;
    for (const auto& s : sends) {
        const BoardAnswer answer = send(s.game, s.name, s.authorization);
        EXPECT_EQ(answer.status, s.status) << "game " << s.game << ": " << answer.body;
        if (answer.status == 201) {
            EXPECT_EQ(field(answer.body, "of"), std::to_string(++kept)) << "game " << s.game;
        }
        if (answer.status >= 400) {
            EXPECT_FALSE(answer.refusal.empty());
            EXPECT_EQ(answer.refusal.find('\n'), std::string::npos);
        }
    }
    // Nothing refused was kept.
    std::vector<Entry> day;
    std::string error;
    ASSERT_TRUE(store_->ranking(kDay, 100, day, error)) << error;
    EXPECT_EQ(static_cast<int>(day.size()), kept);
}

// Two keys after one name in a single commit: the first claims it and the other is refused.
TEST_P(Claims, OneCommitTakesOneKeyForAName) {
    KeptGame first{{"00000000000c1a01", kDay + 1, "Cy", 100, 1, 1, 0}, "tumbrix recording 1\nA\n"};
    KeptGame second{{"00000000000c1a02", kDay + 1, "cy", 900, 1, 1, 0}, "tumbrix recording 1\nB\n"};
    KeptGame same{{"00000000000c1a03", kDay + 1, "CY", 50, 1, 1, 0}, "tumbrix recording 1\nC\n"};
    for (KeptGame* g : {&first, &second, &same}) g->nameKey = nameKey(g->entry.name);
    first.keyHash = same.keyHash = keyHash(kKey);
    second.keyHash = keyHash(kOtherKey);
    std::vector<Added> added;
    std::string error;
    ASSERT_TRUE(store_->add({&first, &second, &same}, added, error)) << error;
    EXPECT_FALSE(added[0].nameTaken);
    EXPECT_TRUE(added[1].nameTaken);
    EXPECT_FALSE(added[2].nameTaken);
    EXPECT_EQ(added[0].entry.rank, 1);  // the refused 900 is not on the board
    EXPECT_EQ(added[2].entry.rank, 2);
    EXPECT_EQ(added[2].of, 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, Claims, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

TEST(PlayerKeys, NamesAreComparedAsTheyShow) {
    const struct {
        const char* one;
        const char* other;
        bool same;
    } names[] = {
        {"Ada", " ADA ", true},
        {"Stra\xC3\x9F" "e", "STRASSE", true},                 // ß folds to ss
        {"Cafe\xCC\x81", "Caf\xC3\xA9", true},                 // é composed or not
        {"\xEF\xBC\xA1" "da", "ada", true},                    // a full-width A
        {"\xD0\x90" "da", "Ada", false},                       // Cyrillic and Latin A differ
        {"Ada", "Ad a", false},
    };
    for (const auto& n : names) EXPECT_EQ(nameKey(n.one) == nameKey(n.other), n.same) << n.one << " / " << n.other;
    EXPECT_EQ(keyHash(kKey).size(), 64u);
    EXPECT_NE(keyHash(kKey), keyHash(kOtherKey));
    EXPECT_EQ(keyHash(kKey).find(kKey), std::string::npos);
}

}  // namespace
