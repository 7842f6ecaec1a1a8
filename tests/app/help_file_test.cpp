/*
 * Checks how the help page is chosen and opened, and how the shared folder and its SoundFont are
 * found. Path rules are tried on temporary folders; the opening test catches the URL in a recorder
 * instead of starting a browser, then reads the page it names.
 */
#include "app/help_file.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "app/install_paths.h"
#include "controls/gui_test_app.h"
#include "support/findings.h"

namespace kotoriba {
namespace {

// Stands in for the desktop's opener of local files.
class OpenerRecorder : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay a slot
    // taking one QUrl.
    void Open(const QUrl& url) { opened << url; }
};

// Makes an empty file along with its parent folders. A failed ASSERT here leaves only this helper,
// and the calling test goes on.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(HelpFileTest, ShippedPageFirstThenTheStartFoldersFile) {
    QTemporaryDir shared;
    EXPECT_EQ(HelpFilePath(shared.path(), "/home/a/kotoriba"), "/home/a/kotoriba/Kotoriba.chm");
    EXPECT_EQ(HelpFilePath(shared.path(), "/home/a/kotoriba/"), "/home/a/kotoriba/Kotoriba.chm");
    // The root already ends in a slash, and the result must not have two.
    EXPECT_EQ(HelpFilePath(shared.path(), "/"), "/Kotoriba.chm");
    Touch(shared.filePath("help/index.html"));
    // The start folder has changed too, yet the shipped page wins once it exists.
    EXPECT_EQ(HelpFilePath(shared.path() + "/", "/home/a"), shared.filePath("help/index.html"));
}

TEST(HelpFileTest, SharedFolderIsBesideTheProgramFolder) {
    EXPECT_EQ(SharedDataFolder("/usr/bin"), "/usr/share/kotoriba");
    EXPECT_EQ(SharedDataFolder("/home/a/build/bin/"), "/home/a/build/share/kotoriba");
}

// The tests run from the build folder, which holds the help pages as an
// installed tree does.
TEST(HelpFileTest, OpensTheShippedPageFromTheBuildFolder) {
    test::Findings errors;
    OpenerRecorder opener;
    // The handler is process-wide and points at a local object, so it is unset before the test
    // ends.
    QDesktopServices::setUrlHandler("file", &opener, "Open");
    // This folder stays empty, so the page cannot come from it.
    QTemporaryDir start;

    OpenHelp(start.path());
    ASSERT_EQ(opener.opened.size(), 1);
    const QString page = opener.opened[0].toLocalFile();
    EXPECT_EQ(page, QDir(SharedDataFolder()).filePath("help/index.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<html lang=\"ja\">"));

    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(errors.Lines().empty());
}

TEST(HelpFileTest, InstalledSoundFontOnlyWhenTheLinkLeadsToAFile) {
    QTemporaryDir shared;
    EXPECT_EQ(InstalledSoundFont(shared.path()), QString());
    // The link is made before its target, so at first it leads nowhere and must count as no
    // SoundFont.
    ASSERT_TRUE(QFile::link(shared.filePath("gone.sf2"), shared.filePath("soundfont.sf2")));
    EXPECT_EQ(InstalledSoundFont(shared.path()), QString());
    Touch(shared.filePath("gone.sf2"));
    EXPECT_EQ(InstalledSoundFont(shared.path()), shared.filePath("soundfont.sf2"));
}

}  // namespace
}  // namespace kotoriba

#include "help_file_test.moc"
