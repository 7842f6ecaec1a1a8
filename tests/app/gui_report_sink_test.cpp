#include "app/gui_report_sink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "app/sound_messages.h"
#include "controls/gui_test_app.h"
#include "controls/notice_line.h"
#include "platform/timer.h"
#include "playback/playback_control.h"
#include "playback/playback_fixtures.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

using Clock = std::chrono::steady_clock;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

void CloseBox(GuiReportSink& sink) {
    if (QMessageBox* box = sink.OpenBox()) box->button(QMessageBox::Ok)->click();
    QCoreApplication::processEvents();
}

// A finding of any thread is handed over and the reporting thread goes on at
// once; the box comes on the UI thread once it gets to its events, and the
// errors that come meanwhile join it: one box for what one operation found.
TEST(GuiReportSinkTest, FindingsArePostedAndErrorsShareOneBox) {
    NoticeLog notices;
    const MidiOutputChoice sound(nullptr, "synth");
    GuiReportSink sink(notices, sound);
    Reporter reporter(sink);
    std::thread worker([&] { reporter.Error(mdtk::kUndefinedEvent); });
    worker.join();  // returned without anyone looking at a box
    reporter.Error(m0dt::kNotMidi);
    EXPECT_EQ(sink.OpenBox(), nullptr);  // not before the operation has returned
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.OpenBox() != nullptr; }, 5000));
    QMessageBox& box = *sink.OpenBox();
    EXPECT_EQ(box.text(),
              Utf8(Describe(mdtk::kUndefinedEvent) + "\n\n" + Describe(m0dt::kNotMidi)));
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(notices.Lines().isEmpty());
    CloseBox(sink);
    EXPECT_EQ(sink.OpenBox(), nullptr);

    // After the box is closed, the next error has a box of its own.
    reporter.Error(message::kStillLoading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.OpenBox() != nullptr; }, 5000));
    EXPECT_EQ(sink.OpenBox()->text(), QStringLiteral("曲リストの読込み中です。"));
    CloseBox(sink);
}

// A report about the sound shows its plain words, the device in use named,
// with the coded line in the details; a missing SoundFont is named with its
// path. Any other error is its line.
TEST(GuiReportSinkTest, SoundReportsSayWhatFailedAndKeepTheLineInTheDetails) {
    const Diagnostic noDevice{mdct::kOpenFailed, Severity::Error, {}};
    const Diagnostic noSoundFont{mdct::kSoundFontUnusable, Severity::Error, {"/nowhere/gm.sf2"}};
    struct Case {
        const char* device;
        Diagnostic found;
        const char* says;
    };
    const Case cases[] = {
        {"none", noDevice, "音を出す装置がありません。"},
        {"wav:/tmp/x.wav", noDevice,
         "音を出す装置（WAV ファイル「/tmp/x.wav」）を開けませんでした。"},
        {"synth", noSoundFont,
         "SoundFont「gm.sf2」を読み込めないので、音を出せません。\n場所: /nowhere/gm.sf2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        NoticeLog notices;
        MidiOutputChoice sound(nullptr, c.device);
        GuiReportSink sink(notices, sound);
        Reporter reporter(sink);
        reporter.Report(c.found);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sink.OpenBox() != nullptr; }, 5000));
        const QString shown = sink.OpenBox()->text();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.says))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(kSoundSettingsPlace))) << shown.toStdString();
        for (const char* word : {"--midi-out", "MDCT", "マッパー", "再起動"})
            EXPECT_FALSE(shown.contains(QString::fromUtf8(word))) << word;
        EXPECT_EQ(sink.OpenBox()->detailedText(), Utf8(Describe(c.found)));
        CloseBox(sink);
    }
    const PlainMessage other = PlainText({m0dt::kNotMidi, Severity::Error, {}}, "none");
    EXPECT_EQ(other.text, Utf8(Describe(m0dt::kNotMidi)));
    EXPECT_TRUE(other.details.isEmpty());
}

// Repairs and details never open a box: they reach the notice log, newest
// first, from any thread; the line shows the newest repair.
TEST(GuiReportSinkTest, RepairsGoToTheNoticeLineAndDetailsToItsList) {
    NoticeLog notices;
    const MidiOutputChoice sound(nullptr, "synth");
    GuiReportSink sink(notices, sound);
    Reporter reporter(sink);
    NoticeLine line(notices);
    std::thread worker([&] { reporter.Repair(m1dt::kMasterVolumeAdded); });
    worker.join();
    reporter.Repair(mdtk::kUndefinedEvent);
    reporter.Information(message::kTimeSignZero);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.Lines().size() == 3; }, 5000));
    const QStringList lines = notices.Lines();
    EXPECT_EQ(lines[0], QStringLiteral("time sign 0"));
    EXPECT_EQ(lines[1], Utf8(Describe(mdtk::kUndefinedEvent)));
    EXPECT_EQ(lines[2], QStringLiteral("M1DT03000016 マスターボリュームが設定されていませんでした"
                                       "ので127を設定しました。"));
    // The line shows the newest repair, not the detail beside it.
    EXPECT_TRUE(line.text().contains(lines[1])) << line.text().toStdString();
    EXPECT_TRUE(line.text().contains(QStringLiteral("ほか 2 件")));
    EXPECT_EQ(line.ListText(), lines.join(u'\n'));
    EXPECT_EQ(sink.OpenBox(), nullptr);
}

// A screenshot run prints an error's line as it is and a notice marked as
// one; the notice also reaches the notice line that the picture shows.
TEST(GuiReportSinkTest, AScreenshotRunPrintsErrorsAndMarkedNotices) {
    NoticeLog notices;
    ScreenshotReportSink sink(notices);
    Reporter reporter(sink);
    ::testing::internal::CaptureStderr();
    reporter.Error(message::kText, {"box line"});
    reporter.Repair(message::kText, {"notice line"});
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "box line\nお知らせ: notice line\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.Lines().size() == 1; }, 2000));
    EXPECT_EQ(notices.Lines()[0], QStringLiteral("notice line"));
}

// The shape that deadlocked while a box held its reporting thread: the play
// thread reports (no output device) while the UI thread stops the playback,
// which waits for that thread. Each stop returns within a second, and the
// reports reach the box afterwards.
TEST(GuiReportSinkTest, AReportOfThePlayThreadWhileTheUiThreadStops) {
    NoticeLog notices;
    const MidiOutputChoice sound(nullptr, "none");
    GuiReportSink sink(notices, sound);
    Reporter reporter(sink);
    ThreadTimer timer;
    const std::map<int, int> refusals = {{kMidiMapper, midi_out::kNoMidiPort},
                                         {0, midi_out::kAllocated}};
    auto output = std::make_shared<testing::FakeMidiOutput>(1, refusals);
    PlaybackControl control([&] { return PlaybackServices{timer, output, reporter}; });
    const MidiFormat0 song = testing::Song(testing::kFastTempo, 77, {{0, 60, testing::kQuarter}});
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        // As the window does: the start on a worker, the stop on this thread.
        std::thread starter([&] {
            control.Play(
                song, nullptr, [](auto...) {}, LeadingSilence::Trim);
        });
        const auto before = Clock::now();
        control.Stop();
        EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
        starter.join();
        control.WaitForPlayThread();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.OpenBox() != nullptr; }, 5000));
    EXPECT_TRUE(sink.OpenBox()->detailedText().contains(Utf8(Describe(mdct::kOpenFailed))));
    CloseBox(sink);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.Lines().isEmpty(); }, 5000));
    EXPECT_TRUE(notices.Lines().contains(Utf8(Describe(message::kDeviceNoMidiPort))));
}

}  // namespace
}  // namespace kotoriba
