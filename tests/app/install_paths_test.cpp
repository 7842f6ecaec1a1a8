/*
 * Checks paths derived from the program folder, and that a SoundFont link is reported only once
 * its target exists.
 */
#include "app/install_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kotoriba {
namespace {

TEST(InstallPathsTest, SharedFolderIsBesideTheProgramFolder) {
    EXPECT_EQ(SharedDataFolder("/usr/bin"), "/usr/share/kotoriba");
    // The trailing slash must not count as a level: bin is still what share replaces.
    EXPECT_EQ(SharedDataFolder("/home/a/build/bin/"), "/home/a/build/share/kotoriba");
}

TEST(InstallPathsTest, InstalledSoundFontOnlyWhenTheLinkLeadsToAFile) {
    QTemporaryDir shared;
    EXPECT_EQ(InstalledSoundFont(shared.path()), QString());
    ASSERT_TRUE(QFile::link(shared.filePath("gone.sf2"), shared.filePath("soundfont.sf2")));
    EXPECT_EQ(InstalledSoundFont(shared.path()), QString());
    QFile file(shared.filePath("gone.sf2"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The link's own path is returned, not that of gone.sf2.
    EXPECT_EQ(InstalledSoundFont(shared.path()), shared.filePath("soundfont.sf2"));
}

}  // namespace
}  // namespace kotoriba
