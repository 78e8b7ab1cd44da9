// A recording carried in a link: its text compressed (raw deflate, which browsers inflate with
// their own DecompressionStream) and written in base64url, safe in a URL's fragment.
#pragma once

#include <string>
#include <string_view>

// The page's fragment that opens it watching the recording: "replay=" and the packed text.
std::string replayFragment(std::string_view recordingText);

// Raw deflate (one block of fixed Huffman codes over LZ77 matches): small for a recording's
// repetitive lines, and simple enough to carry here.
std::string deflateRaw(std::string_view data);

// Base64 with the URL's alphabet ('-' and '_') and no padding.
std::string base64Url(std::string_view data);
