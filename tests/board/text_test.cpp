// Names and escaping: what a player may call themselves, and how it is written back.
#include <gtest/gtest.h>

#include "board/text.h"

namespace {

// Each case runs readName on raw text and checks its result. A good case compares the trimmed
// name, and a bad case compares the exact error. Surrounding spaces and tabs are trimmed before
// the length check, so "   " fails like "". Markup is kept as written when it fits:
// "<script>alert(1)</script>" is 25 characters, one over the limit.
TEST(Names, TakesOneToTwentyFourCharactersTrimmed) {
    const struct {
        std::string raw;
        bool good;
        // Holds the expected trimmed name when good is true, and otherwise the exact error text
        // readName must give.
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
        // A name must show: spaces of other widths, joiners and marks alone are nothing to see.
        {"\u00e9", true, "\u00e9"},
        {"e\u0301", true, "e\u0301"},
        {"\u4e00", true, "\u4e00"},
        {"\u2605", true, "\u2605"},
        {".", true, "."},
        {"\u200b\u200b", false, "the name shows nothing: it needs a letter, digit, punctuation or symbol"},
        {"\u00a0\u3000\u2003", false, "the name shows nothing: it needs a letter, digit, punctuation or symbol"},
        {"\u0301\u0302", false, "the name shows nothing: it needs a letter, digit, punctuation or symbol"},
        {"\u3164\u2800\ufeff", false, "the name shows nothing: it needs a letter, digit, punctuation or symbol"},
        {"\ue000", false, "the name shows nothing: it needs a letter, digit, punctuation or symbol"},
        {"Ada\u202e", false, "the name holds a control that turns text around"},
        {"\u2066Ada\u2069", false, "the name holds a control that turns text around"},
        {"\u202aAda", false, "the name holds a control that turns text around"},
    };
    for (const auto& c : cases) {
        // Seeding name with "unchanged" means a success that wrote nothing still fails, because no
        // good case expects that text.
        std::string name = "unchanged", error;
        EXPECT_EQ(readName(c.raw, name, error), c.good) << c.raw;
        // One check serves both outcomes: the expected string is compared with name or with error,
        // depending on good.
        EXPECT_EQ(c.good ? name : error, c.name) << c.raw;
    }
}

TEST(Escaping, WritesNamesAsText) {
    EXPECT_EQ(jsonString("<script>alert(1)</script>"), "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\"");
    EXPECT_EQ(jsonString("a\"b\\c\x01"), "\"a\\\"b\\\\c\\u0001\"");
    // Bytes above 0x7f pass through unescaped.
    EXPECT_EQ(jsonString("\xc3\xa9"), "\"\xc3\xa9\"");
    // Ampersand, angle brackets and both quotes become entities, and the single quote becomes the
    // numeric &#39;.
    EXPECT_EQ(htmlText("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
}

// Keys and values are both percent-decoded, so nam%65 matches name. Only the first = splits, and +
// becomes a space. Malformed escapes such as %zz or a trailing %4 are kept as written. A bare key
// counts as found with an empty value, while "names" never matches "name".
TEST(Query, FindsTheValueDecodedWhole) {
    const struct {
        std::string query;
        bool found;
        std::string value;
    } cases[] = {
        {"name=Ada", true, "Ada"},
        {"x=1&name=Ada%20L&y=2", true, "Ada L"},
        {"name=a=b=c", true, "a=b=c"},
        {"name=a%3Db", true, "a=b"},
        {"name=Ada+Lovelace", true, "Ada Lovelace"},
        {"name=%C3%A9%zz%4", true, "\u00e9%zz%4"},
        {"name=", true, ""},
        {"name", true, ""},
        {"nam%65=Ada", true, "Ada"},
        {"names=Ada&&x", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(queryValue(c.query, "name", value), c.found) << c.query;
        EXPECT_EQ(value, c.value) << c.query;
    }
}

TEST(Logging, KeepsAnyTextOnOneBoundedLine) {
    EXPECT_EQ(logText("/a%0a", 100), "/a%0a");
    // The newline and spaces become \x0a and \x20, so injected text stays on one line. The literal
    // "%0a" in the case above is left alone.
    EXPECT_EQ(logText("/a\nGET /forged 200", 100), "/a\\x0aGET\\x20/forged\\x20200");
    // With false as the third argument, spaces are kept, while backslash, the escape byte and
    // bytes above 0x7f are written in hex.
    EXPECT_EQ(logText("back\\slash \x1b[31m\xc3\xa9", 100, false), "back\\x5cslash \\x1b[31m\\xc3\\xa9");
    // Text longer than the limit is cut to 10 bytes, and "..." is added after them.
    EXPECT_EQ(logText(std::string(1000, 'a'), 10), "aaaaaaaaaa...");
}

}  // namespace
