// The desktop's kept texts: one file each from the working directory, read whole, replaced whole,
// listed by a prefix and removed, on the real file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/kept_texts.h"

#include "scratch.h"

namespace {

using scratch::kDirectory;
using scratch::kNothing;
using scratch::placeAt;
using scratch::whatIsAt;

// Tests the platform's kept texts against real files. Each test runs in a fresh scratch directory:
// it is entered when `home_` is built and left in the destructor, so relative names such as
// score.dat land there and nothing carries over between tests. A test places content, nothing or a
// directory at a path with placeAt. It then calls read, write, list, remove or placeOf, and checks
// both the result and the disk with whatIsAt. The read cases run as a parameterised suite, and
// each test is named by its case's `what`.
class KeptFiles : public testing::Test {
protected:
    ~KeptFiles() override { scratch::leaveScratchDirectory(home_); }
    // Sorted so the checks compare against fixed, sorted lists whatever order list returns the
    // names in.
    std::vector<std::string> listed(const char* prefix) {
        std::vector<std::string> names = files.list(prefix);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    // Members are built in declaration order, so the scratch directory is entered before `files`
    // is bound below.
    std::filesystem::path home_ = scratch::enterScratchDirectory();

protected:
    // A reference to the instance platformKeptTexts returns, bound once per test after the
    // directory change.
    KeptTexts& files = platformKeptTexts();
};

// What a read finds, by what lies on the disk.
struct ReadCase {
    const char* what;
    const char* path;
    const char* there;  // placed at `path` first: a content, kNothing or kDirectory
    const char* name;   // then read
    // What read must return; only Kept::unreadable makes the test compare `got` with the error
    // instead of the text.
    Kept found;
    const char* got;  // the text, or the reason
};

class ReadTest : public KeptFiles, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, FindsTheTextNothingOrAReason) {
    const ReadCase& c = GetParam();
    placeAt(c.path, c.there);
    // The text starts as "before" so the none cases can show that read left it untouched.
    std::string text = "before", error;
    ASSERT_EQ(files.read(c.name, text, error), c.found);
    EXPECT_EQ(c.found == Kept::unreadable ? error : text, c.got);
}

// AFileForTheFolder puts a plain file named daily where the folder would be: reading a name under
// it still counts as none, while a directory at the name itself is unreadable.
INSTANTIATE_TEST_SUITE_P(
    Disk, ReadTest,
    testing::Values(ReadCase{"AFile", "score.dat", "340\n", "score.dat", Kept::text, "340\n"},
                    ReadCase{"AnEmptyFile", "score.dat", "", "score.dat", Kept::text, ""},
                    ReadCase{"NoFile", "score.dat", kNothing, "score.dat", Kept::none, "before"},
                    ReadCase{"NoFolder", "score.dat", kNothing, "daily/2026-03-14.tumbrix", Kept::none, "before"},
                    ReadCase{"AFileForTheFolder", "daily", "x", "daily/2026-03-14.tumbrix", Kept::none, "before"},
                    ReadCase{"AFolder", "score.dat", kDirectory, "score.dat", Kept::unreadable, "cannot be read"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.what; });

TEST_F(KeptFiles, AWriteReplacesTheFileWholeAndMakesItsFolder) {
    std::string error;
    // The second, shorter write must leave exactly "short", with no tail of the first text and no
    // .tmp file left beside it.
    ASSERT_TRUE(files.write("daily/2026-03-14.tumbrix", "a long first text", error)) << error;
    ASSERT_TRUE(files.write("daily/2026-03-14.tumbrix", "short", error)) << error;
    EXPECT_EQ(whatIsAt("daily/2026-03-14.tumbrix"), "short");
    EXPECT_EQ(whatIsAt("daily/2026-03-14.tumbrix.tmp"), kNothing);
    std::string text;
    ASSERT_EQ(files.read("daily/2026-03-14.tumbrix", text, error), Kept::text);
    EXPECT_EQ(text, "short");
}

TEST_F(KeptFiles, AWriteThatCannotBeDoneSaysWhyAndLeavesWhatWasThere) {
    // A file at daily blocks the folder, so the write fails at the temporary file with the
    // system's reason appended, and the blocking file is kept as it was.
    placeAt("daily", "a file where the folder would be");
    std::string error;
    EXPECT_FALSE(files.write("daily/2026-03-14.tumbrix", "x", error));
    EXPECT_EQ(error, "cannot create a temporary file: Not a directory");
    EXPECT_EQ(whatIsAt("daily"), "a file where the folder would be");

    // A directory at the name itself lets the temporary file be made but not moved over it; the
    // temporary must be gone afterwards all the same.
    placeAt("score.dat", kDirectory);
    EXPECT_FALSE(files.write("score.dat", "340", error));
    EXPECT_EQ(error, "cannot replace the file: Is a directory");
    EXPECT_EQ(whatIsAt("score.dat"), kDirectory);
    EXPECT_EQ(whatIsAt("score.dat.tmp"), kNothing);
}

TEST_F(KeptFiles, ListsTheNamesThatStartWithAPrefix) {
    std::filesystem::create_directories("daily/old");
    for (const char* name : {"score.dat", "daily.txt", "daily/2026-03-14.tumbrix", "daily/2026-03-15.tumbrix",
                             "daily/2025-12-31.tumbrix", "daily/notes.txt"}) {
        placeAt(name, "x");
    }
    using Names = std::vector<std::string>;
    // A prefix ending in / gives that folder's entries as full names, folders included, but not
    // what lies inside daily/old.
    EXPECT_EQ(listed("daily/"), (Names{"daily/2025-12-31.tumbrix", "daily/2026-03-14.tumbrix",
                                       "daily/2026-03-15.tumbrix", "daily/notes.txt", "daily/old"}));
    EXPECT_EQ(listed("daily/2026-"), (Names{"daily/2026-03-14.tumbrix", "daily/2026-03-15.tumbrix"}));
    // Without a trailing slash the prefix matches the start of top-level names, so "daily" gives
    // both the folder and daily.txt.
    EXPECT_EQ(listed("daily"), (Names{"daily", "daily.txt"}));
    EXPECT_EQ(listed("nowhere/"), Names{});
    // An empty prefix matches every name at the top level, and nothing below it.
    EXPECT_EQ(listed(""), (Names{"daily", "daily.txt", "score.dat"}));
}

TEST_F(KeptFiles, RemovesAFileAndSaysNothingOfOneThatIsNotThere) {
    placeAt("score.dat", "340");
    // The second call, and the call under a missing folder, must go through without failing the
    // test.
    files.remove("score.dat");
    files.remove("score.dat");
    files.remove("daily/2026-03-14.tumbrix");
    EXPECT_EQ(whatIsAt("score.dat"), kNothing);
}

// placeOf gives the name that error messages show; here it is the name as given.
TEST_F(KeptFiles, MessagesNameTheFile) { EXPECT_STREQ(files.placeOf("score.dat"), "score.dat"); }

}  // namespace
