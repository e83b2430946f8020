/*
 * Checks RefusedFiles, which moves a refused file into a "refused" folder beside it, returns the
 * new path or an empty one on failure, and prunes that folder to a file count and a byte bound.
 * The fixture creates a folder under the test home, and drop() writes the watched file afresh
 * before each keep, because keep moves it away. The tests cover pruning order, the form and order
 * of kept names, and a move that cannot happen.
 */
#include "interface-reader/RefusedFiles.hpp"
#include "tests/interface-reader/ReaderTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace krx::test {
namespace {

class RefusedFilesTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        korvex_ = home() + "/.Korvex";
        std::filesystem::create_directories(korvex_);
    }

    // The path never changes, so each call recreates the file that the previous keep moved out.
    QString drop(const std::string& content) {
        const std::string path = korvex_ + "/korvexplexa.vsq";
        writeFile(path, content);
        return QString::fromStdString(path);
    }

    // Lists file names only; directory_iterator throws if the folder is absent, so call this only
    // after a keep has created it.
    std::set<std::string> folderContents() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(korvex_ + "/refused")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string korvex_;
};

TEST_F(RefusedFilesTest, KeepsTheNewestWithinItsBounds) {
    // Bounds of three files and 100 bytes; each "batch i" is seven bytes, so only the count bound
    // applies in the loop below.
    RefusedFiles refused(QString::fromStdString(korvex_ + "/korvexplexa.vsq"), 3, 100);
    EXPECT_EQ(refused.folder().toStdString(), korvex_ + "/refused");
    std::filesystem::create_directories(korvex_ + "/refused");
    // At 500 bytes, five times the byte bound, so the later counts show this file is neither
    // counted nor removed.
    writeFile(korvex_ + "/refused/notes.txt", std::string(500, 'n'));

    std::vector<std::string> kept;
    for (int i = 0; i < 5; ++i) {
        const QString path = refused.keep(drop("batch " + std::to_string(i)));
        ASSERT_FALSE(path.isEmpty());
        kept.push_back(path.toStdString());
        EXPECT_FALSE(std::filesystem::exists(korvex_ + "/korvexplexa.vsq"));
        EXPECT_EQ(readFile(kept.back()), "batch " + std::to_string(i));
    }
    // Three by count, the oldest gone first; the user's own file in the folder is not counted or touched.
    const std::set<std::string> afterCount = folderContents();
    EXPECT_EQ(afterCount.size(), 4u);
    EXPECT_EQ(afterCount.count("notes.txt"), 1u);
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(std::filesystem::exists(kept[static_cast<std::size_t>(i)])) << i;
    }

    // A file beyond the byte bound on its own is kept, and every older one goes.
    const std::string large(150, 'x');
    const QString largeKept = refused.keep(drop(large));
    ASSERT_FALSE(largeKept.isEmpty());
    EXPECT_EQ(readFile(largeKept.toStdString()), large);
    // The 150-byte file and notes.txt.
    EXPECT_EQ(folderContents().size(), 2u);

    // The next small one pushes it out.
    const QString next = refused.keep(drop("small"));
    // 150 bytes plus the five of "small" exceed 100; the newest file is kept first, so the large
    // one goes.
    EXPECT_FALSE(std::filesystem::exists(largeKept.toStdString()));
    EXPECT_EQ(
        folderContents(),
        (std::set<std::string>{"notes.txt", std::filesystem::path(next.toStdString()).filename().string()}));
}

TEST_F(RefusedFilesTest, NamesSortByTimeAndNeverRepeat) {
    RefusedFiles refused(QString::fromStdString(korvex_ + "/korvexplexa.vsq"));
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back(
            std::filesystem::path(refused.keep(drop(std::to_string(i))).toStdString()).filename().string());
    }
    // Twenty quick keeps yield names that sort in call order and are all distinct.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) {
        // rfind from position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(name.rfind("korvexplexa-", 0), 0u) << name;
    }
}

TEST_F(RefusedFilesTest, AFileThatCannotBeMovedStaysWhereItIs) {
    // A plain file named "refused" stops the folder from being created, so keep can move nothing.
    writeFile(korvex_ + "/refused", "not a folder");
    RefusedFiles refused(QString::fromStdString(korvex_ + "/korvexplexa.vsq"));
    EXPECT_TRUE(refused.keep(drop("batch")).isEmpty());
    EXPECT_EQ(readFile(korvex_ + "/korvexplexa.vsq"), "batch");
    EXPECT_EQ(countLinesStartingWith(log(), "Could not create the folder of refused files: "), 1);
}

}  // namespace
}  // namespace krx::test
