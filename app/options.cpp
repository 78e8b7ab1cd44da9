// Reading the command line, and the options that print and end: help, version, the check line
// of a recording and the link that carries it.
#include "app/options.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/daily.h"
#include "game/daily_kept.h"
#include "game/link.h"
#include "game/recording.h"
#include "game/replay.h"

// Printed whole by runWithoutWindow in Help mode; the long lines rely on adjacent string literals
// joining into one array.
const char kUsage[] =
    "Usage: tumbrix [--daily] [--record FILE]\n"
    "       tumbrix --replay FILE [--check | --link]\n"
    "Plays Tumbrix, a falling-block puzzle game, in a window of its own.\n"
    "\n"
    "  --daily        play today's game: the pieces of the game started at\n"
    "                 00:00:00 UTC today, the same for everyone; r deals them again\n"
    "  --record FILE  when the game ends, write the whole run to FILE:\n"
    "                 every game in it and each r between them\n"
    "  --replay FILE  watch a recorded game at its own pace;\n"
    "                 p pauses the watching, r resumes it\n"
    "  --check        with --replay: play it without a window, as fast as the rules\n"
    "                 go, and print: score S lines L level V highest H frames F\n"
    "  --link         with --replay: print the page's link fragment that holds it\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "The best score is kept in score.dat in the current directory, and the game\n"
    "that made it in best-game.tumbrix beside it. Today's game keeps its best\n"
    "apart, as the game that made it, in daily/YYYY-MM-DD.tumbrix (the last 30\n"
    "days). Watching or checking a game changes none of them.\n";

namespace {

// GLUT's own options, and whether each takes a value.
struct GlutOption {
    const char* name;
    bool takesValue;
};
// Names are matched exactly, so `--display` or a shortened `-disp` is reported as an unknown
// option.
constexpr GlutOption kGlutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-iconic", false}, {"-direct", false},
    {"-indirect", false}, {"-gldebug", false}, {"-sync", false},
};

// Returns a pointer into the fixed table, or nullptr, so readOptions can test and use it in one
// condition.
const GlutOption* glutOption(const char* arg) {
    for (const GlutOption& o : kGlutOptions) {
        if (std::strcmp(o.name, arg) == 0) return &o;
    }
    return nullptr;
}

bool is(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

}  // namespace

// The check runs only after a successful read, and whichever step failed leaves its reason in
// `error`. `checkLine` is written only on success, so a failure leaves the caller's string as it
// was.
bool readPlayableRecording(const char* path, Recording& recording, std::string* checkLine) {
    std::string error;
    std::string line;
    if (readRecordingFile(path, recording, error) && checkRecording(recording, line, error)) {
        if (checkLine != nullptr) *checkLine = line;
        return true;
    }
    std::fprintf(stderr, "tumbrix: %s: %s\n", path, error.c_str());
    return false;
}

void startTheGameAsked(const Options& options, GameState& state, Piece& piece) {
    // std::time gives seconds since the epoch, which dayOf turns into the day. Without --daily the
    // window keeps whatever game it already holds.
    if (options.daily) startKeptDailyGame(dayOf(static_cast<long long>(std::time(nullptr))), platformKeptTexts(), state, piece);
}

// Own options are dropped and GLUT's are packed down in place, `kept` never passing `i`, so each
// write lands on a slot already read. Example: `tumbrix --daily -geometry 400x800` leaves argv as
// `tumbrix -geometry 400x800`, argc 3, with `daily` set. `options` is only written, never reset,
// so its defaults come from the caller.
bool readOptions(int& argc, char** argv, Options& options, std::string& error) {
    bool check = false;
    bool link = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Tells an option that needs a value whether one follows, without reading past argv's end.
        const bool hasValue = i + 1 < argc;
        if (is(arg, "--help") || is(arg, "--version")) {
            options.mode = is(arg, "--help") ? Options::Mode::Help : Options::Mode::Version;
            // Help and version stop the scan at once, so anything after them, even an unknown
            // option, goes unreported. GLUT then sees only argv[0].
            argc = 1;
            argv[argc] = nullptr;
            return true;
        } else if (is(arg, "--replay") || is(arg, "--record")) {
            if (!hasValue) {
                error = std::string(arg) + " needs a file";
                return false;
            }
            (is(arg, "--replay") ? options.replayPath : options.recordPath) = argv[++i];
        } else if (is(arg, "--daily")) {
            options.daily = true;
        } else if (is(arg, "--check")) {
            check = true;
        } else if (is(arg, "--link")) {
            link = true;
        } else if (const GlutOption* glut = glutOption(arg)) {
            if (glut->takesValue && !hasValue) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            argv[kept++] = argv[i];
            // The value is copied along with its option, and `++i` skips it so it is not read as
            // an option itself.
            if (glut->takesValue) argv[kept++] = argv[++i];
        } else {
            error = std::string("unknown option \"") + arg + "\"";
            return false;
        }
    }
    // These checks come after the loop, so the options may appear in any order.
    if ((check || link) && options.replayPath == nullptr) {
        error = std::string(check ? "--check" : "--link") + " goes with --replay FILE";
        return false;
    }
    if (check && link) {
        error = "--check and --link do not go together";
        return false;
    }
    if (options.replayPath != nullptr && options.daily) {
        error = "--daily plays today's game; it does not go with --replay";
        return false;
    }
    if (options.replayPath != nullptr && options.recordPath != nullptr) {
        error = "--record plays a game of your own; it does not go with --replay";
        return false;
    }
    // Setting argv[argc] to nullptr keeps argv terminated. `kept` never exceeds the original argc,
    // so the write stays inside the array.
    argc = kept;
    argv[argc] = nullptr;
    if (options.replayPath != nullptr) {
        // Without --replay the mode keeps its earlier value, which is Play unless the caller set
        // another.
        options.mode = check ? Options::Mode::Check : link ? Options::Mode::Link : Options::Mode::Watch;
    }
    return true;
}

int runWithoutWindow(const Options& options) {
    Recording recording;
    std::string line;
    switch (options.mode) {
        case Options::Mode::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Options::Mode::Version:
            std::puts("tumbrix " TUMBRIX_VERSION);
            return 0;
        case Options::Mode::Check:
            if (!readPlayableRecording(options.replayPath, recording, &line)) return 1;
            std::puts(line.c_str());
            return 0;
        case Options::Mode::Link:
            // A link to a game that cannot be played helps no one.
            if (!readPlayableRecording(options.replayPath, recording)) return 1;
            // The fragment is made from the recording as read and written out again, not from the
            // file's raw bytes.
            std::puts(replayFragment(writeRecording(recording)).c_str());
            return 0;
        case Options::Mode::Play:
        case Options::Mode::Watch:
            break;
    }
    // Play and Watch reach this line: the caller must open the window.
    return -1;
}
