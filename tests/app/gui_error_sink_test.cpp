#include "app/gui_error_sink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

QMessageBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    }
    return nullptr;
}

// A report from another thread shows on the UI thread and holds that thread
// until the box is closed.
TEST(GuiErrorSinkTest, AnotherThreadWaitsForTheBox) {
    GuiErrorSink sink;
    std::atomic<bool> returned{false};
    QString shownText;
    Qt::WindowModality modality = Qt::NonModal;
    bool returnedWhileShown = true;
    // The box runs its own loop on this thread; a timer there plays the user.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QMessageBox* box = OpenBox();
        if (!box) return;
        user.stop();
        shownText = box->text();
        modality = box->windowModality();
        // Not a wait for something to happen: a sink that failed to hold
        // its caller would let the worker return within this window.
        QTest::qWait(30);
        returnedWhileShown = returned;
        box->button(QMessageBox::Ok)->click();
    });
    user.start(5);
    std::thread worker([&] {
        sink.Show("MDTK0D000002 未定義のMIDIイベントが含まれていました。");
        returned = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_EQ(shownText, QStringLiteral("MDTK0D000002 未定義のMIDIイベントが含まれていました。"));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_FALSE(returnedWhileShown);
}

}  // namespace
}  // namespace kotoriba
