// Players' names checked, and any text made safe for the JSON and HTML the board writes.
#pragma once

#include <string>
#include <string_view>

#include "game/shared_values.h"  // kMostNameCharacters

// The name trimmed of spaces at both ends; false with the reason when it is not 1 to 24
// characters of valid UTF-8 without control characters, holding at least one that shows (a
// letter, digit, punctuation or symbol: not only spaces, joiners or marks) and none of the
// controls that turn text right to left.
bool readName(std::string_view raw, std::string& name, std::string& error);

// The value of `key` in a URL's query ("a=1&name=Ada"), its %XX escapes and '+' decoded; the
// value runs to the next '&', '=' included. False when the key is not there.
bool queryValue(std::string_view query, std::string_view key, std::string& value);

// %XX escapes decoded; '+' read as a space when `plusIsSpace`. A '%' not followed by two hex
// digits stays as it is.
std::string percentDecoded(std::string_view text, bool plusIsSpace);

// Untrusted text for one log line: bytes outside printable ASCII, and the backslash, written as
// \xNN (the space too when `spaceToo`, for a field among others), and at most `most` bytes of
// it kept ("..." says when it was cut).
std::string logText(std::string_view text, std::size_t most, bool spaceToo = true);

// The text as a JSON string, quotes included.
std::string jsonString(std::string_view text);

// The text with &, <, >, " and ' written as HTML's character references.
std::string htmlText(std::string_view text);
