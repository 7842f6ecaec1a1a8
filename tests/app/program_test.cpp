#include "app/program.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "controls/button_picture.h"
#include "controls/gui_test_app.h"
#include "import/ui/import_dialog.h"
#include "platform/error_box.h"
#include "support/midi_writer.h"

namespace kotoriba {
namespace {

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        qputenv("XDG_DATA_HOME", temp_.filePath("data").toLocal8Bit());
        CommandLine options;
        options.screenshot = temp_.filePath("shot.png").toStdString();
        ASSERT_EQ(RunProgram(options), 0);
        shot_ = QImage(temp_.filePath("shot.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot_.isNull());
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    ScopedErrorRecorder errors_;
    QTemporaryDir temp_;
    QImage shot_;
};

TEST_F(ScreenshotTest, ShowsCellsBackgroundAndButtons) {
    const QRgb cell = kCellNormalColour, background = kDialogBackground.rgb();
    // The score, and the fingering chart's place at its right.
    EXPECT_EQ(shot_.size(), QSize(ChartPanelRect().right + kChartPanelMargin, 719));
    EXPECT_EQ(shot_.pixel(0, 0), background);
    EXPECT_EQ(shot_.pixel(10, 300), background);
    for (int i = 0; i < kCellCount; ++i) {
        SCOPED_TRACE(i);
        const PixelRect r = CellRectFor(LayoutDirection::Vertical, i);
        EXPECT_EQ(shot_.pixel(r.left, r.top), cell);
        EXPECT_EQ(shot_.pixel(r.right - 1, r.bottom - 1), cell);
        EXPECT_EQ(shot_.pixel(r.left - 1, r.top + 80), background);
        EXPECT_EQ(shot_.pixel(r.left + 30, r.bottom), background);
    }

    // Each button shows the raised face (below its label) and a label in the
    // enabled text colour.
    const QImage face = LoadBitmapResource(kNormalFaceId);
    for (int i = 0; i < kMainButtonCount; ++i) {
        SCOPED_TRACE(i);
        const PixelRect r = MainButtonRect(i);
        for (QPoint p : {QPoint(44, 25), QPoint(2, 13), QPoint(85, 3)}) {
            EXPECT_EQ(shot_.pixel(r.left + p.x(), r.top + p.y()), face.pixel(p));
        }
        EXPECT_TRUE(testing::HasInk(shot_.copy(r.left, r.top, r.Width(), r.Height()),
                                    kDefaultEnabledTextColour));
    }
    EXPECT_TRUE(errors_.Lines().empty());
}

// A MIDI file on the command line: the import runs without a user, and the
// options then apply to the imported song.
TEST(ScreenshotOfAFileTest, ImportsAMidiFileAndAppliesTheOptions) {
    ScopedErrorRecorder errors;
    QTemporaryDir temp;
    qputenv("XDG_DATA_HOME", temp.filePath("data").toLocal8Bit());
    testing::TempDir dir;
    testing::MidiWriter midi;
    testing::MidiChunk& track = midi.AddTrack();
    for (int i = 0; i < 8; ++i) track.NoteOn(0, 0, 69, 100).NoteOff(96, 0, 69);
    track.EndOfTrack();
    CommandLine options;
    options.file = midi.WriteTo(dir.Path("tune.mid")).string();
    options.screenshot = temp.filePath("shot.png").toStdString();
    options.midiOut = "none";
    options.notation = 2;  // rows
    // The window is on screen behind the import dialog.
    bool shownBehindTheDialog = false;
    QTimer::singleShot(0, [&] {
        bool windowShown = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow*>(widget)) windowShown |= widget->isVisible();
        }
        shownBehindTheDialog = ImportDialog::Instance() && windowShown;
    });
    ASSERT_EQ(RunProgram(options), 0);
    EXPECT_TRUE(shownBehindTheDialog);
    const QImage shot = QImage(temp.filePath("shot.png")).convertToFormat(QImage::Format_RGB32);
    const PixelRect r = CellRectFor(LayoutDirection::Horizontal, 0);
    EXPECT_TRUE(testing::HasInk(shot.copy(r.left, r.top, r.Width(), r.Height()), Qt::black));
    qunsetenv("XDG_DATA_HOME");
}

// A screenshot run has nobody to close a message box: a report about the
// start file goes to stderr and the run still ends with its picture.
TEST(ScreenshotOfAFileTest, AReportGoesToStderrAndTheRunEnds) {
    QTemporaryDir temp;
    qputenv("XDG_DATA_HOME", temp.filePath("data").toLocal8Bit());
    CommandLine options;
    options.file = temp.filePath("missing.ksd").toStdString();
    options.screenshot = temp.filePath("shot.png").toStdString();
    const std::unique_ptr<ErrorSink> sink = MakeErrorSink(options);
    ErrorSink* previous = InstallErrorSink(sink.get());
    ::testing::internal::CaptureStderr();
    const int status = RunProgram(options);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    InstallErrorSink(previous);
    EXPECT_EQ(status, 0);
    EXPECT_NE(printed.find(options.file), std::string::npos) << printed;
    EXPECT_TRUE(QFileInfo::exists(temp.filePath("shot.png")));
    qunsetenv("XDG_DATA_HOME");
}

TEST(ScreenshotFailureTest, UnwritablePathGivesStatusOne) {
    ScopedErrorRecorder errors;
    QTemporaryDir temp;
    qputenv("XDG_DATA_HOME", temp.filePath("data").toLocal8Bit());
    CommandLine options;
    options.screenshot = temp.filePath("no/such/folder/shot.png").toStdString();
    EXPECT_EQ(RunProgram(options), 1);
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace kotoriba
