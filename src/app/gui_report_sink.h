#pragma once
// Where the program's findings go in the window: errors in one box, repairs
// on the notice line, detail in its list. A finding from any thread is posted
// to the UI thread and shown there once the running operation has returned to
// the event loop; no thread ever waits for the user.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <string>

#include "controls/notice_line.h"
#include "report/reporter.h"

namespace kotoriba {

class GuiReportSink : public QObject, public DiagnosticSink {
  public:
    // outputDevice: the MIDI output the program plays on ("synth", "none",
    // "record:FILE", ...), named above a failed open of it.
    GuiReportSink(NoticeLog& notices, std::string outputDevice);

    void Receive(Diagnostic diagnostic) override;

    // The box of the errors shown now; null when there is none. Errors that
    // come while it is open join it.
    QMessageBox* OpenBox() const { return box_; }

  private:
    void Show(const Diagnostic& diagnostic);
    void ShowError(const QString& text);

    NoticeLog& notices_;
    const std::string outputDevice_;
    QPointer<QMessageBox> box_;
};

// A screenshot run: nobody could close a box, so every line goes to stderr,
// a notice marked as one; notices also go to the notice line the picture shows.
class ScreenshotReportSink : public QObject, public DiagnosticSink {
  public:
    explicit ScreenshotReportSink(NoticeLog& notices);
    void Receive(Diagnostic diagnostic) override;

  private:
    NoticeLog& notices_;
};

// The plain words a user reads for diagnostic (UTF-8): its line, and above a
// failed open of the MIDI output, which device it was and how to choose another.
QString PlainText(const Diagnostic& diagnostic, const std::string& outputDevice);

}  // namespace kotoriba
