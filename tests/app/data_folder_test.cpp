/*
 * Checks how the data folder is found or created below XDG_DATA_HOME. Each test points that
 * variable into its own temporary folder, so the user's real data folder is not touched. In every
 * case the expected path is returned, even when no folder could be made there.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }
    // The environment belongs to the whole process, so a value left here would reach later tests.
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    void UseDataHome(const QString& path) { qputenv("XDG_DATA_HOME", path.toLocal8Bit()); }
    QTemporaryDir temp_;
};

TEST_F(DataFolderTest, CreatedWithItsMissingParentsOnFirstStart) {
    UseDataHome(temp_.filePath("new/user/share"));
    const QString folder = FindOrCreateDataFolder("ktb");
    EXPECT_EQ(folder, temp_.filePath("new/user/share/ktb"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A second start finds it.
    EXPECT_EQ(FindOrCreateDataFolder("ktb"), folder);
}

TEST_F(DataFolderTest, AFileOfThatNameIsLeftAlone) {
    UseDataHome(temp_.path());
    QFile file(temp_.filePath("ktb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // The path is returned although a file holds the name, and the file is neither removed nor
    // replaced.
    EXPECT_EQ(FindOrCreateDataFolder("ktb"), temp_.filePath("ktb"));
    EXPECT_TRUE(QFileInfo(temp_.filePath("ktb")).isFile());
}

TEST_F(DataFolderTest, AParentThatCannotBeCreatedIsNotReported) {
    // A plain file cannot have children, so creating "blocker/share" must fail whatever the user's
    // permissions.
    QFile blocker(temp_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UseDataHome(temp_.filePath("blocker/share"));
    EXPECT_EQ(FindOrCreateDataFolder("ktb"), temp_.filePath("blocker/share/ktb"));
    EXPECT_FALSE(QFileInfo::exists(temp_.filePath("blocker/share/ktb")));
}

}  // namespace
}  // namespace kotoriba
