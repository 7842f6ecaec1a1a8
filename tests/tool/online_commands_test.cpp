// songs and fetch-song against nginx serving a small catalogue.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <iterator>
#include <string>

#include "support/midi_writer.h"
#include "support/song_servers.h"
#include "support/song_writer.h"
#include "tool/tool_run.h"

namespace kotoriba {
namespace {

using testing::NginxServer;
using testing::TempDir;
using testing::WriteCatalogueFile;

// Stderr too: the failures' messages go there.
testing::ToolRun Tool(const std::string& arguments) {
    // Keep is needed because Discard would append its own 2>/dev/null after the 2>&1; the shell
    // applies redirections left to right, so the messages would be lost.
    return testing::Tool(arguments + " 2>&1", testing::ToolStderr::Keep);
}

// Supplies both the served file and the bytes expected back, so each call has to build the same
// image.
std::string SongImage() {
    const auto image = test::SongImageWriter::Download().Trailer(4, 4, 0, 0).Image();
    return {image.begin(), image.end()};
}

class OnlineCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 春の海, a hidden ＊春 and 秋; the first song's key has a space and "&".
        WriteCatalogueFile(dir_.Path("catalogue"), "list.csv",
                           "1,\x8f\x74\x82\xcc\x8a\x43,,a b&c.ksd,http://h/pages/1.html\r\n"
                           "2,\x81\x96\x8f\x74,,h.ksd,http://h/pages/2.html\r\n"
                           "3,\x8f\x48,,aki.ksd,http://h/pages/3.html\r\n");
        // The first row's key as a percent-encoded name: the space becomes %20 and the "&" becomes
        // %26.
        WriteCatalogueFile(dir_.Path("catalogue"), "files/a%20b%26c.ksd", SongImage());
        server_ = std::make_unique<NginxServer>(dir_.Path("catalogue"));
        // A fatal failure here makes gtest skip the test body, so no command runs without its
        // server.
        ASSERT_TRUE(server_->Started()) << server_->ErrorLog();
    }

    // Declared before server_, so destroyed after it: the catalogue outlives the server that reads
    // it.
    TempDir dir_;
    std::unique_ptr<NginxServer> server_;
};

TEST_F(OnlineCommandsTest, SongsPrintsTheShownRows) {
    const testing::ToolRun all = Tool("songs --server " + server_->Url());
    ASSERT_EQ(all.status, 0) << all.out;
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(all.out)).array();
    // Output that isn't a JSON array parses to an empty one and stops here, before the rows are
    // indexed.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject()["title"].toString(), "春の海");
    EXPECT_EQ(rows[0].toObject()["key"].toString(), "a b&c.ksd");
    EXPECT_EQ(rows[0].toObject()["page"].toString(), "http://h/pages/1.html");
    // Rows count from 0 over the whole list, hidden ones included: 秋 is second in the output but
    // third in the list, hence 2.
    EXPECT_EQ(rows[1].toObject()["row"].toInt(), 2);

    // 春 also occurs in the hidden ＊春, so a single result shows that searching doesn't reveal it.
    const testing::ToolRun found = Tool("songs --search 春 --server " + server_->Url());
    ASSERT_EQ(found.status, 0) << found.out;
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(found.out)).array().size(), 1);
}

TEST_F(OnlineCommandsTest, FetchSongSavesTheImage) {
    const auto out = dir_.Path("song.ksd");
    const testing::ToolRun run =
        Tool("fetch-song 'a b&c.ksd' " + out.string() + " --server " + server_->Url());
    ASSERT_EQ(run.status, 0) << run.out;
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), SongImage());

    // Reuses the output path, so the saved image has to be compared before this run.
    const testing::ToolRun missing =
        Tool("fetch-song nothing.ksd " + out.string() + " --server " + server_->Url());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("読み込みに失敗しました。"), std::string::npos) << missing.out;
}

// A plain TEST under another suite name, since gtest doesn't allow TEST and TEST_F to share one.
TEST(OnlineCommands, NoServerFailsWithTheConnectionMessage) {
    const std::string url = "http://127.0.0.1:" + std::to_string(testing::FreePort());
    const testing::ToolRun run = Tool("songs --server " + url);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("インターネットの接続に失敗しました。"), std::string::npos) << run.out;
    // An unsupported scheme exits with 2, unlike the 1 of a connection that fails.
    EXPECT_EQ(Tool("songs --server ftp://x").status, 2);
}

}  // namespace
}  // namespace kotoriba
