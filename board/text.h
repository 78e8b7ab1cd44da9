// Players' names checked, and any text made safe for the JSON and HTML the board writes.
#pragma once

#include <string>
#include <string_view>

constexpr int kMostNameCharacters = 24;

// The name trimmed of spaces at both ends; false with the reason when it is not 1 to 24
// characters of valid UTF-8 without control characters.
bool readName(std::string_view raw, std::string& name, std::string& error);

// The text as a JSON string, quotes included.
std::string jsonString(std::string_view text);

// The text with &, <, >, " and ' written as HTML's character references.
std::string htmlText(std::string_view text);
