#include "app/help_file.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "controls/gui_test_app.h"
#include "platform/error_box.h"

namespace kotoriba {
namespace {

// Stands in for the desktop's opener of local files.
class OpenerRecorder : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST(HelpFileTest, PathHasNoDoubledSeparator) {
    EXPECT_EQ(HelpFilePath("/home/a/kotoriba"), "/home/a/kotoriba/Kotoriba.chm");
    EXPECT_EQ(HelpFilePath("/home/a/kotoriba/"), "/home/a/kotoriba/Kotoriba.chm");
    EXPECT_EQ(HelpFilePath("/"), "/Kotoriba.chm");
}

TEST(HelpFileTest, OpensAnExistingFileAndPassesOverAMissingOne) {
    ScopedErrorRecorder errors;
    OpenerRecorder opener;
    QDesktopServices::setUrlHandler("file", &opener, "Open");
    QTemporaryDir start;

    OpenHelp(start.path());
    EXPECT_TRUE(opener.opened.isEmpty());

    QFile help(start.filePath("Kotoriba.chm"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    OpenHelp(start.path());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(start.filePath("Kotoriba.chm")));

    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(errors.Lines().empty());
}

}  // namespace
}  // namespace kotoriba

#include "help_file_test.moc"
