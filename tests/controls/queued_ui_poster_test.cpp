#include "controls/queued_ui_poster.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

// Tasks posted from another thread run on the UI thread, in their order.
TEST(QueuedUiPosterTest, TasksFromAnotherThreadRunOnTheUiThreadInOrder) {
    const ScopedQueuedUiPoster poster;
    std::vector<int> ran;
    bool allOnUiThread = true;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            PostToUi([&, i] {
                allOnUiThread &= QThread::currentThread() == qApp->thread();
                ran.push_back(i);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 5; }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnUiThread);
}

// A task guarded by a QPointer to a widget that has gone by the time it runs
// does nothing.
TEST(QueuedUiPosterTest, AGuardedTaskForAClosedWindowDoesNothing) {
    const ScopedQueuedUiPoster poster;
    auto window = std::make_unique<QWidget>();
    const QPointer<QWidget> guard(window.get());
    bool touched = false, ran = false;
    PostToUi([guard, &touched, &ran] {
        if (guard) touched = true;
        ran = true;
    });
    window.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
    EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace kotoriba
