/*
 * Exercises the dialog that shows a song's store page and plays a preview of the song, with nginx
 * serving the pages and the MIDI output recorded to a file. A test opens the dialog through the
 * fixture, presses its buttons or clicks links by script, and reads the dialog's state. Page
 * loading, scripts and playback go on while the event loop runs, so their results are waited for
 * rather than checked at once. The server and its folder are shared by the whole suite; the
 * services, settings and record are made afresh for each test.
 */
#include "online/ui/trial_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <string>

#include "controls/keyboard_walk.h"
#include "language/language.h"
#include "online/ui/online_test_app.h"
#include "online/ui/web_dialog.h"
#include "platform/midi_output.h"
#include "playback/midi_player.h"
#include "song/song_file.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/song_servers.h"
#include "support/song_writer.h"
#include "support/test_services.h"
#include "support/window_texts.h"

namespace kotoriba {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NginxServer;
using testing::TempDir;
using testing::WaitFor;
using testing::WriteCatalogueFile;

// Builds the bytes of a song as a server would send them, with cells filled from 0 at two to a
// beat: 4 beats and 32 measures give 2 x 4 x 32 = 256 cells, 3 beats and 10 measures give 60.
std::vector<std::uint8_t> DownloadImage(int tempo, int beats, int measures) {
    return test::SongImageWriter::Download()
        .Title("t")
        .Tempo(tempo)
        .Trailer(measures, static_cast<std::int16_t>(beats), 0, 0)
        .Cells(0, 2 * beats * measures, 67, -2, -3)
        .Image();
}

// Counts the recorded messages whose first byte, written as hex text, is 90: a note-on of the
// first MIDI channel. Notes on other channels are not counted.
std::size_t NoteOns(const std::string& record) {
    std::size_t count = 0;
    for (const RecordedMessage& m : ReadMidiRecord(record)) count += m.bytes.starts_with("90");
    return count;
}

// Two store pages that link to each other.
class TrialDialogTest : public ::testing::Test {
  protected:
    // Runs once for the suite, so that nginx is started a single time. The pages are written
    // before the server is made.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const auto catalogue = dir_->Path("catalogue");
        WriteCatalogueFile(catalogue, "list.csv", "");
        // Names under .invalid are reserved never to resolve, so a link or frame that is followed
        // by mistake cannot bring in a page from outside. The ids are what the tests' scripts use
        // to find the links.
        WriteCatalogueFile(catalogue, "pages/1.html",
                           "<html><body><a id='next' href='2.html'>next</a>"
                           "<a id='away' href='http://elsewhere.invalid/shop.html'>away</a>"
                           "<a id='window' target='_blank' "
                           "href='https://elsewhere.invalid/new.html'>new</a>"
                           "<iframe src='http://elsewhere.invalid/frame.html'></iframe>"
                           "</body></html>");
        WriteCatalogueFile(catalogue, "pages/2.html", "<html><body>two</body></html>");
        server_ = new NginxServer(catalogue);
    }
    static void TearDownTestSuite() {
        // The server goes before the folder it serves from.
        delete server_;
        delete dir_;
    }
    void SetUp() override {
        // The server is started for the suite, but its state is asserted here so that each test
        // stops with nginx's own log.
        ASSERT_TRUE(server_->Started()) << server_->ErrorLog();
        // Sends what the player would sound to the file record_, which NoteOns reads.
        ASSERT_TRUE(services_.UseOutput({"record:" + record_, ""}));
        settings_.server = server_->Url();
        settings_.dataFolder = dir_->Path("data");
        settings_.archiveFolder = dir_->Path("Archive");
        std::filesystem::create_directories(settings_.dataFolder);
    }
    // The playback belongs to the fixture and not to the dialog, so a test that ends early with a
    // preview running is stopped here.
    void TearDown() override { services_.playback.Stop(); }

    // Shows the dialog without waiting for its page. A test that needs the page loaded goes
    // through OpenOnItsPage.
    std::unique_ptr<TrialDialog> Open(const SongData& song, std::vector<std::uint8_t> image) {
        page_ = server_->Url() + "/pages/1.html";
        TrialSong trial{song, std::move(image), "song.ksd", page_, page_};
        auto dialog = std::make_unique<TrialDialog>(trial, settings_, services_.findings.reporter,
                                                    services_.playback);
        dialog->show();
        return dialog;
    }

    // A song of 32 measures at 120, its store page loaded; null if it never loads.
    std::unique_ptr<TrialDialog> OpenOnItsPage() {
        const auto image = DownloadImage(120, 4, 32);
        // The song is held by the fixture because the dialog made from it is handed to the caller
        // and outlives this function.
        song_ = FromDownload(image, errors_.reporter);
        auto dialog = Open(*song_, image);
        // Both conditions are needed: the address may be the right one while the page is still
        // loading, and a script run then might not find its link.
        const bool loaded = WaitFor([&] {
            return dialog->LocationUrl().toString().toStdString() == page_ &&
                   !dialog->View().page()->isLoading();
        });
        // The move has to be written out: a conditional expression is not a plain return of a
        // local, and a unique_ptr cannot be copied.
        return loaded ? std::move(dialog) : nullptr;
    }

    static TempDir* dir_;
    static NginxServer* server_;
    std::unique_ptr<SongData> song_;
    OnlineSettings settings_;
    std::string page_;
    test::TestServices services_;
    // Members are built in the order they are declared, so services_ must stay above this
    // reference to it, and recordDir_ above the path taken from it.
    test::Findings& errors_ = services_.findings;
    TempDir recordDir_;
    std::string record_ = recordDir_.Path("record.txt").string();
};
TempDir* TrialDialogTest::dir_ = nullptr;
NginxServer* TrialDialogTest::server_ = nullptr;

TEST_F(TrialDialogTest, PreviewsAboutFortySecondsFromAFileThatIsGoneOncePlaying) {
    struct Case {
        int tempo, beats, measures, previewed;
    };
    // The first song is longer than its preview. The second is shorter: 40 seconds would be 17
    // measures, and it has 10.
    const Case cases[] = {{120, 4, 32, 20}, {80, 3, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        const auto image = DownloadImage(c.tempo, c.beats, c.measures);
        const auto song = FromDownload(image, errors_.reporter);
        auto dialog = Open(*song, image);
        EXPECT_EQ(dialog->windowTitle().toStdString(), page_);
        dialog->OnButtonPressed(static_cast<int>(TrialButton::Preview));
        EXPECT_TRUE(dialog->Playing());
        EXPECT_EQ(dialog->Buttons().Label(1), QString::fromUtf8(kTrialStopLabel));
        EXPECT_EQ(dialog->PreviewMeasures(), c.previewed);
        ASSERT_TRUE(WaitFor([&] { return NoteOns(record_) > 0; }));
        EXPECT_FALSE(std::filesystem::exists(dialog->TrialFilePath()));

        // Closing while playing is refused; after stopping it closes.
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_THAT(errors_.Lines(), ElementsAre(Describe(message::kStopFirst)));
        EXPECT_FALSE(dialog->ButtonControl(TrialButton::OpenScore).isEnabled());
        // The same button stops what it started, and its label follows: stop while playing, play
        // again afterwards.
        dialog->OnButtonPressed(static_cast<int>(TrialButton::Preview));
        EXPECT_FALSE(dialog->Playing());
        EXPECT_EQ(dialog->Buttons().Label(1), QString::fromUtf8(kTrialPlayLabel));
        dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
        errors_.Clear();
    }
}

TEST_F(TrialDialogTest, SpeaksTheLanguageOfTheTranslation) {
    const std::pair<Language, const char*> kCases[] = {{Language::Japanese, " 楽譜を開く"},
                                                       {Language::English, "Open score"}};
    for (const auto& [language, openScore] : kCases) {
        const char* code = LanguageCode(language);
        SCOPED_TRACE(code);
        // Declared before the dialog, so the translation is installed when the dialog makes its
        // texts and is still there when the dialog is destroyed.
        const InstalledTranslations translations(language);
        const std::unique_ptr<TrialDialog> dialog = OpenOnItsPage();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Buttons().Label(static_cast<int>(TrialButton::OpenScore)),
                  QString::fromUtf8(openScore));
        testing::ExpectTextsInLanguage(*dialog, language, kTrialButtonTextColour,
                                       QStringLiteral("trial_dialog"));
    }
}

// Tab visits the page and the buttons as they stand; the keyboard alone
// plays the preview, stops it and goes back.
TEST_F(TrialDialogTest, TheKeyboardAlonePreviewsAndGoesBack) {
    auto dialog = OpenOnItsPage();
    ASSERT_NE(dialog, nullptr);
    QApplication::setActiveWindow(dialog.get());
    OffscreenControl& back = dialog->ButtonControl(TrialButton::Back);
    // The expected walk starts with 戻る because the focus is put there first. Focus arrives through
    // the event loop once the window is active, hence the wait.
    back.setFocus();
    ASSERT_TRUE(WaitFor([&] { return back.hasFocus(); }));
    EXPECT_EQ(testing::TabWalk(),
              (std::vector<std::string>{"戻る", "楽譜を開く", "試聴", "曲のページ"}));
    EXPECT_EQ(testing::NamelessControls(*dialog), std::vector<std::string>{});

    ASSERT_TRUE(testing::TabTo(dialog->ButtonControl(TrialButton::Preview)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog->Playing());
    // No Tab comes between the two keys: the focus has to stay on the preview button when its
    // label changes, or Return would go to another control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog->Playing());
    ASSERT_TRUE(testing::TabTo(back));
    QTest::keyClick(&back, Qt::Key_Space);
    EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); }));
}

TEST_F(TrialDialogTest, ALinkFollowedWhilePreviewingStopsThePreview) {
    auto dialog = OpenOnItsPage();
    ASSERT_TRUE(dialog);
    dialog->OnButtonPressed(static_cast<int>(TrialButton::Preview));
    ASSERT_TRUE(dialog->Playing());
    // runJavaScript returns before the script has run, so both the stop and the new page are
    // waited for.
    dialog->View().page()->runJavaScript(QStringLiteral("document.getElementById('next').click()"));
    ASSERT_TRUE(WaitFor([&] { return !dialog->Playing(); }));
    EXPECT_EQ(dialog->Buttons().Label(1), QString::fromUtf8(kTrialPlayLabel));
    ASSERT_TRUE(WaitFor([&] { return dialog->LocationUrl().path() == "/pages/2.html"; }));

    // The preview button on another page goes back to the song's page and plays.
    dialog->OnButtonPressed(static_cast<int>(TrialButton::Preview));
    EXPECT_TRUE(dialog->Playing());
    ASSERT_TRUE(WaitFor([&] { return dialog->LocationUrl().path() == "/pages/1.html"; }));
    // Checked again once the page is back: the dialog's own return to the song's page must not
    // stop the preview in the way a followed link does.
    EXPECT_TRUE(dialog->Playing());
    // Stops the preview, since a playing dialog refuses to close.
    dialog->OnButtonPressed(static_cast<int>(TrialButton::Preview));
}

// Takes the addresses the desktop's browser would be asked to open.
class DesktopBrowser : public QObject {
    Q_OBJECT

  public:
    // Qt calls the handler by its name as text, so Open must remain a slot of that name in a class
    // with Q_OBJECT; renaming it alone would still compile.
    DesktopBrowser() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
    }
    // The handlers hold for the whole process. Unsetting them gives http and https addresses back
    // to the desktop for the tests that follow.
    ~DesktopBrowser() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    // Addresses in the order they came, so front is the first link clicked and back the latest.
    QStringList opened;

  public slots:
    void Open(const QUrl& url) { opened << url.toString(); }
};

// The view stays on the song server's site: a link elsewhere, in the page or
// in a new window, opens in the desktop's browser (and stops the preview as
// leaving the page does); a frame from elsewhere does not load.
TEST_F(TrialDialogTest, LinksToOtherSitesOpenInTheDesktopsBrowser) {
    // Made before the dialog, so the handlers are in place before a link can be clicked and stay
    // until the dialog is gone.
    DesktopBrowser browser;
    auto dialog = OpenOnItsPage();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsAllowedAddress(QUrl(QStringLiteral("http://elsewhere.invalid/"))));
    EXPECT_FALSE(dialog->IsAllowedAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
    // The catalogue has no such page: the address alone is judged, not what it leads to.
    EXPECT_TRUE(dialog->IsAllowedAddress(QUrl(QString::fromStdString(server_->Url() + "/x"))));
    dialog->OnButtonPressed(static_cast<int>(TrialButton::Preview));
    ASSERT_TRUE(dialog->Playing());
    dialog->View().page()->runJavaScript(QStringLiteral("document.getElementById('away').click()"));
    ASSERT_TRUE(WaitFor([&] { return browser.opened.size() == 1; }));
    EXPECT_EQ(browser.opened.front(), QStringLiteral("http://elsewhere.invalid/shop.html"));
    EXPECT_FALSE(dialog->Playing());
    // The first link was handed to the desktop and the view stayed where it was, so the second
    // link is still there to click.
    dialog->View().page()->runJavaScript(
        QStringLiteral("document.getElementById('window').click()"));
    ASSERT_TRUE(WaitFor([&] { return browser.opened.size() == 2; }));
    EXPECT_EQ(browser.opened.back(), QStringLiteral("https://elsewhere.invalid/new.html"));
    EXPECT_EQ(dialog->LocationUrl().toString().toStdString(), page_);
}

TEST_F(TrialDialogTest, ThePreviewButtonBlinks) {
    const auto song = SongData::CreateEmpty();
    auto dialog = Open(*song, {});
    // The starting phase is not assumed. Waiting for a change and then for the return shows that
    // the blinking goes on, where a single flip would pass the first wait alone.
    const bool phase = dialog->BlinkPhase();
    ASSERT_TRUE(WaitFor([&] { return dialog->BlinkPhase() != phase; }));
    ASSERT_TRUE(WaitFor([&] { return dialog->BlinkPhase() == phase; }));
}

// A failed download: nothing to save, and the preview of no measures ends by itself.
TEST_F(TrialDialogTest, AnEmptySongOffersNoScoreAndItsPreviewEndsAtOnce) {
    const auto song = FromDownload({}, errors_.reporter);
    // Reading an empty download may report a fault of its own; it is dropped here, as this test
    // looks only at the dialog.
    errors_.Clear();
    auto dialog = Open(*song, {});
    EXPECT_FALSE(dialog->ButtonControl(TrialButton::OpenScore).isEnabled());
    dialog->OnButtonPressed(static_cast<int>(TrialButton::Preview));
    EXPECT_EQ(dialog->PreviewMeasures(), 0);
    // Nobody presses the button a second time, so the dialog itself has to notice the end and put
    // the play label back.
    ASSERT_TRUE(WaitFor([&] { return !dialog->Playing(); }));
    EXPECT_EQ(dialog->Buttons().Label(1), QString::fromUtf8(kTrialPlayLabel));
}

}  // namespace
}  // namespace kotoriba

#include "trial_dialog_test.moc"
