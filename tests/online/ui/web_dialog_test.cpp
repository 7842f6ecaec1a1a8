/*
 * Drives the song list dialog, with the search and store dialogs it opens, over real HTTP. The
 * fixture writes five songs, has the catalogue tool build a site from them and serves it with
 * nginx; the failure tests use misbehaving servers or catalogues of their own. The list loads
 * while the event loop runs, so a test that needs the rows shows the dialog, waits for Loaded and
 * the row count, and only then acts. Where a step opens a modal dialog, the WhenOpen that answers
 * it is queued beforehand. Messages to the user gather in a findings list that the tests read
 * back.
 */
#include "online/ui/web_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "controls/keyboard_walk.h"
#include "language/language.h"
#include "online/ui/online_test_app.h"
#include "online/ui/trial_dialog.h"
#include "online/ui/web_search_dialog.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/song_servers.h"
#include "support/song_writer.h"
#include "support/test_services.h"
#include "support/window_texts.h"

namespace kotoriba {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::HostileServer;
using ::testing::IsEmpty;
using testing::Misbehaviour;
using testing::NginxServer;
using testing::TempDir;
using testing::WaitFor;
using testing::WhenOpen;
using testing::WriteCatalogueFile;

// Short limits, so that a server that stalls ends the wait soon.
constexpr HttpLimits kTestLimits{1000, 4000, 64, 1};

// Binary mode keeps the bytes as they are, which matters because PNG files are read through this
// too.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the texts out in row order, so that a whole list can be compared at once.
QStringList Titles(QListWidget& list) {
    QStringList titles;
    for (int i = 0; i < list.count(); ++i) titles << list.item(i)->text();
    return titles;
}

// The title is taken as CP932 bytes. The tempo, beats and single cell are the same in each song,
// so the songs differ in title and length alone.
void WriteSong(const std::filesystem::path& path, const char* title, int measures) {
    const auto image = test::SongImageWriter::FullFile()
                           .Title(title)
                           .Tempo(120)
                           .Trailer(measures, 4, 0, 0)
                           .Cell(0, 62, -2, -3)
                           .Image();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the catalogue tool reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
}

// Five songs in file-name order: 春の海 (key "a b&c.ksd"), 秋, a hidden ＊春, 早春
// and a title with a comma, quotes and backslashes.
class WebDialogTest : public ::testing::Test {
  protected:
    // The songs must all be written before the tool runs, since the list and the store pages are
    // made from that folder. Page numbers follow the file-name order, so a song added in between
    // would shift the numbers and rows the tests expect.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const auto songs = dir_->Path("songs");
        std::filesystem::create_directories(songs);
        WriteSong(songs / "a b&c.ksd", "\x8f\x74\x82\xcc\x8a\x43", 12);  // 春の海
        WriteSong(songs / "aki.ksd", "\x8f\x48", 8);                     // 秋
        WriteSong(songs / "hidden.ksd", "\x81\x96\x8f\x74", 8);          // ＊春
        WriteSong(songs / "soshun.ksd", "\x91\x81\x8f\x74", 8);          // 早春
        // The list's separator, quote and escape characters in a title.
        WriteSong(songs / "zz.ksd", "A, \"B\" \\\\ C", 8);
        const int port = testing::FreePort();
        // The command goes through a shell, so the two folder paths stand in single quotes. Only
        // the tool's standard output is dropped; its errors still show in the test's log.
        const std::string command = std::string(KOTORIBA_BUILD_CATALOGUE) + " '" + songs.string() +
                                    "' '" + dir_->Path("catalogue").string() +
                                    "' --base http://127.0.0.1:" + std::to_string(port) +
                                    " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        server_ = new NginxServer(dir_->Path("catalogue"));
    }
    // Stops the server before its folder is deleted.
    static void TearDownTestSuite() {
        delete server_;
        delete dir_;
    }
    void SetUp() override { ASSERT_TRUE(server_->Started()) << server_->ErrorLog(); }

    // Takes the server's address so that a test can point the dialog at nginx, at a misbehaving
    // server or at nothing. The data folder is created here; the archive folder is only named, and
    // comes into being with the first save.
    OnlineSettings Settings(const std::string& server) const {
        OnlineSettings settings;
        settings.server = server;
        settings.limits = kTestLimits;
        settings.dataFolder = dir_->Path("data");
        settings.archiveFolder = dir_->Path("Archive");
        std::filesystem::create_directories(settings.dataFolder);
        return settings;
    }

    static TempDir* dir_;
    static NginxServer* server_;
    test::TestServices services_;
    // A reference into services_, which must stay declared above it.
    test::Findings& errors_ = services_.findings;
};
TempDir* WebDialogTest::dir_ = nullptr;
NginxServer* WebDialogTest::server_ = nullptr;

TEST_F(WebDialogTest, ShowsThePlaceholderThenTheTitlesWithoutHiddenRows) {
    WebDialog dialog(Settings(server_->Url()), services_.findings.reporter, services_.playback);
    // Before the dialog is shown the list holds one placeholder row, which is why later waits look
    // at the row count as well as at Loaded.
    EXPECT_THAT(Titles(dialog.List()), ElementsAre(QString::fromUtf8(kLoadingRow)));
    dialog.show();
    // Four rows are the five songs less the hidden one.
    ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 4; }));
    // The quotes and backslashes of the last title come out as full-width characters. As plain
    // text a pair of backslashes would be lost: the list parser reads it as a comma. The title's
    // own comma stays.
    EXPECT_THAT(Titles(dialog.List()),
                ElementsAre("春の海", "秋", "早春", QStringLiteral("A, ”B” ＼＼ C")));
    EXPECT_EQ(dialog.List().currentRow(), 0);
    // The third shown row is the list's fourth: the hidden row is skipped.
    EXPECT_EQ(dialog.ListRowOf(2), 3);
    EXPECT_THAT(errors_.Lines(), IsEmpty());
}

TEST_F(WebDialogTest, SpeaksTheLanguageOfTheTranslation) {
    const std::pair<Language, const char*> kCases[] = {{Language::Japanese, "WEBサイト"},
                                                       {Language::English, "Website"}};
    for (const auto& [language, caption] : kCases) {
        const char* code = LanguageCode(language);
        SCOPED_TRACE(code);
        // Installed before both dialogs are made and removed after they are destroyed, so each
        // language is checked on fresh windows.
        const InstalledTranslations translations(language);
        WebDialog dialog(Settings(server_->Url()), services_.findings.reporter, services_.playback);
        dialog.show();
        ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 4; }));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(caption));
        // The song list's titles are the server's own.
        QStringList titles;
        for (int row = 0; row < dialog.List().count(); ++row)
            titles << dialog.List().item(row)->text();
        testing::ExpectTextsInLanguage(dialog, language, kWebButtonTextColour,
                                       QStringLiteral("web_dialog"), titles);

        WebSearchDialog search;
        search.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&search));
        testing::ExpectTextsInLanguage(search, language, kSearchTextColour,
                                       QStringLiteral("web_search_dialog"));
    }
}

TEST_F(WebDialogTest, SearchNarrowsTheListAndTheSameButtonClearsIt) {
    WebDialog dialog(Settings(server_->Url()), services_.findings.reporter, services_.playback);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.Loaded(); }));
    // This must be queued before the button is pressed. The press does not return until the search
    // dialog has closed, so the word can only be typed by a timer that fires inside the modal
    // event loop.
    WhenOpen(testing::ModalDialog<WebSearchDialog>, [](WebSearchDialog& search) {
        search.Field().setText(QStringLiteral("春"));
        QTest::keyClick(&search.Field(), Qt::Key_Return);
    });
    dialog.OnButtonPressed(static_cast<int>(WebButton::Search));
    // The hidden ＊春 holds the word too, but a search does not bring it out.
    EXPECT_THAT(Titles(dialog.List()), ElementsAre("春の海", "早春"));
    EXPECT_EQ(dialog.Buttons().Label(static_cast<int>(WebButton::Search)),
              QString::fromUtf8(kSearchClearLabel));

    // This press clears the word without asking for one. No WhenOpen is waiting here, so a search
    // dialog opening now would be left without an answer.
    dialog.OnButtonPressed(static_cast<int>(WebButton::Search));
    EXPECT_EQ(dialog.List().count(), 4);
    EXPECT_EQ(dialog.Buttons().Label(static_cast<int>(WebButton::Search)),
              QString::fromUtf8(kSearchEnterLabel));

    // Cancelled: no word, all rows.
    WhenOpen(testing::ModalDialog<WebSearchDialog>,
             [](WebSearchDialog& search) { search.reject(); });
    dialog.RunSearch();
    // The word was already cleared above, so cancelling has to leave it empty and the list whole.
    EXPECT_TRUE(dialog.SearchWord().empty());
    EXPECT_EQ(dialog.List().count(), 4);
}

// Tab visits the list and the buttons as they stand, and the search dialog's
// field and button; the keyboard alone searches, then closes the dialog.
TEST_F(WebDialogTest, TheKeyboardAloneSearchesAndCloses) {
    WebDialog dialog(Settings(server_->Url()), services_.findings.reporter, services_.playback);
    dialog.show();
    // Only a control in the active window can hold the focus, and the Tab walk starts from the
    // focused one.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 4; }));
    dialog.List().setFocus();
    ASSERT_TRUE(WaitFor([&] { return dialog.List().hasFocus(); }));
    EXPECT_EQ(testing::TabWalk(),
              (std::vector<std::string>{"曲の一覧", "ﾍﾟｰｼﾞ表示", "検索入力", "戻る"}));
    EXPECT_EQ(testing::NamelessControls(dialog), std::vector<std::string>{});

    // Kept outside the callback because the search dialog is gone by the time the walk is
    // compared.
    std::vector<std::string> searchWalk;
    WhenOpen(testing::ModalDialog<WebSearchDialog>, [&](WebSearchDialog& search) {
        QApplication::setActiveWindow(&search);
        search.Field().setFocus();
        ASSERT_TRUE(WaitFor([&] { return search.Field().hasFocus(); }));
        search.Field().insert(QStringLiteral("春"));  // typed through the input method
        searchWalk = testing::TabWalk();
        // The walk has moved the focus around the dialog, so the button is looked for afresh
        // before the key is sent to it.
        ASSERT_TRUE(testing::TabTo(search.ButtonControlAt(0)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    ASSERT_TRUE(testing::TabTo(dialog.ButtonControl(WebButton::Search)));
    // Return opens the search dialog and comes back only when the callback above has closed it, so
    // the list is already narrowed on the next lines.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(searchWalk, (std::vector<std::string>{"検索語", "検索"}));
    EXPECT_THAT(Titles(dialog.List()), ElementsAre("春の海", "早春"));

    // The search dialog was the active window. The list dialog has to be active again before Tab
    // can move the focus in it.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    ASSERT_TRUE(testing::TabTo(dialog.ButtonControl(WebButton::Back)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_THAT(errors_.Lines(), IsEmpty());
}

TEST_F(WebDialogTest, NoSelectionBeepsAndOpensNothing) {
    WebDialog dialog(Settings(server_->Url()), services_.findings.reporter, services_.playback);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 4; }));
    // Row -1 is Qt's way of saying that no row is current; the first row is selected once the list
    // has loaded.
    dialog.List().setCurrentRow(-1);
    dialog.OnButtonPressed(static_cast<int>(WebButton::ShowPage));
    EXPECT_EQ(dialog.Beeps(), 1);
    EXPECT_FALSE(dialog.Downloading());
}

// The song with a space and an ampersand in its key is downloaded on a
// worker and opened in the store dialog with its page; "楽譜を開く" saves it
// and the list dialog closes with its path.
TEST_F(WebDialogTest, DownloadsTheChosenSongAndOpensItsStorePage) {
    WebDialog dialog(Settings(server_->Url()), services_.findings.reporter, services_.playback);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 4; }));
    int measures = -1;
    QString caption;
    // Queued first, but answered late: the store dialog opens during the wait below, when the
    // download has ended.
    WhenOpen(testing::ModalDialog<TrialDialog>, [&](TrialDialog& trial) {
        caption = trial.windowTitle();
        measures = trial.PreviewMeasures();
        trial.OnButtonPressed(static_cast<int>(TrialButton::OpenScore));
    });
    dialog.List().setCurrentRow(0);
    // Returns while the worker is still downloading, which is what lets the next two checks see
    // the buttons held.
    dialog.OpenSelected();
    // Held while the song comes: no second download, no closing.
    EXPECT_TRUE(dialog.Downloading());
    EXPECT_FALSE(dialog.ButtonControl(WebButton::Back).isEnabled());
    ASSERT_TRUE(WaitFor([&] { return dialog.ChosenSong().has_value(); }));
    EXPECT_TRUE(caption.endsWith(QStringLiteral("/pages/1.html"))) << caption.toStdString();
    // The key is the file name as it stands: the percent-encoding belongs to the address alone,
    // and no number is added because no different song has that name.
    EXPECT_EQ(*dialog.ChosenSong(), dir_->Path("Archive") / "a b&c.ksd");
    EXPECT_TRUE(std::filesystem::exists(*dialog.ChosenSong()));
    EXPECT_FALSE(dialog.isVisible());
    // The hold on the buttons is lifted even though the dialog has closed by now.
    EXPECT_TRUE(dialog.ButtonControl(WebButton::Back).isEnabled());
    EXPECT_THAT(errors_.Lines(), IsEmpty());
}

// Every store page, the hidden one too, shows its song's first page: a PNG
// beside the page, named by a relative address, its alt text the title.
TEST_F(WebDialogTest, EveryStorePageShowsThePictureOfItsFirstPage) {
    const std::filesystem::path pages = dir_->Path("catalogue") / "pages";
    // Titles as they stand in the HTML, in page order. The quotes of the fifth are escaped, and
    // the entry ends there.
    const char* const titles[] = {"春の海", "秋", "＊春", "早春", "A, &quot;B&quot;"};
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        const std::string page = ReadText(pages / (std::to_string(number) + ".html"));
        // The text stops before the closing quote of alt, so a title has to match only from its
        // beginning; for the fifth the rest, with its backslashes, is not compared.
        const std::string image =
            "<img src=\"" + std::to_string(number) + ".png\" alt=\"" + titles[number - 1];
        EXPECT_NE(page.find(image), std::string::npos) << page;
        // These are the first six of the eight bytes that open a PNG file.
        EXPECT_TRUE(ReadText(pages / (std::to_string(number) + ".png")).starts_with("\x89PNG\r\n"));
    }
}

TEST_F(WebDialogTest, AFailedListDownloadSaysSoAndTheDialogCloses) {
    // A null server stands for an address where nobody listens; the others must live as long as
    // their case, so the case owns them.
    struct Case {
        const char* name;
        std::unique_ptr<HostileServer> server;
    };
    Case cases[] = {
        {"no server", nullptr},
        {"a redirect loop", std::make_unique<HostileServer>(Misbehaviour::RedirectLoop)},
        {"a chunked answer cut short",
         std::make_unique<HostileServer>(Misbehaviour::TruncatedChunked)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.Clear();
        // With no server the port is one that was free a moment ago, so the connection is refused.
        const std::string url =
            c.server ? c.server->Url() : "http://127.0.0.1:" + std::to_string(testing::FreePort());
        WebDialog dialog(Settings(url), services_.findings.reporter, services_.playback);
        dialog.show();
        // The placeholder has to go as well: a failed list leaves no rows at all.
        ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 0; }));
        // Whatever the cause, the user reads one and the same message, and reads it once.
        EXPECT_THAT(errors_.Lines(), ElementsAre(Describe(message::kConnectFailed)));
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The dialog may close while its list is loading: the transfer is cancelled,
// the dialog goes within a second, and a cancelled list says nothing.
TEST_F(WebDialogTest, ClosingWhileTheListLoadsCancelsTheTransfer) {
    for (const Misbehaviour misbehaviour : {Misbehaviour::Silent, Misbehaviour::Drip}) {
        SCOPED_TRACE(static_cast<int>(misbehaviour));
        errors_.Clear();
        HostileServer server(misbehaviour);
        // The clock starts before the inner block and is read after it, so the time includes the
        // dialog's destructor, where a transfer still running could hold things up.
        const auto before = std::chrono::steady_clock::now();
        {
            WebDialog dialog(Settings(server.Url()), services_.findings.reporter,
                             services_.playback);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QCoreApplication::processEvents();  // the loading has begun
            dialog.reject();
            EXPECT_FALSE(dialog.isVisible());
        }
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
        EXPECT_THAT(errors_.Lines(), IsEmpty());
    }
}

// Whatever the list reader makes of the answer is shown; its faults are reported.
TEST_F(WebDialogTest, AnswersThatAreNoListAreReportedAndShowNoRows) {
    for (const Misbehaviour misbehaviour : {Misbehaviour::NotAList, Misbehaviour::Huge}) {
        SCOPED_TRACE(static_cast<int>(misbehaviour));
        errors_.Clear();
        HostileServer server(misbehaviour);
        WebDialog dialog(Settings(server.Url()), services_.findings.reporter, services_.playback);
        dialog.show();
        ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 0; }));
        EXPECT_FALSE(errors_.Lines().empty());
        // The server did answer, so a message about a failed connection would mislead the user.
        EXPECT_THAT(errors_.Lines(), ::testing::Not(Contains(Describe(message::kConnectFailed))));
        // An answer that is too long is reported as such first, ahead of what the reader finds
        // wrong in the part it got.
        if (misbehaviour == Misbehaviour::Huge) {
            EXPECT_EQ(errors_.Lines().front(), Describe(message::kBufferFull));
        }
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
    }
}

// A song download that is no song: the user reads what came back, the store
// page opens with nothing to open or save, and nothing reaches the Archive.
TEST(WebDialogDownloadTest, AnAnswerThatIsNoSongIsNamedAndNeverSaved) {
    // Builds its own small catalogue instead of using the fixture's, because the list has to name
    // files that are not songs.
    TempDir dir;
    const auto catalogue = dir.Path("catalogue");
    // The fields are number, title, an unused one, file key and store page. The pages start with a
    // slash and are taken relative to the server.
    WriteCatalogueFile(catalogue, "list.csv",
                       "1,empty,,empty.ksd,/pages/p.html\r\n"
                       "2,page,,page.ksd,/pages/p.html\r\n"
                       "3,huge,,huge.ksd,/pages/p.html\r\n");
    WriteCatalogueFile(catalogue, "pages/p.html", "<html><body>store</body></html>");
    WriteCatalogueFile(catalogue, "files/empty.ksd", "");
    WriteCatalogueFile(catalogue, "files/page.ksd", "<html><body>Please log in</body></html>");
    // A whole song image, then more than the reader takes.
    const auto image = test::SongImageWriter::Download().Trailer(4, 4, 0, 0).Image();
    std::string huge(image.begin(), image.end());
    // The size ends 4096 bytes past the reader's capacity. As a whole song stands at the front, a
    // reader that merely cut the rest off would accept it; the download has to be refused for its
    // length.
    huge.resize(kHtmlCapacity + 4096, '\0');
    WriteCatalogueFile(catalogue, "files/huge.ksd", huge);
    NginxServer server(catalogue);
    ASSERT_TRUE(server.Started()) << server.ErrorLog();

    OnlineSettings settings;
    settings.server = server.Url();
    settings.limits = kTestLimits;
    settings.dataFolder = dir.Path("data");
    settings.archiveFolder = dir.Path("Archive");
    std::filesystem::create_directories(settings.dataFolder);
    test::TestServices services;
    test::Findings& errors = services.findings;
    WebDialog dialog(settings, errors.reporter, services.playback);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 3; }));
    // In the order of the list's rows, as the loop uses the row number as the index.
    const ReportCode messages[] = {message::kEmptyDownload, message::kWebPageDownload,
                                   message::kTooLargeDownload};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        errors.Clear();
        // Both start at the value that fails the test, so a store dialog that never opens cannot
        // pass unnoticed.
        bool offered = true;
        bool opened = false;
        WhenOpen(testing::ModalDialog<TrialDialog>, [&](TrialDialog& trial) {
            opened = true;
            offered = trial.ButtonControl(TrialButton::OpenScore).isEnabled();
            // The call goes past the disabled button straight to its action, so the dialog itself
            // has to refuse to save. It stays open after that, and reject closes it.
            trial.OnButtonPressed(static_cast<int>(TrialButton::OpenScore));
            trial.reject();
        });
        dialog.List().setCurrentRow(row);
        dialog.OpenSelected();
        // Both conditions count: opened turns true while the store dialog is still up, and the
        // next row can be opened only when the download is over.
        ASSERT_TRUE(WaitFor([&] { return opened && !dialog.Downloading(); }));
        EXPECT_FALSE(offered);
        EXPECT_THAT(errors.Lines(), ElementsAre(Describe(messages[row])));
        // Without a saved song the list dialog has no path to give and stays open for the next
        // row.
        EXPECT_FALSE(dialog.ChosenSong().has_value());
    }
    // Not even the folder exists, so none of the three downloads got as far as a save.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("Archive")));
    dialog.reject();
}

// An empty list is no failed connection: the user reads that it came back empty.
TEST(WebDialogDownloadTest, AnEmptyListSaysSo) {
    TempDir dir;
    WriteCatalogueFile(dir.Path("catalogue"), "list.csv", "");
    NginxServer server(dir.Path("catalogue"));
    ASSERT_TRUE(server.Started()) << server.ErrorLog();
    test::TestServices services;
    // The data and archive folders stay unset, since no song is opened in this test.
    OnlineSettings settings;
    settings.server = server.Url();
    settings.limits = kTestLimits;
    WebDialog dialog(settings, services.findings.reporter, services.playback);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.Loaded() && dialog.List().count() == 0; }));
    // Exactly one line is expected, so the message for a failed connection must not appear beside
    // it.
    EXPECT_THAT(services.findings.Lines(), ElementsAre(Describe(message::kEmptyList)));
    dialog.reject();
}

}  // namespace
}  // namespace kotoriba
