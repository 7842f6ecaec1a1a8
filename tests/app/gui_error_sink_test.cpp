#include "app/gui_error_sink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "controls/gui_test_app.h"
#include "controls/notice_line.h"
#include "platform/midi_output.h"
#include "report/error_codes.h"

namespace kotoriba {
namespace {

QMessageBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    }
    return nullptr;
}

// A report from another thread shows on the UI thread and holds that thread
// until the box is closed.
TEST(GuiErrorSinkTest, AnotherThreadWaitsForTheBox) {
    GuiErrorSink sink;
    std::atomic<bool> returned{false};
    QString shownText;
    Qt::WindowModality modality = Qt::NonModal;
    bool returnedWhileShown = true;
    // The box runs its own loop on this thread; a timer there plays the user.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QMessageBox* box = OpenBox();
        if (!box) return;
        user.stop();
        shownText = box->text();
        modality = box->windowModality();
        // Not a wait for something to happen: a sink that failed to hold
        // its caller would let the worker return within this window.
        QTest::qWait(30);
        returnedWhileShown = returned;
        box->button(QMessageBox::Ok)->click();
    });
    user.start(5);
    std::thread worker([&] {
        sink.Show("MDTK0D000002 未定義のMIDIイベントが含まれていました。");
        returned = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_EQ(shownText, QStringLiteral("MDTK0D000002 未定義のMIDIイベントが含まれていました。"));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_FALSE(returnedWhileShown);
}

// A report about the sound shows its plain words, the device named, with the
// coded line in the details; a missing SoundFont is named with its path.
TEST(GuiErrorSinkTest, SoundReportsSayWhatFailedAndKeepTheLineInTheDetails) {
    GuiErrorSink sink;
    const std::string noDevice = FormatErrorLine(ErrorModule::MidiControl, 0x07000001);
    const std::string noSoundFont =
        FormatErrorLine(ErrorModule::MidiControl, 0x07000005) + " [/nowhere/gm.sf2]";
    struct Case {
        const char* device;
        std::string line;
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
        ASSERT_TRUE(SetMidiOutputSetting({c.device, ""}));
        QString shown, details;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (QMessageBox* box = OpenBox()) {
                shown = box->text();
                details = box->detailedText();
                box->button(QMessageBox::Ok)->click();
            }
        });
        user.start(5);
        sink.Show(c.line);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.says))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("「音の設定...」"))) << shown.toStdString();
        for (const char* word : {"--midi-out", "MDCT", "マッパー", "再起動"})
            EXPECT_FALSE(shown.contains(QString::fromUtf8(word))) << word;
        EXPECT_EQ(details, QString::fromStdString(c.line));
    }
    InstallMidiOutput(nullptr);
}

// Notices (warnings, repairs) never open a box: they reach the notice log,
// newest first, from any thread; errors still do.
TEST(GuiErrorSinkTest, NoticesGoToTheNoticeLineNotToABox) {
    GuiErrorSink sink;
    ErrorSink* previous = InstallErrorSink(&sink);
    NoticeLog::Instance().Clear();
    NoticeLine line;
    bool boxSeen = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (QMessageBox* box = OpenBox()) {
            boxSeen = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    user.start(5);
    std::thread worker([] { ReportNotice(ErrorModule::MidiFormat1, 0x03000016); });
    worker.join();
    ReportWarningOnce(ErrorModule::MidiTrack, 0);
    ReportWarningOnce(ErrorModule::MidiTrack, 0x0D000002);
    ASSERT_TRUE(QTest::qWaitFor([] { return NoticeLog::Instance().Lines().size() == 2; }, 2000));
    const QStringList lines = NoticeLog::Instance().Lines();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("MDTK0D000002 "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("M1DT03000016 マスターボリュームが設定されていませんでした"
                                       "ので127を設定しました。"));
    EXPECT_TRUE(line.text().contains(lines[0]));
    EXPECT_TRUE(line.text().contains(QStringLiteral("ほか 1 件")));
    EXPECT_EQ(NoticeLine::ListText(), lines.join(u'\n'));
    EXPECT_FALSE(boxSeen);
    InstallErrorSink(previous);
    NoticeLog::Instance().Clear();
}

// A screenshot run prints a box's line as it is and a notice marked as one;
// the notice also reaches the notice line that the picture shows.
TEST(GuiErrorSinkTest, AScreenshotRunPrintsBoxesAndMarkedNotices) {
    ScreenshotErrorSink sink;
    NoticeLog::Instance().Clear();
    ::testing::internal::CaptureStderr();
    sink.Show("box line");
    sink.ShowNotice("notice line");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "box line\nお知らせ: notice line\n");
    ASSERT_TRUE(QTest::qWaitFor([] { return NoticeLog::Instance().Lines().size() == 1; }, 2000));
    EXPECT_EQ(NoticeLog::Instance().Lines()[0], QStringLiteral("notice line"));
    NoticeLog::Instance().Clear();
}

}  // namespace
}  // namespace kotoriba
