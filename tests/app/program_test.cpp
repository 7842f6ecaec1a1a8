#include "app/program.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "app/empty_score_hint.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "controls/button_picture.h"
#include "controls/gui_test_app.h"
#include "import/ui/import_dialog.h"
#include "support/findings.h"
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
        ASSERT_EQ(RunProgram(options, errors_.sink), 0);
        shot_ = QImage(temp_.filePath("shot.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot_.isNull());
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    test::Findings errors_;
    QTemporaryDir temp_;
    QImage shot_;
};

TEST_F(ScreenshotTest, ShowsCellsBackgroundAndButtons) {
    const QRgb cell = kCellNormalColour, background = kDialogBackground.rgb();
    // The score, and the fingering chart's place at its right.
    EXPECT_EQ(shot_.size(), QSize(ChartPanelRect().right + kChartPanelMargin, 730));
    EXPECT_EQ(shot_.pixel(0, 0), background);
    EXPECT_EQ(shot_.pixel(10, 300), background);
    for (int i = 0; i < kCellCount; ++i) {
        SCOPED_TRACE(i);
        const PixelRect r = CellRectFor(LayoutDirection::Vertical, i);
        // What the empty score says lies over the cells in the middle.
        if (kEmptyScoreHintRect.intersects(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom))))
            continue;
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
    test::Findings errors;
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
        shownBehindTheDialog = testing::ModalDialog<ImportDialog>() && windowShown;
    });
    ASSERT_EQ(RunProgram(options, errors.sink), 0);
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
    ::testing::internal::CaptureStderr();
    const int status = RunProgram(options);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_NE(printed.find(options.file), std::string::npos) << printed;
    EXPECT_TRUE(QFileInfo::exists(temp.filePath("shot.png")));
    qunsetenv("XDG_DATA_HOME");
}

TEST(ScreenshotFailureTest, UnwritablePathGivesStatusOne) {
    test::Findings errors;
    QTemporaryDir temp;
    qputenv("XDG_DATA_HOME", temp.filePath("data").toLocal8Bit());
    CommandLine options;
    options.screenshot = temp.filePath("no/such/folder/shot.png").toStdString();
    EXPECT_EQ(RunProgram(options, errors.sink), 1);
    qunsetenv("XDG_DATA_HOME");
}

// A screenshot of sakura.ksd's first page at a scale factor, by the program
// itself: the factor must be set before the application starts.
QImage ScreenshotAtScale(const QTemporaryDir& temp, int scale) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", QString::number(scale));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", temp.filePath("config"));
    env.insert("XDG_DATA_HOME", temp.filePath("data"));
    const QString song = qEnvironmentVariable("KOTORIBA_TEST_SOURCE_DIR") + "/samples/sakura.ksd";
    const QString path = temp.filePath(QStringLiteral("shot%1.png").arg(scale));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(KOTORIBA_APP_PATH, {song, "--midi-out", "none", "--screenshot", path});
    if (!program.waitForFinished(60000) || program.exitCode() != 0) return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

struct EdgeCount {
    int ink = 0;   // dark pixels
    int ramp = 0;  // pixels between the ground and ink
};

// Along the rows of the signs' column of every cell (right of the lyrics,
// left of the rhythm line, above the measure number): the glyphs' dark
// pixels and their grey edge pixels.
EdgeCount CountEdges(const QImage& shot, int scale) {
    EdgeCount count;
    for (int i = 0; i < kCellCount; ++i) {
        const PixelRect r = CellRectFor(LayoutDirection::Vertical, i);
        for (int y = scale * r.top; y < scale * (r.bottom - 10); ++y) {
            for (int x = scale * (r.left + 24); x < scale * (r.left + 49); ++x) {
                const QRgb p = shot.pixel(x, y);
                // A glyph AND-ed onto the yellow ground keeps red and green
                // equal; the coloured octave marks do not count.
                const bool ink = qRed(p) < 100 && qRed(p) == qGreen(p);
                const bool ramp = !ink && p != kCellNormalColour && qRed(p) == qGreen(p);
                count.ink += ink ? 1 : 0;
                count.ramp += ramp ? 1 : 0;
            }
        }
    }
    return count;
}

// At a device pixel ratio of 2 the window is twice as large and the glyphs
// are drawn from their 60-pixel pictures: their grey edges stay as thin in
// device pixels as at ratio 1, where doubled pixels would double them.
TEST(ScreenshotAtRatioTwoTest, WindowIsTwiceAsLargeWithSharpGlyphEdges) {
    QTemporaryDir temp;
    const QImage one = ScreenshotAtScale(temp, 1);
    const QImage two = ScreenshotAtScale(temp, 2);
    ASSERT_FALSE(one.isNull());
    ASSERT_EQ(two.size(), 2 * one.size());
    // The buttons show the 176 x 60 faces pixel for pixel: their top and
    // bottom edges, clear of the labels, differ from the doubled 88 x 30 ones.
    const QImage face = LoadBitmapResource(kNormalFaceId, 2);
    ASSERT_EQ(face.size(), QSize(176, 60));
    const QImage doubled = LoadBitmapResource(kNormalFaceId).scaled(176, 60);
    int differing = 0;
    for (int i = 0; i < kMainButtonCount; ++i) {
        const PixelRect r = MainButtonRect(i);
        for (int y : {0, 1, 2, 3, 56, 57, 58, 59}) {
            for (int x = 0; x < face.width(); ++x) {
                differing += face.pixel(x, y) != doubled.pixel(x, y) ? 1 : 0;
                ASSERT_EQ(two.pixel(2 * r.left + x, 2 * r.top + y), face.pixel(x, y))
                    << i << " " << x << " " << y;
            }
        }
    }
    EXPECT_GT(differing, 0);
    const EdgeCount atOne = CountEdges(one, 1);
    const EdgeCount atTwo = CountEdges(two, 2);
    EXPECT_GT(atOne.ink, 500);  // the song's signs are there
    // Doubled pixels keep the share of grey edge pixels (about 0.66 here);
    // sharp ones halve it (about 0.34).
    const double shareAtOne = static_cast<double>(atOne.ramp) / atOne.ink;
    const double shareAtTwo = static_cast<double>(atTwo.ramp) / atTwo.ink;
    EXPECT_LT(shareAtTwo, 0.75 * shareAtOne) << shareAtOne << " " << shareAtTwo;
}

}  // namespace
}  // namespace kotoriba
