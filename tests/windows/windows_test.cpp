// Starting the Windows game under Wine, typing key scripts, and waiting for steady pictures.
#include "tests/windows/windows_test.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/frame_count.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

void WindowsTest::SetUp() {
    GameTest::SetUp();
    if (IsSkipped()) return;
    // The prefix the suite's first test made; Wine's own messages stay out of the way.
    setenv("WINEPREFIX", WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    // Wine would copy the installer's Start-menu entry into this machine's own menus.
    setenv("WINEDLLOVERRIDES", "winemenubuilder.exe=d", 1);
    ASSERT_EQ(access((std::string(WINE_PREFIX) + "/drive_c").c_str(), F_OK), 0)
        << "no Wine prefix: run the windows suite through ctest -L windows";
    ASSERT_EQ(access(exe().c_str(), X_OK), 0) << "no " << exe() << ": build it with scripts/windows";
}

void WindowsTest::TearDown() {
    GameTest::TearDown();
    if (linuxFrames_ != nullptr) munmap(linuxFrames_, sizeof(FrameCount));
}

std::string WindowsTest::buildWin() { return TUMBRIX_BUILD_WIN; }
std::string WindowsTest::exe() { return buildWin() + "/tumbrix.exe"; }

std::string WindowsTest::userDir(const std::string& below) {
    const passwd* user = getpwuid(getuid());
    return std::string(WINE_PREFIX) + "/drive_c/users/" + (user != nullptr ? user->pw_name : "") +
           "/" + below;
}

GameProcess* WindowsTest::keep(std::unique_ptr<GameProcess> game, const std::string& error) {
    if (game == nullptr) {
        ADD_FAILURE() << "cannot start the game: " << error;
        return nullptr;
    }
    games_.push_back(std::move(game));
    return games_.back().get();
}

GameProcess* WindowsTest::startWindows(const std::vector<std::string>& command, const std::string& workDir,
                                       const std::string& fakeTime) {
    LaunchOptions options{workDir.empty() ? dir_.path() : workDir, fakeTime, false, "", {}, {}, {}};
    options.command = {"wine"};
    options.command.insert(options.command.end(), command.begin(), command.end());
    std::string error;
    return keep(GameProcess::launch(options, error), error);
}

GameProcess* WindowsTest::startLinuxGame(const std::string& workDir) {
    const std::string frames = dir_.file("linux-frames");
    if (linuxFrames_ == nullptr) linuxFrames_ = mapFrameCount(frames.c_str());
    if (linuxFrames_ == nullptr) ADD_FAILURE() << "cannot map the frame count " << frames;
    std::string error;
    LaunchOptions options{workDir.empty() ? dir_.path() : workDir, kPinnedSlowClock, false, "", {},
                          {"TUMBRIX_FRAME_COUNT=" + frames}, COUNT_FRAMES_LIBRARY};
    linux_ = keep(GameProcess::launch(options, error), error);
    return linux_;
}

bool WindowsTest::linuxFrameAfter(GameProcess& linux, long long before) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (linuxFrames_->frames <= before) {
        if (Clock::now() > deadline || !linux.alive()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

WindowsTest::Run WindowsTest::wine(const std::vector<std::string>& arguments, Seconds limit) {
    const std::string output = dir_.file("wine-output.txt");
    std::ostringstream line;
    line << "exec wine";
    for (const std::string& word : arguments) line << " '" << word << "'";
    line << " >'" << output << "' 2>&1";
    LaunchOptions options{dir_.path(), "", false, "", {"sh", "-c", line.str()}, {}, {}};
    const Outcome outcome = runToExit(options, limit);
    const bool ended = WIFEXITED(outcome.waitStatus);
    return {ended ? WEXITSTATUS(outcome.waitStatus) : -1, readFile(output).value_or("")};
}

std::optional<Shot> steadyShot(GameProcess& game) {
    constexpr auto kLook = std::chrono::milliseconds(50);
    constexpr int kSameLooks = 3;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    Shot last = game.shot();
    int same = 0;
    while (Clock::now() < deadline && game.alive()) {
        std::this_thread::sleep_for(kLook);
        Shot next = game.shot();
        same = !next.empty() && next == last ? same + 1 : 0;
        if (same + 1 >= kSameLooks) return next;
        last = std::move(next);
    }
    return std::nullopt;
}

// The Linux game draws a frame after every key, taken or refused: the frame after a key tells
// that the game has taken it, however long a loaded machine keeps it waiting. A steady picture
// alone does not: a key not taken yet looks like a key that changes nothing. The Windows game
// cannot be counted under Wine; its pictures are compared with the Linux game's by waiting.
bool WindowsTest::typeScript(GameProcess& game, const std::string& script) {
    const bool counted = &game == linux_ && linuxFrames_ != nullptr;
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        // A single capital is its small letter with Shift held.
        const bool capital = word.size() == 1 && std::isupper(static_cast<unsigned char>(word[0]));
        if (capital) word[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
        const KeySym key = XStringToKeysym(word.c_str());
        if (key == NoSymbol) return false;
        const long long before = counted ? linuxFrames_->frames : 0;
        game.press(key, capital);
        if (counted && !linuxFrameAfter(game, before)) return false;
        if (!steadyShot(game)) return false;
    }
    return true;
}

std::string waitForSamePicture(GameProcess& game, const Shot& expected, Seconds limit) {
    if (game.waitFor([&](const Shot& shot) { return shot == expected; }, limit)) return "";
    const Shot last = game.shot();
    if (last.empty()) return "the window is gone";
    if (last.width() != expected.width() || last.height() != expected.height()) {
        return "size " + std::to_string(last.width()) + "x" + std::to_string(last.height());
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < last.height(); ++y) {
        for (int x = 0; x < last.width(); ++x) {
            if (last.at(x, y) != expected.at(x, y) && differing++ == 0) {
                first = " first at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        }
    }
    return std::to_string(differing) + " pixels differ," + first;
}

}  // namespace e2e
