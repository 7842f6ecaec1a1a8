#pragma once
// Widget tests need one QApplication for the whole test program; including
// this header creates it, with the UI poster the program installs, before the
// first test runs. Also pixel helpers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMetaObject>
#include <QThread>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/queued_ui_poster.h"
#include "platform/error_box.h"

namespace kotoriba::testing {

class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kotoriba-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
        // As in the program: work posted from other threads runs on this one.
        previousPoster_ = InstallUiPoster(QueuedUiPoster());
    }
    void TearDown() override {
        InstallUiPoster(std::move(previousPoster_));
        delete app_;
        app_ = nullptr;
    }

  private:
    QApplication* app_ = nullptr;
    UiPoster previousPoster_;
};

inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Text is smoothed: the ink of a label is near its colour, not always on it.
inline bool NearColour(QRgb pixel, const QColor& colour, int tolerance = 30) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// True when some pixel of image is near colour.
inline bool HasInk(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (NearColour(image.pixel(x, y), colour)) return true;
        }
    }
    return false;
}

// An error sink that shows reports from other threads on the UI thread and
// holds the reporting thread until then, as the real message box does.
class UiThreadSink : public ErrorSink {
  public:
    void Show(const std::string& line) override {
        if (QThread::currentThread() == qApp->thread()) {
            lines.push_back(line);
            return;
        }
        QMetaObject::invokeMethod(
            qApp, [this, line] { lines.push_back(line); }, Qt::BlockingQueuedConnection);
    }
    std::vector<std::string> lines;  // UI thread only
};

}  // namespace kotoriba::testing
