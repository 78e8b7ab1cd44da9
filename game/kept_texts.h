// What a device keeps between runs: small named texts ("score.dat", "daily/2026-03-14.tumbrix"),
// each read and replaced whole. The rules keep the best score and the day's game through this
// seam and never learn where it ends: files in the working directory on the desktop
// (app/desktop/kept_files.cpp), the page's local storage in the browser (app/web/storage.cpp).
#pragma once

#include <string>
#include <vector>

// What a read found.
enum class Kept {
    text,        // the text, whole
    none,        // nothing is kept under the name
    unreadable,  // something is there that cannot be read; the reason is said
};

class KeptTexts {
public:
    virtual ~KeptTexts() = default;

    // The text kept under `name`. A text longer than any recording may be read only that far
    // and a little more: enough for its reader to see that it is too long.
    virtual Kept read(const std::string& name, std::string& text, std::string& error) = 0;

    // Replaces the text under `name` with `text`, whole and atomically: a crash or a full disk
    // leaves either the old text or the new, never a mix. On failure returns false, leaves the
    // old text as it was, and says why in `error`.
    virtual bool write(const std::string& name, const std::string& text, std::string& error) = 0;

    // The names of the texts kept that start with `prefix`, in no particular order.
    virtual std::vector<std::string> list(const std::string& prefix) = 0;

    // Removes the text under `name`; one that cannot be removed stays, and nothing is said.
    virtual void remove(const std::string& name) = 0;

    // How messages name where a text is kept, given how they would name its file: on the
    // desktop that file, in the page its storage as a whole.
    virtual const char* placeOf(const char* fileName) const = 0;
};

// This platform's: the build picks the file that defines it.
KeptTexts& platformKeptTexts();
