#pragma once
// Where the program's findings go in the window: errors in one box, repairs
// on the notice line, detail in its list. A finding from any thread is posted
// to the UI thread and shown there once the running operation has returned to
// the event loop; no thread ever waits for the user.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <string>

#include "app/sound_messages.h"
#include "controls/notice_line.h"
#include "platform/midi_output.h"
#include "report/reporter.h"

namespace kotoriba {

class GuiReportSink : public QObject, public DiagnosticSink {
  public:
    // sound: the output the program plays on, named in the words about a
    // failed open of it.
    GuiReportSink(NoticeLog& notices, const MidiOutputChoice& sound);

    void Receive(Diagnostic diagnostic) override;

    // The box of the errors shown now; null when there is none. Errors that
    // come while it is open join it.
    QMessageBox* OpenBox() const { return box_; }

  private:
    void Show(const Diagnostic& diagnostic);
    void ShowError(const PlainMessage& message);

    NoticeLog& notices_;
    const MidiOutputChoice& sound_;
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

// What a user reads for an error: a report about the sound in plain words
// with its line in the details (sound_messages.h), any other as its line.
PlainMessage PlainText(const Diagnostic& diagnostic, const std::string& outputDevice);

}  // namespace kotoriba
