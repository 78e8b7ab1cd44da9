// Names and escaping: what a player may call themselves, and how it is written back.
#include <gtest/gtest.h>

#include "board/text.h"

namespace {

TEST(Names, TakesOneToTwentyFourCharactersTrimmed) {
    const struct {
        std::string raw;
        bool good;
        std::string name;  // or the reason
    } cases[] = {
        {"Ada", true, "Ada"},
        {"  Ada Lovelace \t", true, "Ada Lovelace"},
        {std::string(24, 'x'), true, std::string(24, 'x')},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         true, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
               "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"<script>alert('x')", true, "<script>alert('x')"},
        {"<script>alert(1)</script>", false, "a name is 1 to 24 characters"},
        {"\xf0\x9f\x8e\xae", true, "\xf0\x9f\x8e\xae"},
        {"", false, "a name is 1 to 24 characters"},
        {"   ", false, "a name is 1 to 24 characters"},
        {std::string(25, 'x'), false, "a name is 1 to 24 characters"},
        {"A\nB", false, "the name holds a control character"},
        {"A\x7f", false, "the name holds a control character"},
        {"A\xc2\x85", false, "the name holds a control character"},
        {"A\xc3", false, "the name is not valid UTF-8"},
        {"\xc0\xaf", false, "the name is not valid UTF-8"},
        {"\xed\xa0\x80", false, "the name is not valid UTF-8"},
        {"\xff", false, "the name is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        std::string name = "unchanged", error;
        EXPECT_EQ(readName(c.raw, name, error), c.good) << c.raw;
        EXPECT_EQ(c.good ? name : error, c.name) << c.raw;
    }
}

TEST(Escaping, WritesNamesAsText) {
    EXPECT_EQ(jsonString("<script>alert(1)</script>"), "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\"");
    EXPECT_EQ(jsonString("a\"b\\c\x01"), "\"a\\\"b\\\\c\\u0001\"");
    EXPECT_EQ(jsonString("\xc3\xa9"), "\"\xc3\xa9\"");
    EXPECT_EQ(htmlText("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
}

}  // namespace
