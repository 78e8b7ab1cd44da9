// The recording file: written as text a person can read and a test can hold, and read back
// with every line checked.
#include "game/recording.h"

#include "game/daily.h"
#include "game/kept_texts.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <string>

namespace {

constexpr char kMagic[] = "tumbrix recording";

// Each event's letter in the file; the controls' ones look like what they do.
struct EventCode {
    char code;
    bool frame;
    Control control;
};
constexpr EventCode kEventCodes[] = {
    {'.', true, Control::MoveLeft},      {'<', false, Control::MoveLeft},
    {'^', false, Control::Turn},         {'>', false, Control::MoveRight},
    {'v', false, Control::Drop},         {'p', false, Control::Pause},
    {'r', false, Control::Resume},
};

char codeOf(const RecordedEvent& event) {
    for (const EventCode& c : kEventCodes) {
        if (c.frame == event.frame && (event.frame || c.control == event.control)) return c.code;
    }
    return '?';
}

// The text split into lines, each taken in turn with its number for the messages.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    // The next line without its end ("\n" or "\r\n"); false at the end of the text.
    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        const std::size_t end = rest_.find('\n');
        if (end == std::string_view::npos) {
            cutLast_ = true;
            line = rest_;
            rest_ = {};
        } else {
            line = rest_.substr(0, end);
            rest_.remove_prefix(end + 1);
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number_;
        return true;
    }
    int number() const { return number_; }
    bool lastLineCut() const { return cutLast_; }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
    int number_ = 0;
    bool cutLast_ = false;
};

// A whole word of decimal digits, with a minus sign where `low` is negative, from low to high.
bool readNumber(std::string_view word, long long low, long long high, long long& value) {
    if (word.empty() || word.size() > 20) return false;
    if (word[0] == '+') return false;
    const char* end = word.data() + word.size();
    const auto [stop, fault] = std::from_chars(word.data(), end, value);
    return fault == std::errc() && stop == end && value >= low && value <= high;
}

// The words of a line, split at single spaces.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t from = 0;
    for (;;) {
        const std::size_t space = line.find(' ', from);
        words.push_back(line.substr(from, space == std::string_view::npos ? line.npos : space - from));
        if (space == std::string_view::npos) return words;
        from = space + 1;
    }
}

// A line of exactly two words, split at its one space; false for any other line.
bool twoWords(std::string_view line, std::string_view& first, std::string_view& second) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || line.find(' ', space + 1) != std::string_view::npos) return false;
    first = line.substr(0, space);
    second = line.substr(space + 1);
    return true;
}

struct Reader {
    Lines lines;
    std::string error;

    // A fault on a last line that has no end is the file's being cut short, whatever the line
    // would have said.
    bool fail(const std::string& what) {
        error = "line " + std::to_string(lines.number()) + ": " +
                (lines.lastLineCut() ? std::string("cut short") : what);
        return false;
    }

    // A header line: its name, then one number per entry of `values` within its bounds.
    struct Field {
        long long low, high;
        long long* value;
    };
    bool header(const char* name, std::initializer_list<Field> fields) {
        std::string_view line;
        if (!lines.next(line)) return fail(std::string("the file ends before its \"") + name + "\" line");
        const std::vector<std::string_view> words = wordsOf(line);
        if (words[0] != name || words.size() != fields.size() + 1) {
            return fail(std::string("expected \"") + name + "\" and " + std::to_string(fields.size()) +
                        " number" + (fields.size() == 1 ? "" : "s"));
        }
        std::size_t i = 1;
        for (const Field& f : fields) {
            if (!readNumber(words[i++], f.low, f.high, *f.value)) {
                return fail(std::string("\"") + name + "\" needs numbers from " + std::to_string(f.low) +
                            " to " + std::to_string(f.high));
            }
        }
        return true;
    }
};

}  // namespace

std::string writeRecording(const Recording& r) {
    const RecordingStart& s = r.start;
    std::string text = std::string(kMagic) + " " + std::to_string(s.daily ? kRecordingVersion : kFreeGameVersion) +
                       "\nseed " + std::to_string(s.seed) + (s.daily ? "\nday " + dayText(s.day) : std::string()) +
                       "\npieces " + std::to_string(s.piecesDrawn) + "\nbest " +
                       std::to_string(s.best) + "\npiece " + std::to_string(s.x) + " " + std::to_string(s.y) +
                       " " + std::to_string(s.angle) + "\nclock " + std::to_string(s.clockMs) + " " +
                       std::to_string(s.lastFallTime) + "\nevents\n";
    text.reserve(text.size() + r.events.size() * 6 + 16);
    int previous = s.clockMs;
    for (const RecordedEvent& e : r.events) {
        text += std::to_string(e.ms - previous);
        text += ' ';
        text += codeOf(e);
        text += '\n';
        previous = e.ms;
    }
    text += "end " + std::to_string(r.events.size()) + "\n";
    return text;
}

namespace {

// The event lines after the header, up to and including the end line that counts them.
bool readEvents(Reader& in, Recording& read) {
    long long ms = read.start.clockMs;
    std::string_view line;
    std::string_view endCount;
    for (;;) {
        if (!in.lines.next(line)) {
            in.error = "cut short: the file ends before its \"end\" line";
            return false;
        }
        std::string_view time, what;
        if (!twoWords(line, time, what)) return in.fail("expected a time and an event, or \"end\"");
        if (time == "end") {
            endCount = what;
            break;
        }
        long long delta = 0;
        if (!readNumber(time, 0, INT_MAX, delta)) {
            return in.fail("\"" + std::string(time) + "\" is not a time in milliseconds after the last event");
        }
        ms += delta;
        if (ms > INT_MAX) return in.fail("the game clock runs past " + std::to_string(INT_MAX) + " ms");
        const EventCode* code = nullptr;
        for (const EventCode& c : kEventCodes) {
            if (what.size() == 1 && what[0] == c.code) code = &c;
        }
        if (code == nullptr) return in.fail("\"" + std::string(what) + "\" is no control of the game");
        if (read.events.size() == kMostEvents) {
            return in.fail("more than " + std::to_string(kMostEvents) + " events, more than any run holds");
        }
        read.events.push_back({static_cast<int>(ms), code->frame, code->control});
    }
    long long count = 0;
    if (!readNumber(endCount, 0, LLONG_MAX / 2, count) ||
        count != static_cast<long long>(read.events.size())) {
        return in.fail("the end line counts " + std::string(endCount) + " events, the file holds " +
                       std::to_string(read.events.size()));
    }
    if (!in.lines.atEnd()) return in.fail("text after the end line");
    return true;
}

// The version on the first line: false when it is not one this build reads.
bool readVersion(Reader& in, long long& version) {
    std::string_view line;
    if (!in.lines.next(line) || line.substr(0, sizeof kMagic - 1) != kMagic) {
        in.error = "not a Tumbrix recording";
        return false;
    }
    const std::string_view word = line.substr(sizeof kMagic - 1);
    if (word.size() < 2 || word[0] != ' ' || !readNumber(word.substr(1), 1, INT_MAX, version)) {
        return in.fail("no format version");
    }
    if (version > kRecordingVersion) {
        in.error = "made by a newer Tumbrix (format " + std::to_string(version) + "; this one reads " +
                   std::to_string(kRecordingVersion) + ")";
        return false;
    }
    return true;
}

// The "day" line of a daily game, when the next line is one: only a version 2 file has it, and
// its day must be the one that gives the seed.
bool readDay(Reader& in, long long version, unsigned seed, RecordingStart& start) {
    Lines ahead = in.lines;
    std::string_view line, name, date;
    if (!ahead.next(line) || line.substr(0, 4) != "day ") return true;
    in.lines = ahead;
    if (version < 2) return in.fail("a \"day\" line in a format 1 recording");
    if (!twoWords(line, name, date) || !readDayText(date, start.day)) {
        return in.fail("\"day\" needs a date written YYYY-MM-DD");
    }
    if (dailySeed(start.day) != seed) {
        return in.fail("the day " + std::string(date) + " does not give the seed " + std::to_string(seed) +
                       " (its seed is " + std::to_string(dailySeed(start.day)) + ")");
    }
    start.daily = true;
    return true;
}

bool readStart(Reader& in, long long version, RecordingStart& start) {
    long long seed, pieces, best, x, y, angle, clockMs, lastFall;
    RecordingStart day;
    const bool read =
        in.header("seed", {{0, UINT_MAX, &seed}}) &&
        readDay(in, version, static_cast<unsigned>(seed), day) &&
        in.header("pieces", {{1, kMostPiecesDrawn, &pieces}}) &&
        in.header("best", {{INT_MIN, INT_MAX, &best}}) &&
        in.header("piece", {{-200, 200, &x}, {-400, 0, &y}, {0, 270, &angle}}) &&
        in.header("clock", {{0, INT_MAX, &clockMs}, {0, INT_MAX, &lastFall}}) && in.header("events", {});
    if (!read) return false;
    if (x % 20 != 0 || y % 20 != 0 || angle % 90 != 0) {
        in.error = "line " + std::to_string(day.daily ? 6 : 5) + ": the piece's pose is not on the field's cells and quarter turns";
        return false;
    }
    start = {static_cast<unsigned>(seed), static_cast<int>(pieces), static_cast<int>(best),
             static_cast<int>(x),          static_cast<int>(y),      static_cast<int>(angle),
             static_cast<int>(clockMs),    static_cast<int>(lastFall), day.daily,  day.day};
    return true;
}

}  // namespace

bool readRecording(std::string_view text, Recording& recording, std::string& error) {
    if (text.size() > kMostRecordingBytes) {
        error = "larger than any recording (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    Reader in{Lines(text), {}};
    Recording read;
    long long version = 0;
    if (!readVersion(in, version) || !readStart(in, version, read.start) || !readEvents(in, read)) {
        error = in.error;
        return false;
    }
    recording = std::move(read);
    return true;
}

bool readRecordingFile(const char* path, Recording& recording, std::string& error) {
    std::string text;
    const Kept found = platformKeptTexts().read(path, text, error);
    if (found == Kept::none) error = "cannot be opened";
    if (found != Kept::text) return false;
    if (text.empty()) {
        error = "is empty";
        return false;
    }
    return readRecording(text, recording, error);
}
