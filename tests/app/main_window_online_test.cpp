// The download button: the song server's list, a song's store page and
// "楽譜を開く", after which the main window holds the saved song.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "online/ui/online_test_app.h"
#include "online/ui/trial_dialog.h"
#include "online/ui/web_dialog.h"
#include "platform/error_box.h"
#include "support/midi_writer.h"
#include "support/song_servers.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

using testing::WaitFor;
using testing::WhenOpen;

TEST(MainWindowOnlineTest, TheDownloadButtonOpensTheSongSavedFromItsStorePage) {
    ScopedErrorRecorder errors;
    testing::TempDir dir;
    const auto image = test::SongImageWriter::Download()
                           .Title("\x8f\x74\x82\xcc\x8a\x43")  // 春の海
                           .Tempo(96)
                           .Trailer(9, 4, 0, 0)
                           .Image();
    testing::WriteCatalogueFile(dir.Path("catalogue"), "list.csv",
                                "1,\x8f\x74\x82\xcc\x8a\x43,,umi.ksd,/pages/1.html\r\n");
    testing::WriteCatalogueFile(dir.Path("catalogue"), "files/umi.ksd",
                                std::string(image.begin(), image.end()));
    testing::WriteCatalogueFile(dir.Path("catalogue"), "pages/1.html", "<html>umi</html>");
    testing::NginxServer server(dir.Path("catalogue"));
    ASSERT_TRUE(server.Started()) << server.ErrorLog();

    // The start folder (and its Archive) and the data folder are the test's.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    const auto before = std::filesystem::current_path();
    std::filesystem::create_directories(dir.Path("start"));
    std::filesystem::current_path(dir.Path("start"));
    CommandLine options;
    options.server = server.Url();
    auto window = std::make_unique<MainWindow>(options);

    QString caption;
    WhenOpen(WebDialog::Instance, [](WebDialog& list) {
        // The loaded flag is set on the loading thread; the rows follow on
        // the UI thread, and only then is there a selection to open.
        if (!WaitFor([&] { return list.Loaded() && list.ListRowOf(0) == 0; })) {
            ADD_FAILURE() << "the song list was not shown";
            list.reject();
            return;
        }
        list.OpenSelected();
    });
    WhenOpen(TrialDialog::Instance, [&caption](TrialDialog& trial) {
        caption = trial.windowTitle();
        trial.OnButtonPressed(static_cast<int>(TrialButton::OpenScore));
    });
    window->OnButtonPressed(static_cast<int>(MainButton::Download));

    EXPECT_EQ(caption, "/pages/1.html");
    // Saved into the user's own Archive, whatever folder the program started in.
    EXPECT_TRUE(QFileInfo(dataHome.filePath("kotoriba/Archive/umi.ksd")).isFile());
    EXPECT_FALSE(std::filesystem::exists(dir.Path("start") / "Archive"));
    ASSERT_NE(window->Song(), nullptr);
    EXPECT_EQ(window->Song()->measureCount, 9);
    EXPECT_EQ(testing::TempoSpin(*window).value(), 96);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("春の海")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(errors.Lines().empty());

    window.reset();
    std::filesystem::current_path(before);
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace kotoriba
