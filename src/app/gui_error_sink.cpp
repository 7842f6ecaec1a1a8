/*
 * Routes error lines to a modal box and notices to NoticeLog, with stderr as the way out when no
 * application is running. Show settles the wording on the calling thread, then opens the box on
 * the UI thread, so it returns to any caller only after the box is closed. Notices are posted
 * without waiting.
 */
#include "app/gui_error_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

#include "controls/notice_line.h"
#include "platform/midi_output.h"
#include "report/error_codes.h"

namespace kotoriba {

namespace {

void ShowBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kotoriba"), text, QMessageBox::Ok);
    // Above every window of the program, and blocking all of them.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// A playback that found no sound device says which one and how to choose
// another, above the coded line.
QString PlainText(const std::string& line) {
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    static const std::string kNoDevice = FormatErrorLine(ErrorModule::MidiControl, 0x07000001);
    // Only an exact match with the formatted line gets the longer wording; other lines pass
    // through unchanged.
    if (line != kNoDevice) return text;
    const std::string device = ActiveMidiOutputDevice();
    QString plain = device.empty() || device == "none"
                        ? QStringLiteral("音を出す装置がありません。")
                        : QStringLiteral("音を出す装置「%1」を開けませんでした。")
                              .arg(QString::fromStdString(device));
    plain += QStringLiteral(
        "\n別の装置は起動するときに --midi-out で選べます（例: --midi-out synth、"
        "--midi-out 0、--midi-out wav:ファイル名）。\n\n");
    return plain + text;
}

}  // namespace

void GuiErrorSink::Show(const std::string& line) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without a running application nobody could close a box.
    if (!app || QCoreApplication::closingDown()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    const QString text = PlainText(line);
    // A blocking queued call made from the UI thread to itself would deadlock, so that thread
    // opens the box directly.
    if (QThread::currentThread() == app->thread()) {
        ShowBox(text);
        return;
    }
    // The lambda holds its own copy of the text, and the caller sleeps until ShowBox returns.
    QMetaObject::invokeMethod(
        app, [text] { ShowBox(text); }, Qt::BlockingQueuedConnection);
}

void GuiErrorSink::ShowNotice(const std::string& line) {
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    NoticeLog::Post(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void ScreenshotErrorSink::ShowNotice(const std::string& line) {
    // Calls the base class's Show by name, so the marked line goes straight to its output; the
    // notice line gets the text without the mark.
    ConsoleErrorSink::Show(std::string(kNoticeMark) + line);
    NoticeLog::Post(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace kotoriba
