#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/main_buttons.h"
#include "app/main_window.h"
#include "controls/gui_test_app.h"
#include "library/ui/library_dialog.h"
#include "song/song_data.h"
#include "support/findings.h"
#include "support/hostile_targets.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// Acts on the library dialog once it is open; gives up after a few seconds.
void WhenLibraryOpens(std::function<void(LibraryDialog&)> action, int triesLeft = 6000) {
    QTimer::singleShot(10, qApp, [action = std::move(action), triesLeft]() mutable {
        if (LibraryDialog* dialog = testing::ModalDialog<LibraryDialog>()) {
            action(*dialog);
        } else if (triesLeft > 0) {
            WhenLibraryOpens(std::move(action), triesLeft - 1);
        }
    });
}

class MainWindowLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start_.isValid() && dataHome_.isValid());
        // The start folder's Archive holds a and b, the user's own c.
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        ASSERT_TRUE(QDir(start_.path()).mkdir(QStringLiteral("Archive")));
        ASSERT_TRUE(QDir(dataHome_.path()).mkpath(QStringLiteral("kotoriba/Archive")));
        const auto archive = std::filesystem::path(start_.path().toStdString()) / "Archive";
        const auto own = std::filesystem::path(dataHome_.path().toStdString()) / "kotoriba/Archive";
        for (const char* name : {"a.ksd", "b.ksd", "c.ksd"}) {
            const auto written = test::SongImageWriter::FullFile()
                                     .Cell(0, 69, slot::Hold, slot::TwoPart)
                                     .Trailer(1, 4, 0, 0)
                                     .Title(name)
                                     .WriteFile(name);
            std::filesystem::copy_file(written, (name[0] == 'c' ? own : archive) / name);
        }
        previous_ = QDir::currentPath();
        QDir::setCurrent(start_.path());
        window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    }
    void TearDown() override {
        window_.reset();
        QDir::setCurrent(previous_);
        qunsetenv("XDG_DATA_HOME");
    }

    test::TestServices services_;
    test::Findings& errors_ = services_.findings;
    QTemporaryDir start_;
    QTemporaryDir dataHome_;
    QString previous_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowLibraryTest, TheLibraryButtonOpensTheChosenSong) {
    int rows = 0;
    WhenLibraryOpens([&rows](LibraryDialog& dialog) {
        rows = dialog.RowCount();
        dialog.List().setCurrentRow(2);
        dialog.OnButtonReleased(static_cast<int>(LibraryButton::Load));
    });
    window_->OnButtonPressed(static_cast<int>(MainButton::Library));
    QTRY_VERIFY(window_->Song() != nullptr);
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("c.ksd")));
    EXPECT_EQ(testing::ModalDialog<LibraryDialog>(), nullptr);
    EXPECT_TRUE(errors_.Lines().empty());
}

// Temporary files of a run that was killed, in both Archives and the data
// folder, are gone once the program has started again; the songs stay.
TEST_F(MainWindowLibraryTest, WhatAKilledRunLeftInItsFoldersGoesAtTheNextStart) {
    const auto archive = std::filesystem::path(start_.path().toStdString()) / "Archive";
    const auto data = std::filesystem::path(dataHome_.path().toStdString()) / "kotoriba";
    const std::string ended = std::to_string(testing::EndedPid());
    testing::Put(archive / (".a.ksd.kotoriba-" + ended + "-0.tmp"), "half a song");
    testing::Put(data / "Archive" / (".c.ksd.kotoriba-" + ended + "-4.tmp"), "half a song");
    testing::Put(data / ("play.kotoriba-" + ended + "-2.mid"), "half a file");
    testing::Put(data / ("trial.kotoriba-" + ended + "-1.tmp"), "half a preview");
    window_ = std::make_unique<MainWindow>(test::WindowServicesOf(services_));
    for (const auto& folder : {archive, data, data / "Archive"})
        EXPECT_TRUE(testing::TemporariesIn(folder).empty()) << folder;
    EXPECT_TRUE(std::filesystem::exists(archive / "a.ksd"));
    EXPECT_TRUE(std::filesystem::exists(data / "Archive" / "c.ksd"));
}

TEST_F(MainWindowLibraryTest, CancelOpensNothing) {
    bool opened = false;
    WhenLibraryOpens([&opened](LibraryDialog& dialog) {
        opened = true;
        dialog.OnButtonPressed(static_cast<int>(LibraryButton::Cancel));
    });
    window_->OnButtonPressed(static_cast<int>(MainButton::Library));
    QTRY_VERIFY(opened);
    QTRY_VERIFY(testing::ModalDialog<LibraryDialog>() == nullptr);
    EXPECT_EQ(window_->Song(), nullptr);
}

}  // namespace
}  // namespace kotoriba
