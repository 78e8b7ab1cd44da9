// Replacing a small file whole, as each platform can do it without a half-written file.
#pragma once

#include <string>

// Replaces the content of the file at `path` with `content`, atomically: a temporary file
// beside it is written, flushed to disk and put in its place, so a crash or a full disk leaves
// either the old content or the new, never a mix. On failure returns false, leaves the old file
// as it was, removes the temporary file, and says why in `error`.
bool replaceFileWhole(const char* path, const std::string& content, std::string& error);
