// The desktop game's command line: its own options taken out, GLUT's left, and one line for
// anything else.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds a table of command lines to readOptions and checks its verdict, its mode and the argv it
// rewrites. Each case gets a program name in front and becomes a null-terminated char* array like
// the one main receives. readOptions edits argc and argv in place, and what remains after the
// program name must be exactly GLUT's options, in order. A non-empty expected error means the line
// is refused; mode and argv are then not checked.
struct OptionsCase {
    std::vector<std::string> args;  // after the program's name
    const char* error;              // empty when the line is good
    Options::Mode mode;
    std::vector<std::string> leftForGlut;
};

TEST(Options, TakesItsOwnLeavesGlutsAndNamesTheRest) {
    using M = Options::Mode;
    // --help wins over an unknown word after it, and GLUT's options such as -display and -geometry
    // keep their values and order wherever they sit among the game's own.
    const OptionsCase cases[] = {
        {{}, "", M::Play, {}},
        {{"--record", "run.tumbrix"}, "", M::Play, {}},
        {{"--replay", "a.tumbrix"}, "", M::Watch, {}},
        {{"--replay", "a.tumbrix", "--check"}, "", M::Check, {}},
        {{"--link", "--replay", "a.tumbrix"}, "", M::Link, {}},
        {{"-display", ":1", "--replay", "a", "-sync"}, "", M::Watch, {"-display", ":1", "-sync"}},
        {{"-geometry", "200x400+0+0", "-iconic"}, "", M::Play, {"-geometry", "200x400+0+0", "-iconic"}},
        {{"--help", "--bogus"}, "", M::Help, {}},
        {{"--version"}, "", M::Version, {}},
        {{"--bogus"}, "unknown option \"--bogus\"", M::Play, {}},
        {{"extra"}, "unknown option \"extra\"", M::Play, {}},
        {{"--replay"}, "--replay needs a file", M::Play, {}},
        {{"--record"}, "--record needs a file", M::Play, {}},
        {{"-display"}, "-display needs a value", M::Play, {}},
        {{"--check"}, "--check goes with --replay FILE", M::Play, {}},
        {{"--replay", "a", "--check", "--link"}, "--check and --link do not go together", M::Play, {}},
        {{"--replay", "a", "--record", "b"}, "--record plays a game of your own; it does not go with --replay",
         M::Play, {}},
    };
    for (const OptionsCase& c : cases) {
        std::vector<std::string> words = c.args;
        words.insert(words.begin(), "tumbrix");
        std::vector<char*> argv;
        // Each pointer points into `words`, which outlives argv and is never resized after this
        // loop.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // argc counts the program name but not the trailing null.
        int argc = static_cast<int>(words.size());
        Options options;
        std::string error;
        const bool read = readOptions(argc, argv.data(), options, error);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(error, c.error);
        // An empty expected error means readOptions must succeed.
        EXPECT_EQ(read, *c.error == '\0');
        if (!read) continue;
        EXPECT_EQ(options.mode, c.mode);
        // After the call argc counts only what is left, so this slice is the remainder handed to
        // GLUT.
        std::vector<std::string> left(argv.begin() + 1, argv.begin() + argc);
        EXPECT_EQ(left, c.leftForGlut);
        // The array must stay null-terminated at the new argc, as argv is for main.
        EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
    }
}

}  // namespace
