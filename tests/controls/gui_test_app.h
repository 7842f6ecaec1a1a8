#pragma once
// Widget tests need one QApplication for the whole test program; including
// this header creates it, with the UI poster the program installs, before the
// first test runs. Also pixel helpers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/offscreen_control.h"
#include "controls/queued_ui_poster.h"

namespace kotoriba::testing {

class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kotoriba-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
        // The kept choices (recent files, settings) of a test never reach the
        // user's own; a test that reads them sets its own folder over this.
        settings_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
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
    std::unique_ptr<QTemporaryDir> settings_;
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

// The modal dialog of type D that runs now (a test's timer reaches the dialog
// that the code under test is running); null when there is none.
template <class D>
D* ModalDialog() {
    return qobject_cast<D*>(QApplication::activeModalWidget());
}

// Each pair of window's shown controls (combos, spins, labels, buttons,
// scroll bars, off-screen controls) that lie over each other, and each that
// leaves the window, as "a / b" or "a / window".
inline std::vector<std::string> OverlappingControls(QWidget& window) {
    struct Placed {
        std::string name;
        QRect rect;  // in the window
    };
    std::vector<Placed> placed;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const bool leaf =
            qobject_cast<QComboBox*>(control) || qobject_cast<QSpinBox*>(control) ||
            qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control) ||
            qobject_cast<QScrollBar*>(control) || qobject_cast<OffscreenControl*>(control);
        // The parts of a spin or a combo are its own.
        const bool part = qobject_cast<QComboBox*>(control->parentWidget()) ||
                          qobject_cast<QSpinBox*>(control->parentWidget());
        // What the score area says with no song lies over its empty cells.
        if (control->parentWidget() &&
            control->parentWidget()->objectName() == QLatin1String("emptyScoreHint"))
            continue;
        if (!leaf || part || !control->isVisibleTo(&window)) continue;
        QString name = QString::fromLatin1(control->metaObject()->className());
        if (!control->objectName().isEmpty()) name += u' ' + control->objectName();
        if (auto* label = qobject_cast<QLabel*>(control)) name += u' ' + label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control)) name += u' ' + button->text();
        placed.push_back(
            {name.toStdString(), QRect(control->mapTo(&window, QPoint(0, 0)), control->size())});
    }
    std::vector<std::string> overlaps;
    for (std::size_t a = 0; a < placed.size(); ++a) {
        if (!window.rect().contains(placed[a].rect))
            overlaps.push_back(placed[a].name + " / window");
        for (std::size_t b = a + 1; b < placed.size(); ++b) {
            if (placed[a].rect.intersects(placed[b].rect))
                overlaps.push_back(placed[a].name + " / " + placed[b].name);
        }
    }
    return overlaps;
}

}  // namespace kotoriba::testing
