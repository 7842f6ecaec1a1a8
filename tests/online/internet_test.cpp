/*
 * Runs the HTTP reader against local servers: an nginx over a temporary catalogue folder, and
 * hostile servers that misbehave in a chosen way. A request goes through GetHtml, and the outcome
 * is then read from the same Internet object as body, size, cut flag and last error. The last test
 * works one layer up, with FetchSongImage, which sorts an answer into a song or a kind of refusal.
 */
#include "online/internet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "online/song_server.h"
#include "support/midi_writer.h"
#include "support/song_servers.h"
#include "support/song_writer.h"

namespace kotoriba {
namespace {

using testing::HostileServer;
using testing::Misbehaviour;
using testing::NginxServer;
using testing::TempDir;
using testing::WriteCatalogueFile;

// Short limits: the hostile servers give up no sooner than these.
constexpr HttpLimits kTestLimits{1000, 4000, 64, 1};

// The size goes along with the pointer, so a body with zero bytes in it is compared whole instead
// of ending at the first one.
std::string Text(const Internet& internet) {
    return {reinterpret_cast<const char*>(internet.Data().data()), internet.Size()};
}

// Encoding works byte by byte with upper-case hex digits. The slash is encoded too, so "../x"
// becomes "..%2Fx" and stays one path segment, while dots pass through unchanged.
TEST(PercentEncodeTest, KeepsOnlyUnreservedBytes) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"sakura.ksd", "sakura.ksd"},
        {"a b&c.ksd", "a%20b%26c.ksd"},
        {"../x", "..%2Fx"},
        {"\x8f\x74#?=+", "%8Ft%23%3F%3D%2B"},  // 春 in CP932: its second byte is "t"
        {"A-Z_0~9", "A-Z_0~9"},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

class InternetNginxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteCatalogueFile(dir_.Path("catalogue"), "list.csv", "1,Title,x,a b&c.ksd,p\r\n");
        // On disk the song bears the encoded form of the key in the list row: "a b&c.ksd" is
        // stored as "a%20b%26c.ksd".
        WriteCatalogueFile(dir_.Path("catalogue"), "files/a%20b%26c.ksd", "song bytes");
        server_ = std::make_unique<NginxServer>(dir_.Path("catalogue"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server_->Started()) << server_->ErrorLog();
    }

    // Declared before the server because members are destroyed in reverse order: the server goes
    // first, while its folder still exists.
    TempDir dir_;
    std::unique_ptr<NginxServer> server_;
};

TEST_F(InternetNginxTest, ReadsTheListAndASongWhoseKeyNeedsEncoding) {
    Internet internet;
    ASSERT_TRUE(internet.GetHtml(SongListUrl(server_->Url())));
    EXPECT_EQ(Text(internet), "1,Title,x,a b&c.ksd,p\r\n");
    // The same object is used again, so the song must replace the list text, not follow it.
    ASSERT_TRUE(internet.GetHtml(SongFileUrl(server_->Url(), "a b&c.ksd")));
    EXPECT_EQ(Text(internet), "song bytes");
}

TEST_F(InternetNginxTest, TheServerRefusesKeysThatAreNotItsFileNames) {
    // Keys are appended raw here, bypassing SongFileUrl, so GetHtml receives each spelling exactly
    // as listed, including the stored name that worked when reached through its plain key.
    const std::string base = server_->Url() + kSongFilePath;
    for (const std::string fn : {"../list.csv", "files/a%20b%26c.ksd", "..%2Flist.csv",
                                 "%2E%2E%2Flist.csv", ".", "", "missing.ksd"}) {
        SCOPED_TRACE(fn);
        // A new reader for each key, so the empty size and the error cannot be left over from the
        // key before.
        Internet internet;
        EXPECT_FALSE(internet.GetHtml(base + fn));
        EXPECT_EQ(internet.Size(), 0u);
        EXPECT_EQ(internet.LastError(),
                  Describe({message::kReadFailed, Severity::Error, {base + fn}}));
    }
    // Outside the two addresses nothing of the folder is served.
    Internet internet;
    EXPECT_FALSE(internet.GetHtml(server_->Url() + "/list.csv"));
    EXPECT_FALSE(internet.GetHtml(server_->Url() + "/files/a%20b%26c.ksd"));
}

// A refused scheme, or an address with none, is reported as a read failure naming the address, not
// as a failed connection.
TEST(InternetTest, RefusesWhatIsNotHttp) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                            "127.0.0.1:8642/music"}) {
        Internet internet;
        EXPECT_FALSE(internet.GetHtml(url)) << url;
        EXPECT_EQ(internet.LastError(), Describe({message::kReadFailed, Severity::Error, {url}}));
    }
}

TEST(InternetTest, NoServerIsAFailedConnection) {
    Internet internet(kHtmlCapacity, kTestLimits);
    EXPECT_FALSE(internet.GetHtml("http://127.0.0.1:" + std::to_string(testing::FreePort()) + "/"));
    EXPECT_EQ(internet.LastError(), Describe(message::kConnectFailed));
}

// A partial body counts as a failure: bytes that arrived before the answer stalled or broke off
// must not remain, hence the size of zero.
TEST(InternetTest, HostileServersEndWithAMessage) {
    struct Case {
        const char* name;
        Misbehaviour misbehaviour;
    };
    const Case cases[] = {
        {"accepts and never answers", Misbehaviour::Silent},
        {"drips a byte a second", Misbehaviour::Drip},
        {"redirects to itself", Misbehaviour::RedirectLoop},
        {"breaks off a chunked body", Misbehaviour::TruncatedChunked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.misbehaviour);
        Internet internet(kHtmlCapacity, kTestLimits);
        const std::string url = server.Url() + kSongListPath;
        EXPECT_FALSE(internet.GetHtml(url));
        EXPECT_EQ(internet.Size(), 0u);
        EXPECT_EQ(internet.LastError(), Describe({message::kReadFailed, Severity::Error, {url}}));
    }
}

// The reader says nothing itself: its caller decides what a cut answer is worth.
TEST(InternetTest, AnAnswerLongerThanTheBufferIsCut) {
    for (const Misbehaviour misbehaviour : {Misbehaviour::Huge, Misbehaviour::Endless}) {
        SCOPED_TRACE(static_cast<int>(misbehaviour));
        HostileServer server(misbehaviour);
        Internet internet(kHtmlCapacity, kTestLimits);
        // A cut answer is still a success with a full buffer, so a caller that ignores Cut() would
        // take the beginning for the whole.
        EXPECT_TRUE(internet.GetHtml(server.Url() + "/"));
        EXPECT_TRUE(internet.Cut());
        EXPECT_EQ(internet.Size(), kHtmlCapacity);
        EXPECT_FALSE(internet.Failure());
        // The next request starts afresh.
        EXPECT_FALSE(internet.GetHtml("http://127.0.0.1:" + std::to_string(testing::FreePort())));
        // The failed request has to clear the flag set by the cut answer, or the old state would
        // be taken for the new one.
        EXPECT_FALSE(internet.Cut());
    }
}

// A song image is kept only when it is one, whole: each other answer has its
// own words, and nothing of it is kept.
TEST_F(InternetNginxTest, ASongDownloadIsCheckedBeforeItIsKept) {
    const auto image = test::SongImageWriter::Download().Trailer(4, 4, 0, 0).Image();
    const std::string song(image.begin(), image.end());
    struct Case {
        const char* name;
        std::string body;
        SongDownload outcome;
        std::string message;  // the start of the problem's line
    };
    // The oversized body is the song padded to kHtmlCapacity + 1 bytes, one more than the reader
    // keeps. The subtraction is unsigned, so it relies on the song being no longer than that. The
    // old image is the same song cut to its first 90000 bytes.
    const Case cases[] = {
        {"a song", song, SongDownload::Song, ""},
        {"an empty body", "", SongDownload::Nothing, Describe(message::kEmptyDownload)},
        {"a web page", "<!DOCTYPE html>\n<html><body>Not found</body></html>",
         SongDownload::WebPage, Describe(message::kWebPageDownload)},
        {"a body one byte over the cap", song + std::string(kHtmlCapacity + 1 - song.size(), 'x'),
         SongDownload::TooLarge, Describe(message::kTooLargeDownload)},
        {"an old image", song.substr(0, 90000), SongDownload::NotASong, "SGDT00000004 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCatalogueFile(dir_.Path("catalogue"), "files/x.ksd", c.body);
        const FetchedSong fetched = FetchSongImage(server_->Url(), "x.ksd", kTestLimits);
        EXPECT_EQ(fetched.outcome, c.outcome);
        const std::string said = fetched.problem ? Describe(*fetched.problem) : "";
        // Only the beginning is compared, which pins the old image's line to its leading code and
        // leaves the rest of the wording free.
        EXPECT_TRUE(said.starts_with(c.message)) << said;
        EXPECT_EQ(fetched.image.size(), c.outcome == SongDownload::Song ? song.size() : 0u);
    }
    // A body of exactly the capacity is whole, and a song when it is shaped as one.
    WriteCatalogueFile(dir_.Path("catalogue"), "files/x.ksd",
                       song + std::string(kHtmlCapacity - song.size(), '\0'));
    // Together with the case one byte longer, this fixes the limit as inclusive, and shows that
    // zero bytes after the song do not spoil it.
    EXPECT_EQ(FetchSongImage(server_->Url(), "x.ksd", kTestLimits).outcome, SongDownload::Song);

    // This body has no end to measure, so the verdict has to come from the buffer filling up.
    HostileServer endless(Misbehaviour::Endless);
    const FetchedSong cut = FetchSongImage(endless.Url(), "x.ksd", kTestLimits);
    EXPECT_EQ(cut.outcome, SongDownload::TooLarge);
    EXPECT_TRUE(cut.image.empty());
}

}  // namespace
}  // namespace kotoriba
