#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include "controls/gui_test_app.h"

namespace kotoriba {
namespace {

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    // The second start waits for answers that this thread's loop gives.
    bool HandFromAnotherThread(const QString& path) {
        auto handed =
            std::async(std::launch::async, [&] { return HandToRunningInstance(path, name_); });
        while (handed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(5);
        return handed.get();
    }
    QTemporaryDir folder_;
    const QString name_ = folder_.filePath(QStringLiteral("test.socket"));
};

TEST_F(SingleInstanceTest, WithNoneRunningNothingIsHanded) {
    EXPECT_FALSE(HandToRunningInstance(QStringLiteral("a.ksd"), name_));
}

// The running program takes the file by its absolute path (the second start
// ran in a folder of its own), or an empty path to come to the front.
TEST_F(SingleInstanceTest, TheRunningProgramTakesTheFile) {
    InstanceServer server;
    ASSERT_TRUE(server.Listen(name_));
    QSignalSpy handed(&server, &InstanceServer::FileHanded);
    const QString relative = QStringLiteral("songs/a b.ksd");
    for (const QString& path : {relative, QString()}) {
        SCOPED_TRACE(path.toStdString());
        handed.clear();
        EXPECT_TRUE(HandFromAnotherThread(path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }));
        EXPECT_EQ(handed.front().front().toString(),
                  path.isEmpty() ? QString() : QDir::current().absoluteFilePath(relative));
    }
}

// A second program cannot listen where one does; the socket a program that
// died left behind is taken over.
TEST_F(SingleInstanceTest, OneListensAndADeadOnesSocketIsTakenOver) {
    {
        InstanceServer first;
        ASSERT_TRUE(first.Listen(name_));
        InstanceServer second;
        EXPECT_FALSE(second.Listen(name_));
    }
    QFile left(name_);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    InstanceServer next;
    EXPECT_TRUE(next.Listen(name_));
    QSignalSpy handed(&next, &InstanceServer::FileHanded);
    EXPECT_TRUE(HandFromAnotherThread(QStringLiteral("/s/b.ksd")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }));
}

}  // namespace
}  // namespace kotoriba
