/*
 * Checks that saving, printing and exporting a score leave the main window on the page it showed
 * before, and that the picture or PDF has the expected content. The fixture gives each test a new
 * window and a 70-measure song file; the tests that need a score open it and scroll to its second
 * page, run an output, then look for the same page in its normal colours. The dialog tests answer
 * modal dialogs from a timer, which has to be running before the button is pressed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "app/file_dialog_answer.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "controls/gui_test_app.h"
#include "output/bitmap_file.h"
#include "output/ui/output_dialog.h"
#include "output/ui/print_picture.h"
#include "support/findings.h"
#include "support/output_fixtures.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// A 4/4 song file whose measure m is one whole note, 50 + m % 40.
std::filesystem::path WriteSong(std::string_view name, int measures) {
    // Every measure takes eight cells, the note in cell 8 * m and holds in the seven after it, so
    // measure 2 fills cells 16 to 23. The notes repeat after 40 measures: measure 64 gets 50 + 24
    // = 74.
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    for (int m = 0; m < measures; ++m) {
        writer.Cell(8 * m, 50 + m % 40, slot::Hold, slot::TwoPart);
        writer.Cells(8 * m + 1, 7, slot::Hold, slot::Hold, slot::TwoPart);
    }
    writer.Trailer(measures, 4, 0, 0).Tempo(100);
    return writer.WriteFile(name);
}

// Gives an empty vector when the file cannot be opened, so two missing files would compare equal;
// a caller has to check a size as well.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

class MainWindowOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        // Set before the window is built, so that whatever the window looks up through this
        // variable lands in the temporary folder.
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    }
    void TearDown() override {
        // The window goes first, while the variable and the temporary folders still exist.
        window_.reset();
        qunsetenv("XDG_DATA_HOME");
    }
    // Opens a 70-measure song and shows its second page (measures 64..69).
    void OpenOnSecondPage() {
        window_->OpenSongPath(QString::fromStdString(song_.string()));
        // Position 1 is the second page. A page holds 64 measures, so it starts at measure 64,
        // counted from zero.
        window_->OnHScroll(ScrollCode::ThumbPosition, 1);
        ASSERT_EQ(window_->FirstMeasure(), 64);
    }
    // The page the window showed, in the normal colour and without frames.
    void ExpectSecondPageRestored(int keyShift = 0) {
        EXPECT_EQ(window_->FirstMeasure(), 64);
        ScoreView& view = window_->View();
        ASSERT_EQ(view.Items(0).size(), 1u);
        // Measure 64 was written as 74, so a key shift of 3 gives 77. The size check above has to
        // end the helper first, since an empty cell has no item 0.
        EXPECT_EQ(view.Items(0)[0].note, 50 + 64 % 40 + keyShift);
        // Cell 5 is measure 69, the last of the song; cell 6 would be measure 70, which the song
        // does not have.
        EXPECT_EQ(view.Items(5).size(), 1u);
        EXPECT_TRUE(view.Items(6).empty());
        for (int i = 0; i < view.CellCount(); ++i) {
            ASSERT_EQ(view.CellColour(i), kCellNormalColour) << i;
            // A frame or mid-line would start at the top left corner or the middle.
            ASSERT_EQ(view.CellSurface(i).pixel(0, 0), kCellNormalColour) << i;
        }
    }

    test::TestServices services_;
    // Bound to a member of services_, which therefore has to be declared before it.
    test::Findings& errors_ = services_.findings;
    QTemporaryDir dataHome_;
    QTemporaryDir out_;
    std::filesystem::path song_ = WriteSong("seventy.ksd", 70);
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowOutputTest, SavingGivesThePageBackAndTheToolWritesTheSameBytes) {
    OpenOnSecondPage();
    // These three settings have to match the tool's arguments below: Shinobue goes with --notation
    // 2, display index 1 with reduced and the key 3 with --key 3.
    testing::NotationCombo(*window_).setCurrentIndex(static_cast<int>(Notation::Shinobue));
    testing::DisplaySizeCombo(*window_).setCurrentIndex(1);
    testing::KeySpin(*window_).setValue(3);
    const auto saved = std::filesystem::path(out_.path().toStdString()) / "window.bmp";
    ASSERT_TRUE(window_->SavePictureTo(QString::fromStdString(saved.string())));
    ExpectSecondPageRestored(3);
    EXPECT_TRUE(errors_.Lines().empty());

    const auto written = std::filesystem::path(out_.path().toStdString()) / "tool.bmp";
    QProcess tool;
    tool.start(QStringLiteral(KOTORIBA_TOOL_PATH),
               {QStringLiteral("export"), QString::fromStdString(song_.string()),
                QString::fromStdString(written.string()), QStringLiteral("--notation"),
                QStringLiteral("2"), QStringLiteral("--display"), QStringLiteral("reduced"),
                QStringLiteral("--key"), QStringLiteral("3")});
    // This is false also when the tool could not be started, so the exit code is read only after a
    // finished run.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const auto bytes = Bytes(saved);
    // A bitmap's headers take 54 bytes; after them come 78 * 9 + 2 = 704 rows of 130 * 8 + 2 =
    // 1042 pixels. Checking the size also keeps two unreadable files from passing as equal.
    EXPECT_EQ(bytes.size(), 54u + BitmapRowBytes(130 * 8 + 2) * (78 * 9 + 2));
    EXPECT_TRUE(bytes == Bytes(written));
}

TEST_F(MainWindowOutputTest, PrintingGivesThePageBackAfterAPageFor32Measures) {
    OpenOnSecondPage();
    const auto pdf = std::filesystem::path(out_.path().toStdString()) / "score.pdf";
    PrintPicture printer(errors_.reporter);
    printer.UsePdfFile(pdf);
    ASSERT_TRUE(printer.AcceptPrinter());
    window_->PrintScoreOn(printer);
    ExpectSecondPageRestored();
    const auto info = test::ReadPdfInfo(pdf);
    ASSERT_TRUE(info);
    // At 32 measures a page, 70 measures need three pages: 32, 32 and 6.
    EXPECT_EQ(info->pages, 3);
    EXPECT_TRUE(errors_.Lines().empty());
}

// The legend window open adds its page at the end; closed, it is not printed.
TEST_F(MainWindowOutputTest, TheOpenLegendPrintsAsTheLastPage) {
    OpenOnSecondPage();
    const auto pdf = std::filesystem::path(out_.path().toStdString()) / "legend.pdf";
    // Prints into the same PDF with a new printer and gives the page count, or -1 when the file
    // cannot be read. EXPECT_TRUE is needed here: ASSERT_TRUE returns without a value, which a
    // lambda giving an int cannot do.
    const auto pagesPrinted = [&] {
        PrintPicture printer(errors_.reporter);
        printer.UsePdfFile(pdf);
        EXPECT_TRUE(printer.AcceptPrinter());
        window_->PrintScoreOn(printer);
        const auto info = test::ReadPdfInfo(pdf);
        return info ? info->pages : -1;
    };
    window_->ShowFingeringLegend();
    ASSERT_NE(window_->Legend(), nullptr);
    // Three pages for the 70 measures and one for the legend.
    EXPECT_EQ(pagesPrinted(), 4);
    ExpectSecondPageRestored();
    window_->Legend()->close();
    EXPECT_EQ(pagesPrinted(), 3);
    EXPECT_TRUE(errors_.Lines().empty());
}

TEST_F(MainWindowOutputTest, WithoutASongNothingIsWritten) {
    const QString path = QDir(out_.path()).filePath(QStringLiteral("none.bmp"));
    // The fixture has written a song file, but this test never opens it.
    EXPECT_FALSE(window_->SavePictureTo(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(MainWindowOutputTest, APictureThatCannotBeWrittenIsReported) {
    OpenOnSecondPage();
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString path = QDir(out_.path()).filePath(QStringLiteral("missing/x.bmp"));
    EXPECT_FALSE(window_->SavePictureTo(path));
    ASSERT_EQ(errors_.Lines().size(), 1u);
    // With position 0 rfind looks only at the start, so the line has to begin with this code and a
    // space.
    EXPECT_EQ(errors_.Lines()[0].rfind("GENE01000008 ", 0), 0u) << errors_.Lines()[0];
    EXPECT_NE(errors_.Lines()[0].find("missing/x.bmp (No such file or directory)"),
              std::string::npos);
    // The page has to come back after a failed save too.
    ExpectSecondPageRestored();
}

// The picture/print button: the dialog's save button closes it, and only then
// does the save dialog open; a PNG name saves a PNG.
TEST_F(MainWindowOutputTest, TheSaveButtonClosesTheOutputDialogBeforeTheSaveDialog) {
    OpenOnSecondPage();
    const QString path = QDir(out_.path()).filePath(QStringLiteral("score.png"));
    bool outputDialogShown = false;
    bool outputDialogGoneAtSave = false;
    QTimer user;
    // The timer's handler runs in whichever event loop is active, so it can act on a modal dialog
    // even while the button press below has not returned.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* output = qobject_cast<OutputDialog*>(modal)) {
            // Later ticks can still find this dialog on top; the flag keeps its button from being
            // pressed twice.
            if (!outputDialogShown) {
                outputDialogShown = true;
                // Only a press is sent, without a release, so the button has to act on the press
                // itself.
                QTest::mousePress(&output->ButtonControl(OutputButton::SavePicture), Qt::LeftButton,
                                  {}, QPoint(5, 5));
            }
        } else if (auto* save = qobject_cast<QFileDialog*>(modal)) {
            outputDialogGoneAtSave = testing::ModalDialog<OutputDialog>() == nullptr;
            EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
            testing::AnswerFileDialog(*save, path);
            // Stopped so that a later tick does not answer the same dialog again.
            user.stop();
        }
    });
    user.start(5);
    window_->OnButtonPressed(static_cast<int>(MainButton::Output));
    // The file may appear only after the call above has returned, so this goes on processing
    // events until it exists or the wait runs out.
    QTRY_VERIFY(QFileInfo::exists(path));
    EXPECT_TRUE(outputDialogShown);
    EXPECT_TRUE(outputDialogGoneAtSave);
    QImage picture;
    EXPECT_TRUE(picture.load(path, "png"));
    EXPECT_EQ(picture.size(), QSize(62 * 9 + 2, 162 * 8 + 2));  // Tozan, 70 measures
    ExpectSecondPageRestored();
}

// The picture's resolution chosen in the output dialog draws the picture at
// it, and the dialog shows it again the next time.
TEST_F(MainWindowOutputTest, TheResolutionChosenInTheOutputDialogIsKept) {
    OpenOnSecondPage();
    const QString path = QDir(out_.path()).filePath(QStringLiteral("fine.png"));
    QString shownAgain;
    // Runs one whole save: opens the output dialog, chooses 150 dpi or notes the resolution shown,
    // presses save and answers the file dialog. The timer and its flag are local, so each run
    // starts afresh and no handler outlives it.
    const auto save = [&](bool choose) {
        bool pressed = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* output = qobject_cast<OutputDialog*>(modal)) {
                if (pressed) return;
                pressed = true;
                if (choose) {
                    // The choice has to come before the press on the save button, because that
                    // press closes the dialog.
                    output->PictureDpiCombo().setCurrentIndex(
                        output->PictureDpiCombo().findText(QStringLiteral("150 dpi")));
                } else {
                    shownAgain = output->PictureDpiCombo().currentText();
                }
                QTest::mousePress(&output->ButtonControl(OutputButton::SavePicture), Qt::LeftButton,
                                  {}, QPoint(5, 5));
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                testing::AnswerFileDialog(*dialog, path);
                user.stop();
            }
        });
        user.start(5);
        // Without this the second run would find the first run's picture and stop waiting at once.
        QFile::remove(path);
        window_->OnButtonPressed(static_cast<int>(MainButton::Output));
        QTRY_VERIFY(QFileInfo::exists(path));
    };
    save(true);
    QImage picture;
    // Scaled by 150 / 96, the width 560 becomes 875 and the height 1298 becomes 2028.125, of which
    // 2028 pixels are expected.
    ASSERT_TRUE(picture.load(path, "png"));
    // Tozan, 70 measures: 560 x 1298 cell pixels, 150 / 96 picture pixels each.
    EXPECT_EQ(picture.size(), QSize(875, 2028));
    // This run changes no setting, so the text it notes is what the dialog kept from the first
    // run.
    save(false);
    EXPECT_EQ(shownAgain, QStringLiteral("150 dpi"));
    ExpectSecondPageRestored();
}

}  // namespace
}  // namespace kotoriba
