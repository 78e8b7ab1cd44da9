// The recordings every build replays (tests/corpus), on Windows: each checks to its line and
// watches to its last picture, both made by the Linux game.
#include "tests/windows/windows_test.h"

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Every NAME.tumbrix of the corpus: a recording added there is replayed here too.
std::vector<std::string> corpusNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TUMBRIX_CORPUS_DIR)) {
        if (entry.path().extension() == ".tumbrix") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string corpus(const std::string& file) { return std::string(TUMBRIX_CORPUS_DIR) + "/" + file; }

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

class CorpusTest : public WindowsTest, public testing::WithParamInterface<std::string> {};

// Watched at its own pace on the real clock (kWatchClock). Checking, watching and closing the
// watching window write nothing: the game watched beats the best score stored, and neither
// score.dat nor a best game changes.
TEST_P(CorpusTest, EndsOnItsCheckLineAndLastPicture) {
    const std::string name = GetParam();
    fs::copy_file(corpus(name + ".tumbrix"), dir_.file("game.tumbrix"));
    writeFile(scoreFile(), "5\n");
    const Shot last = readPng(corpus(name + ".png"));
    ASSERT_FALSE(last.empty()) << "cannot read " << corpus(name + ".png");

    const Printed checked = run({"wine", exe(), "--replay", "game.tumbrix", "--check"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, readFile(corpus(name + ".check")).value_or("<no check line>"));
    const std::set<std::string> files = namesIn(dir_.path());

    GameProcess* windows = startWindows({exe(), "--replay", "game.tumbrix"}, "", kWatchClock);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(waitForSamePicture(*windows, last, Seconds(120)), "");
    const Run close = wine({"taskkill", "/im", "tumbrix.exe"});
    EXPECT_EQ(close.status, 0) << close.output;
    const auto status = windows->endWithSignal(0, Seconds(30));
    ASSERT_TRUE(status) << "the watching did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(namesIn(dir_.path()), files);
    EXPECT_EQ(readFile(scoreFile()), "5\n");
}

INSTANTIATE_TEST_SUITE_P(Recordings, CorpusTest, testing::ValuesIn(corpusNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace e2e
