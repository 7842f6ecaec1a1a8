#include "app/gui_error_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

#include "controls/notice_line.h"

namespace kotoriba {

namespace {

void ShowBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kotoriba"), text, QMessageBox::Ok);
    // Above every window of the program, and blocking all of them.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace

void GuiErrorSink::Show(const std::string& line) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without a running application nobody could close a box.
    if (!app || QCoreApplication::closingDown()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    if (QThread::currentThread() == app->thread()) {
        ShowBox(text);
        return;
    }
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

}  // namespace kotoriba
