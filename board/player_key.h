// Whose a name is: a player's key read from a request, kept only as its hash, and names
// compared as a reader tells them apart.
#pragma once

#include <string>
#include <string_view>

// The key of an Authorization header's value, "Bearer KEY": false with the reason when the
// value is not that, or the key is not 22 to 128 of the characters a bearer token may hold
// (22 of them at the least carry 128 bits when they are random).
bool readKey(std::string_view header, std::string& key, std::string& error);

// What the board keeps of a key: its SHA-256, in hex. A key is random, so its hash needs no salt.
std::string keyHash(std::string_view key);

// The form in which two names are the same name: Unicode's NFKC with case folded (so "ADA",
// " ada " and "Ａｄａ" are one name), spaces at both ends trimmed. Letters of different scripts
// stay different letters, even where they look alike. `name` is valid UTF-8 (readName's).
std::string nameKey(std::string_view name);
