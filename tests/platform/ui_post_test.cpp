#include "platform/ui_post.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace kotoriba {
namespace {

TEST(UiPostTest, WithoutAPosterTheTaskRunsAtOnce) {
    InstallUiPoster({});
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    PostToUi([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, caller);
}

// Tasks from other threads reach the installed poster, which decides where
// they run; installing hands back the poster before.
TEST(UiPostTest, TheInstalledPosterGetsEveryTask) {
    std::vector<UiTask> queued;
    std::mutex mutex;
    const UiPoster before = InstallUiPoster([&](UiTask task) {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(task));
    });
    EXPECT_FALSE(before);
    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) PostToUi([&] { ++ran; });
    });
    worker.join();
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(queued.size(), 3u);
    for (UiTask& task : queued) task();
    EXPECT_EQ(ran, 3);
    EXPECT_TRUE(InstallUiPoster({}));
}

}  // namespace
}  // namespace kotoriba
