/*
 * Checks where user data lives and when its folder comes into being. The fixture points
 * XDG_DATA_HOME into a fresh temporary folder, so the paths computed from it can be compared and
 * the disk inspected afterwards.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "controls/gui_test_app.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }
    // The variable belongs to the whole process, so it is cleared lest later tests see a deleted
    // folder.
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    void UseDataHome(const QString& path) { qputenv("XDG_DATA_HOME", path.toLocal8Bit()); }
    QTemporaryDir temp_;
};

TEST_F(DataFolderTest, UnderTheDataHomeWithItsArchive) {
    // None of these parent folders exists yet, so MakeFolder must create the whole chain.
    UseDataHome(temp_.filePath("new/user/share"));
    EXPECT_EQ(UserDataFolder(), temp_.filePath("new/user/share/kotoriba"));
    EXPECT_EQ(UserArchiveFolder(), temp_.filePath("new/user/share/kotoriba/Archive"));
    EXPECT_TRUE(MakeFolder(UserArchiveFolder()));
    EXPECT_TRUE(QFileInfo(UserArchiveFolder()).isDir());
    // A folder that is already there counts as success.
    EXPECT_TRUE(MakeFolder(UserArchiveFolder()));
}

TEST_F(DataFolderTest, AFileOfThatNameIsLeftAlone) {
    QFile file(temp_.filePath("kotoriba"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_FALSE(MakeFolder(temp_.filePath("kotoriba")));
    EXPECT_TRUE(QFileInfo(temp_.filePath("kotoriba")).isFile());
    // A file cannot be a parent folder, so this fails too.
    EXPECT_FALSE(MakeFolder(temp_.filePath("kotoriba/Archive")));
}

// A start makes no folder at all: the data folder appears with the first
// playback or download, and the old "ktb" never.
TEST_F(DataFolderTest, AStartMakesNoFolder) {
    UseDataHome(temp_.path());
    {
        // The inner block destroys the window and services before the check, so folders made while
        // closing count as well.
        test::TestServices services;
        MainWindow window(test::WindowServicesOf(services));
    }
    EXPECT_TRUE(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace kotoriba
