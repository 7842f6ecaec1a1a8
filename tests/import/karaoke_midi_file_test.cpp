/*
 * Exercises the karaoke MIDI reader and the text functions that turn lyric events into song text
 * and syllables. The text tests pass strings or small built tracks straight to BuildLyricsText,
 * CollapseBlankLines and CleanSyllable. The file tests write bytes to a temporary directory, from
 * a MidiWriter or a literal table, open them through KaraokeMidiFile and inspect its tracks and
 * lyrics text. Each opened file gets a fresh recorder, so findings from one case cannot leak into
 * the next.
 */
#include "import/karaoke_midi_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/findings.h"
#include "support/import_fixtures.h"
#include "support/midi_writer.h"

namespace kotoriba {
namespace {

using testing::MidiChunk;
using testing::MidiWriter;
using testing::TempDir;
using testing::TimedChunk;
using testing::TrackBuilder;

// CP932 texts used below.
constexpr const char* kIntro = "<\x83\x43\x83\x93\x83\x67\x83\x8d";  // <イントロ
constexpr const char* kInterlude = "<\x8a\xd4\x91\x74";              // <間奏
constexpr const char* kEnding =
    "<\x83\x47\x83\x93\x83\x66\x83\x42\x83\x93\x83\x4f";  // <エンディング
constexpr const char* kLongVowel = "\x83\x5b";            // ー (its second byte is "[")
constexpr const char* kKa = "\x83\x4a";                   // カ

// Spaces the texts 48 ticks apart. The tick is advanced before use, so the first lyric lands on
// 48, the second on 96.
MidiTrack LyricsTrack(std::initializer_list<const char*> texts) {
    TrackBuilder b;
    int tick = 0;
    for (const char* text : texts) b.Lyric(tick += 48, text);
    return b.Build();
}

// A "/" ends a line with one CRLF, and a lone "<" starts a page with two, unless no text has come
// before it. "^" becomes a space and square brackets become round ones. The three marker words led
// by "<" add nothing, not even a page break.
TEST(KaraokeMidiFileTest, BuildsTheSongTextFromLyricEvents) {
    struct Case {
        const char* name;
        // An initializer_list only points at its elements. They live as long as kCases, so the
        // loop may read them by reference, but a Case copied out of this test would dangle.
        std::initializer_list<const char*> lyrics;
        std::string text;
        std::string collapsed;
    };
    // In the first case "c/" gives one CRLF and "<" two more, so three stand between "abc" and
    // "def"; collapsing leaves two, which is one blank line. In the last case the second byte of
    // kLongVowel equals "[", so a byte-by-byte replacement would turn it into "(" and corrupt the
    // character.
    const Case kCases[] = {
        {"line end, page and markers",
         {kIntro, "a", "b", "c/", "<", "d", "e", "f"},
         "abc\r\n\r\n\r\ndef",
         "abc\r\n\r\ndef"},
        {"caret and brackets", {"^ha[ppy]"}, " ha(ppy)", " ha(ppy)"},
        {"a page mark at the start is dropped", {"<", "a", kInterlude, "b", kEnding}, "ab", "ab"},
        {"double-byte characters are stepped over whole",
         {kKa, kLongVowel, "/"},
         std::string(kKa) + kLongVowel + "\r\n",
         std::string(kKa) + kLongVowel + "\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string text = BuildLyricsText(LyricsTrack(c.lyrics));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(CollapseBlankLines(text), c.collapsed);
    }
}

// Line breaks at the start vanish entirely, while later runs are cut to at most two. In the fourth
// case the five breaks after "a" and the three after "b" both become two, so the end of the text
// is not trimmed to nothing.
TEST(KaraokeMidiFileTest, CollapsesBlankLines) {
    const std::pair<const char*, const char*> kCases[] = {
        {"\r\n\r\nab", "ab"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\r\n\r\n\r\n\r\n\r\nb\r\n\r\n\r\n", "a\r\n\r\nb\r\n\r\n"},
        {"\r\n", ""},
    };
    for (const auto& [in, out] : kCases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(CollapseBlankLines(in), out);
    }
}

// Unlike the song text, a syllable loses "^", "/", "<" and brackets without any replacement. The
// rules for marker words differ too: kEnding keeps its word and loses only the "<", whereas the
// shorter word two rows below is removed even without a "<". A marker followed by text leaves that
// text, as "la" shows.
TEST(KaraokeMidiFileTest, CleansSyllables) {
    const std::pair<std::string, std::string> kCases[] = {
        {"^ha[ppy]", "happy"},
        {kInterlude, ""},
        {kEnding, std::string(kEnding + 1)},
        {std::string(kIntro) + "la", "la"},
        {"\x83\x47\x83\x93\x83\x68", ""},  // エンド
        {"ka/", "ka"},
        {"<a>", "a"},
        {std::string(kLongVowel) + "]", kLongVowel},
    };
    for (const auto& [in, out] : kCases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(CleanSyllable(in), out);
    }
}

// The kind is tested along with the type, so only meta events can match. Each comparison adds 0 or
// 1.
int CountLyrics(const MidiTrack& track) {
    int count = 0;
    for (const MidiEvent& e : track.Events()) {
        count += e.kind == EventKind::Meta && e.type == meta::kLyric;
    }
    return count;
}

int CountNotes(const MidiTrack& track) {
    int count = 0;
    for (const MidiEvent& e : track.Events()) count += e.kind == EventKind::Note;
    return count;
}

// A karaoke file: a track with two notes and an XF chord, the XF information
// chunk, and the XF lyrics chunk.
MidiWriter KaraokeWriter(int resolution = 96) {
    // Positions are multiples of the resolution, so the same music comes out at 96 or 480 ticks
    // and a rescaled file can be compared with known beats.
    MidiWriter writer(0, resolution);
    TimedChunk()
        .Note(0, 0, 60, resolution)
        .Note(0, resolution, 62, resolution)
        .XfChord(0, 0x31, 0)
        .End(4 * resolution)
        .WriteInto(writer.AddTrack());
    writer.AddTrack("XFIH").Text(0, "XFhd:1999:JP").EndOfTrack();
    TimedChunk()
        .Lyric(0, "ha")
        .Lyric(resolution, "ru/")
        .Lyric(2 * resolution, "<na")
        .End(4 * resolution)
        .WriteInto(writer.AddTrack("XFKM"));
    return writer.ClaimTracks(1);  // the XF chunks are not counted as tracks
}

TEST(KaraokeMidiFileTest, ReadsTheXfChunksAfterTheTrack) {
    test::Findings recorder;
    TempDir dir;
    const MidiWriter writer = KaraokeWriter();
    KaraokeMidiFile file(writer.WriteTo(dir.Path("karaoke.mid")), recorder.reporter);
    EXPECT_EQ(file.Resolution(), 96);
    EXPECT_EQ(CountNotes(file.MainTrack()), 2);
    EXPECT_TRUE(file.HasXfChords());
    // ASSERT stops the test here on null, before the pointer is relied on; EXPECT would carry on.
    ASSERT_NE(file.InfoTrack(), nullptr);
    // The text event takes 4 bytes before its text: delta, FF, type and length. With the 8-byte
    // chunk header, the 12 characters and the 4-byte End of Track that makes 28, so the image
    // includes the chunk header.
    EXPECT_EQ(file.InfoImage().size(), 8 + 4 + 12 + 4u);  // header, text meta, End of Track
    EXPECT_EQ(std::string(file.InfoImage().begin(), file.InfoImage().begin() + 4), "XFIH");
    ASSERT_NE(file.LyricsTrack(), nullptr);
    EXPECT_EQ(CountLyrics(*file.LyricsTrack()), 3);
    // "ru/" supplies one CRLF and the "<" of "<na" two, hence three in a row; this text is not
    // collapsed.
    EXPECT_EQ(file.BuildLyricsText(), "haru\r\n\r\n\r\nna");
    EXPECT_TRUE(recorder.Lines().empty());
}

// Lyrics are offered only when the information chunk is usable as well. A lyric inside the main
// track does not count either, as the plain file shows. The notes must survive in every case.
TEST(KaraokeMidiFileTest, FilesWithoutUsableXfChunks) {
    struct Case {
        const char* name;
        std::function<MidiWriter()> writer;
        int notes;
    };
    // The last case expects 3 notes because one from the first track and two from the second are
    // merged into the main track.
    const Case kCases[] = {
        {"a plain file",
         [] {
             MidiWriter w(0, 96);
             TimedChunk().Note(0, 0, 60, 96).Lyric(0, "la").WriteInto(w.AddTrack());
             return w;
         },
         1},
        {"lyrics without the information chunk",
         [] {
             MidiWriter w(0, 96);
             TimedChunk().Note(0, 0, 60, 96).WriteInto(w.AddTrack());
             TimedChunk().Lyric(0, "la").WriteInto(w.AddTrack("XFKM"));
             return w.ClaimTracks(1);
         },
         1},
        {"an information chunk longer than the file",
         [] {
             MidiWriter w(0, 96);
             TimedChunk().Note(0, 0, 60, 96).WriteInto(w.AddTrack());
             w.AddTrack("XFIH").Text(0, "x").EndOfTrack().ClaimLength(5000);
             return w.ClaimTracks(1);
         },
         1},
        {"a format 1 file is rebuilt as one track, without its XF chunks",
         [] {
             MidiWriter w(1, 96);
             TimedChunk().Note(0, 0, 60, 96).WriteInto(w.AddTrack());
             TimedChunk().Note(1, 0, 48, 96).Note(1, 96, 50, 96).WriteInto(w.AddTrack());
             w.AddTrack("XFIH").Text(0, "x").EndOfTrack();
             TimedChunk().Lyric(0, "la").WriteInto(w.AddTrack("XFKM"));
             return w.ClaimTracks(2);
         },
         3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::Findings recorder;
        TempDir dir;
        KaraokeMidiFile file(c.writer().WriteTo(dir.Path("file.mid")), recorder.reporter);
        EXPECT_EQ(CountNotes(file.MainTrack()), c.notes);
        EXPECT_EQ(file.LyricsTrack(), nullptr);
        EXPECT_EQ(file.BuildLyricsText(), "");
        EXPECT_FALSE(file.HasXfChords());
    }
}

TEST(KaraokeMidiFileTest, ProblemsInsideTheXfChunksAreNotShown) {
    // A zero tempo in the information chunk and a 300-byte lyric are passed over in
    // silence; the same zero tempo in the track is shown.
    MidiWriter writer(0, 96);
    MidiChunk& track = writer.AddTrack();
    track.Tempo(0, 0);
    TimedChunk().Note(0, 0, 60, 96).WriteInto(track);
    writer.AddTrack("XFIH").Tempo(0, 0).EndOfTrack();
    // The lyric is still kept as one event, which the count at the end confirms.
    writer.AddTrack("XFKM").Meta(0, meta::kLyric, std::string(300, 'a')).EndOfTrack();
    writer.ClaimTracks(1);
    test::Findings recorder;
    TempDir dir;
    KaraokeMidiFile file(writer.WriteTo(dir.Path("file.mid")), recorder.reporter);
    // Comparing the whole list proves that exactly one finding was made: a second one from the
    // XFIH tempo would make it fail.
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"MDTK0D000005 テンポに誤りがあります。"});
    ASSERT_NE(file.LyricsTrack(), nullptr);
    EXPECT_EQ(CountLyrics(*file.LyricsTrack()), 1);
}

// Going from 480 to 96 divides ticks by 5, so lyrics at 0, 480 and 960 move to 0, 96 and 192, and
// note 62 moves from 480 to 96. Lyrics and notes must shift together to stay in step.
TEST(KaraokeMidiFileTest, RescalesTheLyricsWithTheTrack) {
    test::Findings recorder;
    TempDir dir;
    const MidiWriter writer = KaraokeWriter(480);
    KaraokeMidiFile file(writer.WriteTo(dir.Path("karaoke.mid")), recorder.reporter);
    file.RescaleTo(96, recorder.reporter);
    EXPECT_EQ(file.Resolution(), 96);
    ASSERT_NE(file.LyricsTrack(), nullptr);
    std::vector<std::int64_t> ticks;
    std::int64_t t = 0;
    for (const MidiEvent& e : file.LyricsTrack()->Events()) {
        // Events store the distance from the previous event, so every delta has to be added,
        // including those of events that are not collected.
        t += e.delta;
        if (e.kind == EventKind::Meta && e.type == meta::kLyric) ticks.push_back(t);
    }
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{0, 96, 192}));
    t = 0;
    std::vector<std::int64_t> starts;  // of note 62
    for (const MidiEvent& e : file.MainTrack().Events()) {
        t += e.delta;
        if (e.kind == EventKind::Note && e.note == 62) starts.push_back(t);
    }
    EXPECT_EQ(starts, std::vector<std::int64_t>{96});
}

// A failed read still yields a main track in the Notes state with no notes in it, so callers can
// use the object without a separate check.
TEST(KaraokeMidiFileTest, FilesThatCannotBeReadGiveAnEmptyTrack) {
    TempDir dir;
    struct Case {
        const char* name;
        testing::Bytes bytes;
    };
    // The second case is 14 bytes, as long as a complete header chunk, so its length alone does
    // not rule it out. The last one has a well-formed track holding just an End of Track, leaving
    // the division as its only defect.
    const Case kCases[] = {
        {"empty", {}},
        {"not a MIDI file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', 0, 0}},
        {"a header without a track", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
        {"a zero division", {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1,    0,
                             0,   'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::Findings recorder;
        KaraokeMidiFile file(testing::WriteBytes(dir.Path("bad.mid"), c.bytes), recorder.reporter);
        // Rescaling has to cope with a file that gave no usable resolution, including a division
        // of zero.
        file.RescaleTo(96, recorder.reporter);
        EXPECT_EQ(file.MainTrack().State(), TrackState::Notes);
        EXPECT_EQ(CountNotes(file.MainTrack()), 0);
        // One finding at most is allowed, whether it comes from opening or from rescaling; none is
        // accepted too.
        EXPECT_LE(recorder.Lines().size(), 1u);
    }
}

}  // namespace
}  // namespace kotoriba
