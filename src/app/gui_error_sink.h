#pragma once
// The program's error box: each line in a modal message box on the UI thread.
// A report from another thread waits there until the user has closed the box.

#include "platform/error_box.h"

namespace kotoriba {

class GuiErrorSink : public ErrorSink {
  public:
    void Show(const std::string& line) override;
    // Notices go to the notice line (NoticeLog), never to a box.
    void ShowNotice(const std::string& line) override;
};

// A screenshot run: nobody could close a box, so its line goes to stderr as
// it is; a notice goes there marked as one, and to the notice line that the
// picture shows.
class ScreenshotErrorSink : public ConsoleErrorSink {
  public:
    void ShowNotice(const std::string& line) override;
};

}  // namespace kotoriba
