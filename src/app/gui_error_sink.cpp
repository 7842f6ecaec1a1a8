#include "app/gui_error_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

#include "app/sound_messages.h"
#include "controls/notice_line.h"
#include "platform/midi_output.h"
#include "report/error_codes.h"

namespace kotoriba {

namespace {

// The box of a message, its report line in the details when it has one.
void ShowBox(const PlainMessage& message) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kotoriba"), message.text, QMessageBox::Ok);
    if (!message.details.isEmpty()) box.setDetailedText(message.details);
    // Above every window of the program, and blocking all of them.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// A report about the sound says in plain words what failed and what to do,
// its coded line in the details; any other line is shown as it is.
PlainMessage PlainText(const std::string& line) {
    if (std::optional<PlainMessage> sound = PlainSoundMessage(line, ActiveMidiOutputDevice()))
        return *sound;
    return {QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), QString()};
}

}  // namespace

void GuiErrorSink::Show(const std::string& line) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without a running application nobody could close a box.
    if (!app || QCoreApplication::closingDown()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    const PlainMessage message = PlainText(line);
    if (QThread::currentThread() == app->thread()) {
        ShowBox(message);
        return;
    }
    QMetaObject::invokeMethod(
        app, [message] { ShowBox(message); }, Qt::BlockingQueuedConnection);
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
