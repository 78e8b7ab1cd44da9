// A field of the board's flat JSON answers, read as the tests need it.
#pragma once

#include <string>

// The value of the first `name` in `json` as written: a string with its quotes, or a number.
// Empty when there is none.
inline std::string field(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 3;
    const std::size_t to = json[from] == '"' ? json.find('"', from + 1) + 1 : json.find_first_of(",}", from);
    return json.substr(from, to - from);
}
