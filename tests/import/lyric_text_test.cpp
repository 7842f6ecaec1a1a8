#include "import/lyric_text.h"

#include <gtest/gtest.h>

#include <string>

#include "import/import_pipeline.h"
#include "song/song_data.h"
#include "support/findings.h"
#include "support/import_fixtures.h"
#include "support/midi_writer.h"

namespace kotoriba {
namespace {

// "さくら" in both encodings.
constexpr std::string_view kSakuraUtf8 = "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89";
constexpr std::string_view kSakuraCp932 = "\x82\xB3\x82\xAD\x82\xE7";

TEST(LyricTextTest, TellsTheEncodings) {
    struct Case {
        std::string_view text;
        bool utf8;
        bool cp932;
        bool readAsUtf8;
    };
    const Case cases[] = {
        {"sakura", true, true, false},
        {kSakuraUtf8, true, false, true},
        {"\xE3\x81\x95la", true, true, true},  // pairs up as CP932 too
        {kSakuraCp932, false, true, false},
        {"\xD7\xB0", true, true, false},         // "ﾗｰ": stays CP932
        {"\xE3\x81", false, true, false},        // a UTF-8 character cut short
        {"\xC0\xAF", false, true, false},        // an overlong "/"
        {"\xED\xA0\x80", false, false, false},   // a surrogate
        {"\x82", false, false, false},           // a lead byte alone
        {"\xF0\x9F\x8E\xB5", true, true, true},  // a note emoji
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(IsValidUtf8(c.text), c.utf8);
        EXPECT_EQ(IsValidCp932(c.text), c.cp932);
        EXPECT_EQ(LooksLikeUtf8(c.text), c.readAsUtf8);
    }
    EXPECT_EQ(Utf8ToCp932(kSakuraUtf8), kSakuraCp932);
    EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x8E\xB5"
                          "b"),
              "a?b");
}

class LyricImportTest : public ::testing::Test {
  protected:
    std::unique_ptr<SongData> Import(const testing::MidiWriter& writer) {
        auto song = SongData::CreateEmpty();
        ImportMidiFile(writer.WriteTo(dir_.Path("song.mid")), *song, test::Discarded());
        return song;
    }
    testing::TempDir dir_;
};

// Lyrics in UTF-8 and in CP932 give the same syllables; ASCII is left alone.
TEST_F(LyricImportTest, Utf8AndCp932LyricsGiveTheSameSyllables) {
    for (const std::string_view sakura : {kSakuraUtf8, kSakuraCp932}) {
        testing::MidiWriter writer(0, 96);
        testing::TimedChunk()
            .Note(0, 0, 72, 96)
            .Lyric(0, sakura)
            .Note(0, 96, 74, 96)
            .Lyric(96, "la")
            .End(384)
            .WriteInto(writer.AddTrack());
        const auto song = Import(writer);
        EXPECT_EQ(song->LyricAt(0, 0, 0), kSakuraCp932);
        EXPECT_EQ(song->LyricAt(0, 2, 0), "la");
    }
}

// A .kar file: "@" header lines are no syllables, "/" and "\" break lines and
// vanish from the syllables; the first "@T" line is the title, not the track
// name nor the second "@T" (the singer).
TEST_F(LyricImportTest, KarTextEventsBecomeSyllablesAndTheTitleLineTheTitle) {
    testing::MidiWriter writer(1, 96);
    writer.AddTrack().TrackName(0, "Soft Karaoke").Tempo(0, 500000).EndOfTrack();
    writer.AddTrack()
        .Text(0, "@KMIDI KARAOKE FILE")
        .Text(0, "@TTwinkle")
        .Text(0, "@TTraditional")
        .Text(0, "\\Twin")
        .Text(96, "kle")
        .Text(96, "/lit")
        .EndOfTrack(96);
    writer.AddTrack()
        .NoteOn(0, 0, 72, 100)
        .NoteOff(96, 0, 72)
        .NoteOn(0, 0, 72, 100)
        .NoteOff(96, 0, 72)
        .NoteOn(0, 0, 79, 100)
        .NoteOff(96, 0, 79)
        .EndOfTrack();
    const auto song = Import(writer);
    EXPECT_EQ(song->LyricAt(0, 0, 0), "Twin");
    EXPECT_EQ(song->LyricAt(0, 2, 0), "kle");
    EXPECT_EQ(song->LyricAt(0, 4, 0), "lit");
    EXPECT_EQ(FieldText(song->info.title), "Twinkle");
}

// A song without song information: the XF information header names it, its
// title before the track name's, in the XF chunk or in the main track.
TEST_F(LyricImportTest, TheXfInformationNamesTheSong) {
    const std::string header = "XFhd:1999:JP:Pops:8 Beat:1:f1:Taki:Doi:-:-:-";
    const std::string language = "XFln:JP:" + std::string(kSakuraCp932) + ":-:Tsuchii:-:-:-";
    struct Case {
        const char* name;
        std::vector<std::string> chunkTexts;  // in an XF information chunk
        std::vector<std::string> trackTexts;  // in the main track
        std::string_view title, composer, lyricist;
    };
    const Case cases[] = {
        {"both headers in the chunk", {header, language}, {}, kSakuraCp932, "Taki", "Tsuchii"},
        {"no XFln: the track name", {header}, {}, "Track 1", "Taki", "Doi"},
        {"headers in the main track", {}, {language, header}, kSakuraCp932, "Taki", "Tsuchii"},
        {"fields left out", {}, {"XFln:L1:  Sakura  ", "XFhd:::"}, "Sakura", "", ""},
        {"no headers", {}, {}, "Track 1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::MidiWriter writer(0, 96);
        testing::MidiChunk& track = writer.AddTrack().TrackName(0, "Track 1");
        for (const std::string& text : c.trackTexts) track.Text(0, text);
        track.NoteOn(0, 0, 72, 100).NoteOff(384, 0, 72).EndOfTrack();
        if (!c.chunkTexts.empty()) {
            testing::MidiChunk& info = writer.AddTrack("XFIH");
            for (const std::string& text : c.chunkTexts) info.Text(0, text);
            info.EndOfTrack();
            writer.ClaimTracks(1);
        }
        const auto song = Import(writer);
        EXPECT_EQ(FieldText(song->info.title), c.title);
        EXPECT_EQ(FieldText(song->info.composer), c.composer);
        EXPECT_EQ(FieldText(song->info.lyricist), c.lyricist);
    }
}

// Plain text events without a karaoke header stay texts.
TEST(LyricTextTest, TextsWithoutAKaraokeHeaderStayTexts) {
    MidiTrack track(kFileCapacity);
    MidiEvent text(0);
    text.kind = EventKind::Meta;
    text.type = meta::kText;
    const std::uint8_t bytes[] = {'(', 'c', ')'};
    text.SetData(bytes, 3);
    text.length = 3;
    track.Append(text, test::Discarded());
    EXPECT_FALSE(KarTextsToLyrics(track));
    EXPECT_EQ(track.At(0).type, meta::kText);
}

}  // namespace
}  // namespace kotoriba
