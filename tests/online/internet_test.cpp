#include "online/internet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "online/song_server.h"
#include "support/findings.h"
#include "support/midi_writer.h"
#include "support/song_servers.h"

namespace kotoriba {
namespace {

using testing::HostileServer;
using testing::Misbehaviour;
using testing::NginxServer;
using testing::TempDir;
using testing::WriteCatalogueFile;

// Short limits: the hostile servers give up no sooner than these.
constexpr HttpLimits kTestLimits{1000, 4000, 64, 1};

std::string Text(const Internet& internet) {
    return {reinterpret_cast<const char*>(internet.Data().data()), internet.Size()};
}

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
        WriteCatalogueFile(dir_.Path("catalogue"), "files/a%20b%26c.ksd", "song bytes");
        server_ = std::make_unique<NginxServer>(dir_.Path("catalogue"));
        ASSERT_TRUE(server_->Started()) << server_->ErrorLog();
    }

    TempDir dir_;
    std::unique_ptr<NginxServer> server_;
};

TEST_F(InternetNginxTest, ReadsTheListAndASongWhoseKeyNeedsEncoding) {
    test::Findings errors;
    Internet internet;
    ASSERT_TRUE(internet.GetHtml(SongListUrl(server_->Url()), errors.reporter));
    EXPECT_EQ(Text(internet), "1,Title,x,a b&c.ksd,p\r\n");
    ASSERT_TRUE(internet.GetHtml(SongFileUrl(server_->Url(), "a b&c.ksd"), errors.reporter));
    EXPECT_EQ(Text(internet), "song bytes");
}

TEST_F(InternetNginxTest, TheServerRefusesKeysThatAreNotItsFileNames) {
    test::Findings errors;
    const std::string base = server_->Url() + kSongFilePath;
    for (const std::string fn : {"../list.csv", "files/a%20b%26c.ksd", "..%2Flist.csv",
                                 "%2E%2E%2Flist.csv", ".", "", "missing.ksd"}) {
        SCOPED_TRACE(fn);
        Internet internet;
        EXPECT_FALSE(internet.GetHtml(base + fn, errors.reporter));
        EXPECT_EQ(internet.Size(), 0u);
        EXPECT_EQ(internet.LastError(),
                  Describe({message::kReadFailed, Severity::Error, {base + fn}}));
    }
    // Outside the two addresses nothing of the folder is served.
    Internet internet;
    EXPECT_FALSE(internet.GetHtml(server_->Url() + "/list.csv", errors.reporter));
    EXPECT_FALSE(internet.GetHtml(server_->Url() + "/files/a%20b%26c.ksd", errors.reporter));
}

TEST(InternetTest, RefusesWhatIsNotHttp) {
    test::Findings errors;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                            "127.0.0.1:8642/music"}) {
        Internet internet;
        EXPECT_FALSE(internet.GetHtml(url, errors.reporter)) << url;
        EXPECT_EQ(internet.LastError(), Describe({message::kReadFailed, Severity::Error, {url}}));
    }
}

TEST(InternetTest, NoServerIsAFailedConnection) {
    test::Findings errors;
    Internet internet(kHtmlCapacity, kTestLimits);
    EXPECT_FALSE(internet.GetHtml("http://127.0.0.1:" + std::to_string(testing::FreePort()) + "/",
                                  errors.reporter));
    EXPECT_EQ(internet.LastError(), Describe(message::kConnectFailed));
}

TEST(InternetTest, HostileServersEndWithAMessage) {
    test::Findings errors;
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
        EXPECT_FALSE(internet.GetHtml(url, errors.reporter));
        EXPECT_EQ(internet.Size(), 0u);
        EXPECT_EQ(internet.LastError(), Describe({message::kReadFailed, Severity::Error, {url}}));
    }
}

TEST(InternetTest, AnAnswerLongerThanTheBufferIsCutWithOneMessage) {
    test::Findings errors;
    HostileServer server(Misbehaviour::Huge);
    Internet internet(kHtmlCapacity, kTestLimits);
    EXPECT_TRUE(internet.GetHtml(server.Url() + "/", errors.reporter));
    EXPECT_EQ(internet.Size(), kHtmlCapacity);
    EXPECT_EQ(internet.Data().back(), 'x');
    EXPECT_THAT(errors.Lines(), ::testing::ElementsAre(Describe(message::kBufferFull)));
}

}  // namespace
}  // namespace kotoriba
