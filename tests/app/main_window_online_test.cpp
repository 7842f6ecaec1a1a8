// The download button: the song server's list, a song's store page and
// "楽譜を開く", after which the main window holds the saved song.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/gui_report_sink.h"
#include "app/main_buttons.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "online/ui/online_test_app.h"
#include "online/ui/trial_dialog.h"
#include "online/ui/web_dialog.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/song_servers.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

using testing::WaitFor;
using testing::WhenOpen;

TEST(MainWindowOnlineTest, TheDownloadButtonOpensTheSongSavedFromItsStorePage) {
    test::TestServices services_;
    test::Findings& errors = services_.findings;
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
    auto window = std::make_unique<MainWindow>(test::WindowServicesOf(services_), options);

    QString caption;
    WhenOpen(testing::ModalDialog<WebDialog>, [](WebDialog& list) {
        // The loaded flag is set on the loading thread; the rows follow on
        // the UI thread, and only then is there a selection to open.
        if (!WaitFor([&] { return list.Loaded() && list.ListRowOf(0) == 0; })) {
            ADD_FAILURE() << "the song list was not shown";
            list.reject();
            return;
        }
        list.OpenSelected();
    });
    WhenOpen(testing::ModalDialog<TrialDialog>, [&caption](TrialDialog& trial) {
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

// The shape that deadlocked while a box held its reporting thread: the song
// list's loader reports (the list is broken, or nothing answers) while the
// dialog closes and waits for it. The window's own sink takes the report;
// the dialog goes within a second.
TEST(MainWindowOnlineTest, AReportOfTheListLoaderWhileTheDialogCloses) {
    struct Case {
        const char* name;
        std::unique_ptr<testing::HostileServer> server;
    };
    Case cases[] = {
        {"no server", nullptr},
        {"not a list", std::make_unique<testing::HostileServer>(testing::Misbehaviour::NotAList)},
        {"a list too large", std::make_unique<testing::HostileServer>(testing::Misbehaviour::Huge)},
    };
    NoticeLog notices;
    const MidiOutputChoice sound(nullptr, "none");
    GuiReportSink sink(notices, sound);
    Reporter reporter(sink);
    test::TestServices services;
    testing::TempDir dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineSettings settings;
        settings.server =
            c.server ? c.server->Url() : "http://127.0.0.1:" + std::to_string(testing::FreePort());
        settings.dataFolder = dir.Path("data");
        settings.archiveFolder = dir.Path("Archive");
        for (int run = 0; run < 5; ++run) {
            const auto before = std::chrono::steady_clock::now();
            {
                WebDialog dialog(settings, reporter, services.playback);
                dialog.show();
                // The loading starts once the dialog's events run; the close
                // follows as soon as the loader may be reporting.
                QCoreApplication::processEvents();
                std::this_thread::yield();
                dialog.reject();
            }
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
        }
    }
    // What the loaders said reaches the box afterwards, without holding anyone.
    QCoreApplication::processEvents();
    if (QMessageBox* box = sink.OpenBox()) box->button(QMessageBox::Ok)->click();
}

}  // namespace
}  // namespace kotoriba
