// The downloads: the portable zip unpacks into an empty folder and plays; the installer installs
// for the user silently, its Start-menu entry starts the game in the per-user score folder, and
// its uninstaller removes the program and leaves the player's score.dat and best game.
#include "tests/windows/windows_test.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kVersion[] = TUMBRIX_VERSION;
// The pieces at the pinned second fill the bottom row with these: two J and an I.
constexpr char kRowClear[] = "Left Left Left Down Down Right Right Right Down";

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// What a Windows shortcut (.lnk) starts, and where: its target's local path and its working
// directory, read from the file's header, link information and string data.
struct Shortcut {
    std::string target;
    std::string workingDir;
};

std::optional<Shortcut> readShortcut(const std::string& path) {
    const auto bytes = readFile(path);
    if (!bytes || bytes->size() < 76) return std::nullopt;
    const std::string& data = *bytes;
    const auto number = [&data](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) {
            value = value << 8 | static_cast<std::uint8_t>(at + i < data.size() ? data[at + i] : 0);
        }
        return value;
    };
    enum : std::uint32_t { kIdList = 0x1, kLinkInfo = 0x2, kUnicode = 0x80 };
    const std::uint32_t flags = number(20, 4);
    std::size_t at = 76;
    if (flags & kIdList) at += 2 + number(at, 2);
    Shortcut shortcut;
    if (flags & kLinkInfo) {
        shortcut.target = data.c_str() + at + number(at + 16, 4);  // the local base path
        at += number(at, 4);
    }
    // Name, relative path and working directory, in that order, each present when flagged.
    for (std::uint32_t flag : {0x4u, 0x8u, 0x10u}) {
        if ((flags & flag) == 0) continue;
        const std::uint32_t count = number(at, 2);
        std::string text;
        for (std::uint32_t i = 0; i < count; ++i) {
            text += static_cast<char>(flags & kUnicode ? number(at + 2 + 2 * i, 2) : number(at + 2 + i, 1));
        }
        while (!text.empty() && text.back() == '\0') text.pop_back();  // Wine counts one in
        if (flag == 0x10) shortcut.workingDir = text;
        at += 2 + count * (flags & kUnicode ? 2 : 1);
    }
    return shortcut;
}

// The Unix path of a path on the prefix's drive C:.
std::string unixPath(const std::string& windowsPath) {
    if (windowsPath.rfind("C:\\", 0) != 0) return "";
    std::string path = std::string(WINE_PREFIX) + "/drive_c/" + windowsPath.substr(3);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Polls for a condition that Windows programs bring about after their own process ended.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

using PackagesTest = WindowsTest;

TEST_F(PackagesTest, ZipUnpacksIntoAnEmptyFolderAndPlays) {
    const std::string zip = buildWin() + "/tumbrix-" + kVersion + "-windows-x86_64.zip";
    const std::string folder = dir_.file("unpacked");
    fs::create_directory(folder);
    ASSERT_EQ(std::system(("unzip -q '" + zip + "' -d '" + folder + "'").c_str()), 0) << zip;
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"LICENSE.txt", "README.txt", "tumbrix.exe"}));

    GameProcess* linux = startLinuxGame();
    ASSERT_NE(linux, nullptr);
    ASSERT_TRUE(typeScript(*linux, kRowClear));
    const auto expected = steadyShot(*linux);
    ASSERT_TRUE(expected);
    linux->kill();

    GameProcess* windows = startWindows({folder + "/tumbrix.exe"}, folder);
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(typeScript(*windows, kRowClear));
    EXPECT_EQ(waitForSamePicture(*windows, *expected), "");
}

TEST_F(PackagesTest, InstallsSilentlyStartsFromStartMenuAndUninstallsKeepingTheScore) {
    const std::string program = userDir("AppData/Local/Programs/Tumbrix");
    const std::string link = userDir("AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tumbrix.lnk");
    const std::string score = userDir("AppData/Roaming/Tumbrix/score.dat");
    const std::string listing = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tumbrix";

    const Run install = wine({buildWin() + "/tumbrix-" + kVersion + "-setup.exe", "/S"});
    ASSERT_EQ(install.status, 0) << install.output;
    EXPECT_EQ(namesIn(program), (std::set<std::string>{"LICENSE.txt", "tumbrix.exe", "uninstall.exe"}));
    EXPECT_TRUE(fs::exists(link)) << link;
    const Run listed = wine({"reg", "query", listing});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("uninstall.exe"), std::string::npos) << listed.output;

    // The entry starts the installed game in the score folder: a new best closed there is kept.
    const auto shortcut = readShortcut(link);
    ASSERT_TRUE(shortcut) << link;
    EXPECT_EQ(unixPath(shortcut->target), program + "/tumbrix.exe");
    ASSERT_EQ(unixPath(shortcut->workingDir), fs::path(score).parent_path().string());
    ASSERT_TRUE(fs::is_directory(unixPath(shortcut->workingDir)));
    GameProcess* installed = startWindows({unixPath(shortcut->target)}, unixPath(shortcut->workingDir), "");
    ASSERT_NE(installed, nullptr);
    ASSERT_TRUE(typeScript(*installed, "Down"));
    EXPECT_EQ(wine({"taskkill", "/im", "tumbrix.exe"}).status, 0);
    ASSERT_TRUE(installed->endWithSignal(0, Seconds(30))) << "the game did not end";
    const auto saved = readFile(score);
    ASSERT_TRUE(saved) << "no " << score;
    EXPECT_GT(std::atoi(saved->c_str()), 0);
    // The game that made it, beside it.
    const std::string bestGame = fs::path(score).parent_path().string() + "/best-game.tumbrix";
    const Printed kept = run({TUMBRIX_BINARY, "--replay", bestGame, "--check"});
    EXPECT_EQ(kept.out.substr(0, kept.out.find(" lines")), "score " + *saved) << kept.err;
    const auto keptBytes = readFile(bestGame);

    const Run uninstall = wine({program + "/uninstall.exe", "/S"});
    EXPECT_EQ(uninstall.status, 0) << uninstall.output;
    // The uninstaller runs on from a copy of itself after the one started here has ended.
    EXPECT_TRUE(eventually([&] { return !fs::exists(program); })) << "still there: " << program;
    EXPECT_FALSE(fs::exists(link));
    EXPECT_NE(wine({"reg", "query", listing}).status, 0) << "still listed with the installed apps";
    EXPECT_EQ(readFile(score), saved);
    EXPECT_EQ(readFile(bestGame), keptBytes);
}

}  // namespace
}  // namespace e2e
