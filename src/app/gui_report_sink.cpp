#include "app/gui_report_sink.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "language/report_text.h"

namespace kotoriba {
namespace {

// Without a running application nobody could see a box or a notice.
bool CanShow() { return QCoreApplication::instance() && !QCoreApplication::closingDown(); }

void PrintLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

PlainMessage PlainText(const Diagnostic& diagnostic, const std::string& outputDevice) {
    if (std::optional<PlainMessage> sound = PlainSoundMessage(diagnostic, outputDevice))
        return *sound;
    return {ReportLine(diagnostic), QString()};
}

GuiReportSink::GuiReportSink(NoticeLog& notices, const MidiOutputChoice& sound)
    : notices_(notices), sound_(sound) {}

void GuiReportSink::Receive(Diagnostic diagnostic) {
    if (!CanShow()) {
        PrintLine(ReportLine(diagnostic).toStdString());
        return;
    }
    // Queued even on the UI thread: the box comes once the operation that
    // found it has returned, with whatever else it found.
    QMetaObject::invokeMethod(
        this, [this, diagnostic = std::move(diagnostic)] { Show(diagnostic); },
        Qt::QueuedConnection);
}

void GuiReportSink::Show(const Diagnostic& diagnostic) {
    switch (diagnostic.severity) {
        case Severity::Error:
            ShowError(PlainText(diagnostic, sound_.Device()));
            break;
        case Severity::Repair:
            notices_.Add(ReportLine(diagnostic), NoticeKind::Repair);
            break;
        case Severity::Information:
            notices_.Add(ReportLine(diagnostic), NoticeKind::Detail);
            break;
    }
    // Out of memory ends the program once its box has been read.
    if (IsFatal(diagnostic) && box_) {
        connect(box_, &QMessageBox::finished,
                [] { std::exit(static_cast<int>(gene::kOutOfMemory.number & 0xFF)); });
    }
}

void GuiReportSink::ShowError(const PlainMessage& message) {
    if (box_) {
        box_->setText(box_->text() + QStringLiteral("\n\n") + message.text);
        if (!message.details.isEmpty()) {
            const QString shown = box_->detailedText();
            box_->setDetailedText(shown.isEmpty() ? message.details
                                                  : shown + QLatin1Char('\n') + message.details);
        }
        return;
    }
    // Above every window of the program and keeping them from input until it
    // is closed, but nobody waits for it.
    box_ = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Kotoriba"), message.text,
                           QMessageBox::Ok);
    if (!message.details.isEmpty()) box_->setDetailedText(message.details);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setWindowFlag(Qt::WindowStaysOnTopHint);
    box_->show();
}

ScreenshotReportSink::ScreenshotReportSink(NoticeLog& notices) : notices_(notices) {}

void ScreenshotReportSink::Receive(Diagnostic diagnostic) {
    const QString text = ReportLine(diagnostic);
    const std::string line = text.toStdString();
    if (diagnostic.severity == Severity::Error) {
        PrintLine(line);
        return;
    }
    PrintLine((NoticeMark() + text).toStdString());
    if (!CanShow()) return;
    const NoticeKind kind =
        diagnostic.severity == Severity::Repair ? NoticeKind::Repair : NoticeKind::Detail;
    QMetaObject::invokeMethod(
        this, [this, text, kind] { notices_.Add(text, kind); }, Qt::QueuedConnection);
}

}  // namespace kotoriba
