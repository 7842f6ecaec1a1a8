/*
 * Creates the main window from the options, then either saves its picture and returns, or runs it
 * modally until it closes. Only a failed save gives exit status 1.
 */
#include "app/kotoriba_app.h"

#include <QApplication>
#include <QImage>
#include <cstdio>

#include "app/main_window.h"

namespace kotoriba {

bool CKotoribaApp::SaveScreenshot(CKotoribaDlg& window, const QString& path) {
    window.show();
    // Lets pending show and layout events run before the window is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "kotoriba: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

int CKotoribaApp::Run(const CommandLine& options) {
    CKotoribaDlg window(options);
    if (!options.screenshot.empty()) {
        return SaveScreenshot(window, QString::fromStdString(options.screenshot)) ? 0 : 1;
    }
    window.exec();
    return 0;
}

}  // namespace kotoriba
