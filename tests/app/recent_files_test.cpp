/*
 * Checks how the window remembers opened scores and the ways a score can reach it: by path, from
 * the recent list, by drop, handed over by a second start, or through the open dialog. The window
 * tests share a fixture that points settings and data at temporary folders. A second MainWindow
 * built in the same test stands for the next start, so what it knows has come through the stored
 * settings. Dialogs block the test while open, so timers started beforehand act from inside the
 * dialog's event loop.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/empty_score_hint.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "controls/gui_test_app.h"
#include "file_dialog_answer.h"
#include "support/findings.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// Both ends are included: Numbered(1, 10) gives ten paths, /s/1.ksd to /s/10.ksd.
QStringList Numbered(int from, int to) {
    QStringList files;
    for (int i = from; i <= to; ++i) files << QStringLiteral("/s/%1.ksd").arg(i);
    return files;
}

TEST(RecentFilesTest, TheNewestComesFirstOnceAndTenAreKept) {
    struct Case {
        const char* name;
        QStringList before;
        QString opened;
        QStringList after;
    };
    // In the last case the list is already full with 1 to 10. Putting 0 in front makes eleven, so
    // /s/10.ksd at the end falls off and 0 to 9 remain.
    const Case cases[] = {
        {"first", {}, "/s/1.ksd", {"/s/1.ksd"}},
        {"again moves to the front",
         {"/s/1.ksd", "/s/2.ksd"},
         "/s/2.ksd",
         {"/s/2.ksd", "/s/1.ksd"}},
        {"the eleventh drops the oldest", Numbered(1, 10), "/s/0.ksd", Numbered(0, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithRecentFile(c.before, c.opened), c.after);
    }
}

TEST(RecentFilesTest, ScoresAreKnownByTheirNames) {
    for (const char* name :
         {"a.ksd", "a.KSD", "b.mid", "b.MIDI", "c.kar", "d.musicxml", "d.xml", "e.mxl"})
        EXPECT_TRUE(IsScoreFile(QString::fromUtf8(name))) << name;
    // A bare "ksd" is refused: the ending counts only after a dot.
    for (const char* name : {"a.txt", "b.wav", "ksd", "c.sf2"})
        EXPECT_FALSE(IsScoreFile(QString::fromUtf8(name))) << name;
}

class RecentFilesWindowTest : public ::testing::Test {
  protected:
    // The folders are redirected before the window is built, so nothing it reads while starting
    // comes from the user's own settings.
    void SetUp() override {
        ASSERT_TRUE(config_.isValid() && dataHome_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    }
    // The window goes first, while XDG_DATA_HOME still names the temporary folder.
    void TearDown() override {
        window_.reset();
        qunsetenv("XDG_DATA_HOME");
    }
    // Writes a song of a single cell and returns the path the writer gives back, so callers pass
    // just a file name.
    QString WriteSong(const char* name) {
        test::SongImageWriter writer = test::SongImageWriter::FullFile();
        writer.Cell(0, 69, slot::Hold, slot::TwoPart).Trailer(4, 4, 0, 0).Tempo(120);
        return QString::fromStdString(writer.WriteFile(name).string());
    }
    QTemporaryDir config_;
    QTemporaryDir dataHome_;
    test::TestServices services_;
    // Declared last so that it is destroyed before the services and folders it was built on.
    std::unique_ptr<MainWindow> window_;
};

// Opened songs are kept newest first and listed by the empty score area of
// the next start; a click on one opens it.
TEST_F(RecentFilesWindowTest, TheEmptyScoreListsTheRecentFilesAndOpensOne) {
    const QString first = WriteSong("first.ksd"), second = WriteSong("second.ksd");
    window_->OpenSongPath(first);
    window_->OpenSongPath(second);
    // This window is never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the hint itself is hidden.
    EXPECT_FALSE(window_->EmptyHint().isVisibleTo(window_.get()));
    EXPECT_EQ(LoadRecentFiles(), (QStringList{second, first}));

    // The new window is built before the old one is destroyed, so the list must have been stored
    // when the songs were opened, not when a window closes.
    window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    EmptyScoreHint& hint = window_->EmptyHint();
    EXPECT_TRUE(hint.isVisibleTo(window_.get()));
    EXPECT_EQ(hint.RecentFiles(), (QStringList{second, first}));
    EXPECT_TRUE(hint.Text().contains(QStringLiteral("first.ksd")));
    // The link carries the position in the list, counted from 0. The list is second, first, so "1"
    // opens first.ksd, which then moves to the front.
    emit hint.Label().linkActivated(QStringLiteral("1"));
    ASSERT_NE(window_->Song(), nullptr);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("first.ksd — Kotoriba"));
    EXPECT_EQ(LoadRecentFiles(), (QStringList{first, second}));
    EXPECT_TRUE(services_.findings.Lines().empty());
}

// A recent file that has gone is said so, and leaves the list.
TEST_F(RecentFilesWindowTest, ARecentFileThatIsGoneIsForgotten) {
    const QString gone = dataHome_.filePath("gone.ksd");
    SaveRecentFiles({gone});
    // The fixture's window was built while the list was still empty; a new one starts with the
    // missing file in its list.
    window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    window_->OpenChosenFile(gone);
    EXPECT_EQ(window_->Song(), nullptr);
    EXPECT_EQ(services_.findings.Boxes().size(), 1u);
    EXPECT_TRUE(LoadRecentFiles().isEmpty());
    EXPECT_TRUE(window_->EmptyHint().RecentFiles().isEmpty());
}

// A score dropped on the window opens; other files are refused.
TEST_F(RecentFilesWindowTest, ADroppedScoreOpens) {
    const QString song = WriteSong("dropped.ksd");
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    struct Case {
        QString path;
        bool taken;
    };
    // The refused file comes first, while no song is open, so a song found after the second case
    // can only come from the drop.
    const Case cases[] = {{dataHome_.filePath("notes.txt"), false}, {song, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The events keep just a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(c.path)});
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window_.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken);
        if (!c.taken) continue;
        QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window_.get(), &drop);
        // Waiting runs the event loop, so the song may also open after the drop handler has
        // returned.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Song() != nullptr; }));
        EXPECT_EQ(window_->windowTitle(), QStringLiteral("dropped.ksd — Kotoriba"));
    }
}

// A file a second start hands over opens once the window's dialog has gone.
TEST_F(RecentFilesWindowTest, AHandedFileWaitsForTheOpenDialog) {
    const QString song = WriteSong("handed.ksd");
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QDialog other(window_.get());
    // exec() below does not return until the dialog closes, so the file is handed over from a
    // timer that fires inside its loop.
    QTimer::singleShot(0, [&] {
        window_->TakeHandedFile(song);
        // Gives an opening that did not wait for the dialog time to show itself before the check.
        QTest::qWait(50);
        EXPECT_EQ(window_->Song(), nullptr);
        other.reject();
    });
    other.exec();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Song() != nullptr; }));
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("handed.ksd — Kotoriba"));
}

// The open dialog starts in the folder a file was last chosen from.
TEST_F(RecentFilesWindowTest, TheOpenDialogStartsInTheLastFolder) {
    const QString song = WriteSong("chosen.ksd");
    QString shownFolder;
    QTimer user;
    // Polls until the file dialog is the active modal widget. The timer stops before the answer is
    // given, so a further tick cannot answer the same dialog twice.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            user.stop();
            testing::AnswerFileDialog(*dialog, song);
        }
    });
    user.start(5);
    window_->OnButtonPressed(static_cast<int>(MainButton::Open));
    ASSERT_NE(window_->Song(), nullptr);
    EXPECT_EQ(LoadLastFolder(), QFileInfo(song).absolutePath());

    window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    QTimer cancel;
    // This dialog is cancelled, as just the folder it starts in matters. The window is new, so
    // that folder has to come from the settings.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            cancel.stop();
            dialog->reject();
        }
    });
    cancel.start(5);
    window_->OnButtonPressed(static_cast<int>(MainButton::Open));
    EXPECT_EQ(shownFolder, QFileInfo(song).absolutePath());
}

}  // namespace
}  // namespace kotoriba
