/*
 * Checks the addresses built for a song server and the saving of a downloaded song into the
 * archive folder. A file key goes into both: it is percent-encoded in the download address, and
 * one that holds a path is turned down before it can name a file. The save tests make several
 * calls on one folder, since the name a save gets depends on what is already there.
 */
#include "online/song_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/hostile_targets.h"
#include "support/midi_writer.h"
#include "support/small_filesystem.h"

namespace kotoriba {
namespace {

using testing::TempDir;

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Image(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SongServerTest, Addresses) {
    // The base address may end in a slash or not; one slash joins it to the path either way.
    EXPECT_EQ(SongListUrl("http://h:1/"), "http://h:1/music/music_get_list.php");
    EXPECT_EQ(SongFileUrl("http://h:1", "a b&c.ksd"),
              "http://h:1/music/music_get_file.php?fn=a%20b%26c.ksd");
    struct Case {
        const char* page;
        const char* url;
    };
    const Case cases[] = {
        {"https://shop.example/p?id=1", "https://shop.example/p?id=1"},
        {"pages/3.html", "http://h:1/pages/3.html"},
        {"/pages/3.html", "http://h:1/pages/3.html"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StorePageUrl("http://h:1/", c.page), c.url) << c.page;
}

TEST(SongServerTest, PlainFileKeys) {
    for (const char* key : {"a b&c.ksd", "..x", "\x8f\x74.ksd"}) EXPECT_TRUE(IsPlainFileKey(key));
    // The length 3 keeps the null byte in the last key; without it the string would end there and
    // be the plain key "a".
    const std::vector<std::string> bad = {
        "", ".", "..", "../x", "a/b", "a\\b", std::string("a\0b", 3)};
    for (const std::string& key : bad) EXPECT_FALSE(IsPlainFileKey(key)) << key;
}

TEST(SongServerTest, SavingNeverReplacesADifferentSong) {
    TempDir dir;
    const auto archive = dir.Path("Archive");
    const auto first = SaveSongImage(archive, "a b.ksd", Image("one"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, archive / "a b.ksd");
    // The same song again: the same file.
    EXPECT_EQ(SaveSongImage(archive, "a b.ksd", Image("one")), first);
    // Another song of that key: a new name, the first file untouched.
    const auto second = SaveSongImage(archive, "a b.ksd", Image("two"));
    ASSERT_TRUE(second);
    // The number goes before the extension, so the file is still named as a song.
    EXPECT_EQ(*second, archive / "a b (2).ksd");
    EXPECT_EQ(Contents(*first), "one");
    EXPECT_EQ(Contents(*second), "two");
    // A key of another extension opens as a song file, never as MIDI.
    EXPECT_EQ(SaveSongImage(archive, "tune.mid", Image("x")), archive / "tune.mid.ksd");
    EXPECT_EQ(SaveSongImage(archive, "../escape.ksd", Image("x")), std::nullopt);
    // The parent folder is where the ".." would have led.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("escape.ksd")));
}

// A save that fails leaves no file, empty or partial, so the retry takes the
// song's own name; a FIFO under that name is passed over, never opened.
TEST(SongServerTest, AFailedSaveLeavesNothingAndTheRetryTakesTheName) {
    testing::SmallFilesystem disk;
    KOTORIBA_SKIP_WITHOUT(disk);
    const auto archive = disk.Path("Archive");
    std::filesystem::create_directories(archive);
    ASSERT_EQ(::mkfifo((archive / "fifo.ksd").c_str(), 0600), 0);
    // The folder and the FIFO are made before this, as nothing but the save should run out of
    // space.
    disk.Fill();
    FileFailure failure;
    EXPECT_EQ(SaveSongImage(archive, "song.ksd", Image(std::string(8192, 's')), &failure),
              std::nullopt);
    EXPECT_NE(failure.Describe().find(archive.string() + "/song.ksd (No space left on device)"),
              std::string::npos)
        << failure.Describe();
    EXPECT_FALSE(std::filesystem::exists(archive / "song.ksd"));
    EXPECT_TRUE(testing::TemporariesIn(archive).empty());
    std::filesystem::remove(disk.Path("filler"));
    // Getting the name without a number shows that the failed attempt left nothing in the way.
    EXPECT_EQ(SaveSongImage(archive, "song.ksd", Image("whole")), archive / "song.ksd");
    // Opening a FIFO for writing blocks until a reader comes, so a save that tried to would hang
    // the test.
    EXPECT_EQ(SaveSongImage(archive, "fifo.ksd", Image("x")), archive / "fifo (2).ksd");
    EXPECT_TRUE(std::filesystem::is_fifo(archive / "fifo.ksd"));
}

}  // namespace
}  // namespace kotoriba
