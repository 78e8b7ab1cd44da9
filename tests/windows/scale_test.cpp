// The Windows game at 200 %: with the system's DPI at 192 it opens a 400 x 800 client area and
// shows the Linux game's 1x pictures with every pixel doubled, sharp.
#include "tests/windows/windows_test.h"

namespace e2e {
namespace {

// Where Wine keeps the DPI that Windows' display settings set, for the user and the machine.
constexpr const char* kDpiKeys[] = {
    "HKCU\\Control Panel\\Desktop",
    "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts",
};

class Dpi192Test : public WindowsTest, public testing::WithParamInterface<Script> {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setDpi(192);
    }

    // The rest of the suite runs at 96, Wine's own default.
    void TearDown() override {
        WindowsTest::TearDown();
        setDpi(96);
    }

    void setDpi(int dpi) {
        for (const char* key : kDpiKeys) {
            const Run run = wine({"reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                                  std::to_string(dpi), "/f"});
            EXPECT_EQ(run.status, 0) << "LogPixels " << dpi << " in " << key << ": " << run.output;
        }
    }
};

TEST_P(Dpi192Test, ClientArea400By800WithThe1xPictureDoubled) {
    const Script& script = GetParam();
    const auto expected = linuxPictureAfter(script.keys);
    ASSERT_TRUE(expected) << "the Linux game showed no settled picture after: " << script.keys;

    GameProcess* windows = startWindowsGame();
    ASSERT_NE(windows, nullptr);
    const Shot first = windows->shot();
    EXPECT_EQ(first.width(), 400);
    EXPECT_EQ(first.height(), 800);
    ASSERT_TRUE(typeScript(*windows, script.keys));
    EXPECT_EQ(waitForSamePicture(*windows, expected->enlarged(2)), "") << "keys: " << script.keys;
}

// The start, a cleared row and the pause text: cells, the piece and the glyphs.
std::vector<Script> someCheckpoints() {
    std::vector<Script> chosen;
    for (const Script& script : kCheckpointScripts) {
        const std::string name = script.name;
        if (name == "StartScreen" || name == "RowClear" || name == "Pause") chosen.push_back(script);
    }
    return chosen;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Dpi192Test, testing::ValuesIn(someCheckpoints()),
                         [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
