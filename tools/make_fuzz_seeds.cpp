// Writes the seed corpora of the fuzz targets (fuzz/seeds/<target>/): song
// files of every layout and size class, downloaded song images, MIDI files
// of one to many tracks up to the size the MIDI reader accepts, a MusicXML
// score of a real song's size (plain and as .mxl) and a song list as long as
// the download takes, so that the fuzzer starts from inputs of real sizes and
// reaches the large layouts.
//
// usage: make_fuzz_seeds SEEDS_FOLDER

#include <cstdio>
#include <filesystem>
#include <string>

#include "midi/midi_track.h"
#include "online/internet.h"
#include "online/song_list.h"
#include "song/song_data.h"
#include "song/song_file.h"
#include "support/midi_writer.h"
#include "support/musicxml_writer.h"
#include "support/song_writer.h"

namespace {

namespace fs = std::filesystem;
using kotoriba::test::SongImageWriter;
using kotoriba::testing::Bytes;
using kotoriba::testing::MidiChunk;
using kotoriba::testing::MidiWriter;

constexpr int kRest = kotoriba::slot::Rest;
constexpr int kHold = kotoriba::slot::Hold;
constexpr int kTwoPart = kotoriba::slot::TwoPart;

// A short melody in 4/4 with lyrics, chords, rests and a triplet cell.
SongImageWriter& Melody(SongImageWriter& song, int measures) {
    song.Trailer(measures, 4, 0, 2);
    constexpr int kScale[] = {62, 64, 66, 67, 69, 71, 73, 74};
    // A 4/4 measure takes eight cells of two sixteenths each. The kMaxCells bound stops the melody
    // at the last cell when a caller asks for more measures than the layout holds.
    for (int cell = 0; cell < measures * 8 && cell < kotoriba::kMaxCells; ++cell) {
        // The note moves one scale step every two cells, so the scale repeats every 16 cells, or
        // two measures.
        const int note = kScale[(cell / 2) % 8];
        // This test comes first and wins where the conditions overlap: cell 31 also satisfies 31 %
        // 24 == 7 but becomes a rest. Triplets therefore land on cells 7, 55, 103 and so on. Cell
        // 7 holds 67, 69 and 71, with a real note in the third slot instead of kTwoPart.
        if (cell % 16 == 15) {
            song.Cell(cell, kRest, kHold, kTwoPart);
        } else if (cell % 2 == 0) {
            song.Cell(cell, note, kHold, kTwoPart, {"\x82\xa0", "la"});
        } else if (cell % 24 == 7) {
            song.Cell(cell, note, note + 2, note + 4);
        } else {
            song.Cell(cell, kHold, kHold, kTwoPart);
        }
    }
    // Two chords a measure. Beat 0 of every eight gets D with Bm as its second chord; beats 2, 4
    // and 6 get A7 and an empty second one.
    for (int beat = 0; beat < measures * 4 && beat < kotoriba::kMaxBeats; beat += 2) {
        song.Chord(beat, beat % 8 == 0 ? "D" : "A7", beat % 8 == 0 ? "Bm" : "");
    }
    return song;
}

SongImageWriter& Information(SongImageWriter& song) {
    return song.Title("\x8d\x72\x8f\xe9\x82\xcc\x8c\x8e")
        .Composer("Rentaro Taki")
        .Lyricist("Bansui Doi")
        .Tempo(92);
}

// Replaces an existing file. The file is closed before ok is consulted, so a short write still
// releases the handle, and a failure while flushing on close counts as a failed write.
bool Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Notes on one channel until the chunk body holds about bodyBytes bytes.
void FillTrack(MidiChunk& track, int channel, std::size_t bodyBytes, int firstNote) {
    track.TrackName(0, "part " + std::to_string(channel));
    track.Program(0, channel, (channel * 7) % 128);
    // One pass adds at most 14 bytes (note on, note off and lyric), so the margin of 16 keeps the
    // notes within bodyBytes. Events put in the track beforehand count too. Adding to the size
    // rather than subtracting from bodyBytes avoids unsigned wraparound for tiny targets, which
    // simply get no notes.
    for (int i = 0; track.Body().size() + 16 < bodyBytes; ++i) {
        // Steps of 5 modulo 19 visit all 19 pitches before repeating. The highest start used here
        // is 93, for the last of sixteen tracks, which gives 111 at most and stays within MIDI's
        // 127.
        const int note = firstNote + (i * 5) % 19;
        // Every third note waits 48 ticks, leaving a rest before it; the others start as the
        // previous one ends.
        track.NoteOn(i % 3 == 0 ? 48 : 0, channel, note, 90);
        track.NoteOff(48, channel, note);
        if (channel == 0 && i % 4 == 0) track.Lyric(0, "ra");
    }
    track.EndOfTrack();
}

Bytes Format0(std::size_t bodyBytes) {
    MidiWriter file(0, 480);
    MidiChunk& track = file.AddTrack();
    track.Tempo(0, 500000).TimeSignature(0, 4, 2).KeySignature(0, 2, 0);
    FillTrack(track, 0, bodyBytes, 60);
    return file.Image();
}

// A conductor track, then tracks channels with bodyBytes bytes each.
Bytes Format1(int tracks, std::size_t bodyBytes, int resolution = 96) {
    MidiWriter file(1, resolution);
    file.AddTrack().Tempo(0, 600000).TimeSignature(0, 3, 2).KeySignature(0, -1, 1).EndOfTrack();
    for (int t = 0; t < tracks; ++t) {
        MidiChunk& track = file.AddTrack();
        if (t == 0) track.GmSystemOn(0).MasterVolume(0, 100);
        // Index 9 is the General MIDI percussion channel, so the tenth track moves to channel 10.
        // With sixteen tracks, the eleventh uses channel 10 as well.
        FillTrack(track, t == 9 ? 10 : t, bodyBytes, 48 + 3 * t);
    }
    return file.Image();
}

// The karaoke layout: one track, then XF information and lyric chunks.
Bytes Karaoke() {
    MidiWriter file(0, 480);
    file.ClaimTracks(1);  // the XF chunks are no tracks
    MidiChunk& track = file.AddTrack();
    track.Tempo(0, 500000);
    FillTrack(track, 0, 6000, 62);
    file.AddTrack("XFIH").Meta(0, 1, "XFhd:1999:ja:Song:Artist").EndOfTrack();
    MidiChunk& lyrics = file.AddTrack("XFKM");
    lyrics.Meta(0, 7, "<\x83\x43\x83\x93\x83\x67\x83\x8d").Lyric(480, "ka").Lyric(480, "ze/");
    lyrics.EndOfTrack();
    return file.Image();
}

// A two-part score (melody with lyrics over a bass line) of measures 4/4
// measures, with key and metre changes: the size of a real song's MusicXML.
std::string LongScore(int measures) {
    using kotoriba::testing::XmlAttributes;
    using kotoriba::testing::XmlLyric;
    using kotoriba::testing::XmlMeasure;
    using kotoriba::testing::XmlNote;
    using kotoriba::testing::XmlRest;
    constexpr const char* kMelody[] = {"D5", "E5", "F#5", "G5", "A5", "B5", "C#6", "D6"};
    constexpr const char* kBass[] = {"D3", "A2", "B2", "F#2"};
    std::string melody, bass;
    for (int m = 0; m < measures; ++m) {
        std::string notes = m == 0 ? XmlAttributes(4, 4, 4, 2) : "";
        if (m == measures / 2) notes += XmlAttributes(4, 3, 4, -1, "minor");
        const int beats = m >= measures / 2 ? 3 : 4;
        for (int beat = 0; beat < beats; ++beat) {
            if ((m + beat) % 7 == 6) {
                notes += XmlRest(4);
            } else {
                notes += XmlNote(kMelody[(m + beat) % 8], 2, XmlLyric("la", "begin"));
                notes += XmlNote(kMelody[(m + beat + 2) % 8], 2, XmlLyric("ra", "end"));
            }
        }
        melody += XmlMeasure(notes, "number=\"" + std::to_string(m + 1) + "\"");
        std::string line = m == 0 ? XmlAttributes(4, 4, 4, 2) : "";
        if (m == measures / 2) line += XmlAttributes(4, 3, 4, -1, "minor");
        line += XmlNote(kBass[m % 4], 4 * beats);
        bass += XmlMeasure(line, "number=\"" + std::to_string(m + 1) + "\"");
    }
    return kotoriba::testing::XmlScore({{"Shakuhachi", melody, "Shakuhachi"}, {"Bass", bass}},
                                       "<work><work-title>Long song</work-title></work>");
}

// A song list as the server gives it, as long as the reader takes, behind the
// two bytes of the list-file target: five columns, separated by commas.
std::vector<std::uint8_t> FullSongList() {
    std::string list = {static_cast<char>(kotoriba::kSongListColumns - 1), 1};
    for (int row = 1; list.size() + 80 < kotoriba::kHtmlCapacity; ++row) {
        const std::string number = std::to_string(row);
        list += number + ",\x8f\x74\x82\xcc\x8a\x43 " + number + ",\"composer, " + number +
                "\",song-" + number + ".ksd,/pages/" + number + ".html\r\n";
    }
    return {list.begin(), list.end()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds SEEDS_FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path songs = root / "fuzz_song_loader";
    const fs::path downloads = root / "fuzz_download";
    const fs::path midi = root / "fuzz_midi_reader";
    const fs::path import = root / "fuzz_import";
    const fs::path musicxml = root / "fuzz_musicxml";
    const fs::path lists = root / "fuzz_list_file";
    const fs::path written = root / "fuzz_song_writer";
    for (const fs::path& folder : {songs, downloads, midi, import, musicxml, lists, written})
        fs::create_directories(folder);

    bool ok = true;
    auto song = SongImageWriter::ShortCellsFile();
    ok &= Write(songs / "layout1-short-cells.ksd", Melody(song, 32).Image());
    song = SongImageWriter::ShortChordsFile();
    ok &= Write(songs / "layout2-short-chords.ksd", Melody(song, 64).Image());
    song = SongImageWriter(kotoriba::song_file::kSongTextOffset);
    ok &= Write(songs / "layout3-no-text.ksd", Information(Melody(song, 40)).Image());
    song = SongImageWriter(kotoriba::song_file::kWithSongText);
    ok &= Write(songs / "layout3-song-text.ksd",
                Information(Melody(song, 128)).SongText("verse one\r\nverse two").Image());
    song = SongImageWriter(kotoriba::song_file::kWithChordMarks);
    ok &= Write(songs / "layout3-chord-marks.ksd",
                Information(Melody(song, 200)).ChordMarks(0, 1, 2).ChordMarks(8, 3, 0).Image());
    song = SongImageWriter::FullFile();
    ok &= Write(songs / "layout3-full.ksd",
                Information(Melody(song, 256)).SongText("text").ChordMarks(4, 2, 2).Image());

    // Songs to write back: lyrics on rests (the reader's text buffers), a
    // blank before the song text, and the ornament marks after the layout.
    song = SongImageWriter::ShortCellsFile();
    ok &= Write(written / "layout1-short-cells.ksd", Melody(song, 16).Image());
    song = SongImageWriter(kotoriba::song_file::kWithOrnaments);
    Information(Melody(song, 64))
        .SongText("  verse one\r\n verse two")
        .Cell(15, kRest, kHold, kTwoPart, {"one", "two"});
    song.Bytes(kotoriba::song_file::kOrnamentsOffset, kotoriba::song_file::kOrnamentsSignature)
        .Bytes(kotoriba::song_file::kOrnamentsOffset + 8, std::string_view("\x01\x00\x03", 3));
    ok &= Write(written / "layout3-texts-and-ornaments.ksd", song.Image());

    song = SongImageWriter(kotoriba::song_file::kOldDownloadSize);
    ok &= Write(downloads / "old-download.img", Information(Melody(song, 16)).Image());
    song = SongImageWriter::Download();
    ok &= Write(downloads / "download-with-marks.img",
                Information(Melody(song, 256)).SongText("text").ChordMarks(0, 1, 1).Image());

    // The largest files stay just below the reader's capacity.
    const auto capacity = static_cast<std::size_t>(kotoriba::kFileCapacity);
    ok &= Write(midi / "format0-medium.mid", Format0(20000));
    ok &= Write(midi / "format0-near-capacity.mid", Format0(capacity - 200));
    ok &= Write(midi / "format1-four-tracks.mid", Format1(4, 3000));
    ok &= Write(midi / "format1-sixteen-tracks-near-capacity.mid",
                Format1(16, capacity / 16 - 100, 480));
    ok &= Write(import / "format1-melody-and-parts.mid", Format1(6, 12000));
    ok &= Write(import / "format1-ten-tracks-near-capacity.mid", Format1(10, capacity / 10 - 100));
    ok &= Write(import / "karaoke-lyrics.mid", Karaoke());

    const std::string score = LongScore(400);
    ok &= Write(musicxml / "two-parts-400-measures.musicxml", {score.begin(), score.end()});
    kotoriba::testing::WriteZip(
        musicxml / "two-parts-400-measures.mxl",
        {{"META-INF/container.xml", kotoriba::testing::XmlContainer("score.musicxml")},
         {"score.musicxml", score}});
    ok &= Write(lists / "song-list-at-the-download-cap.csv", FullSongList());
    if (!ok) std::fprintf(stderr, "make_fuzz_seeds: could not write every seed\n");
    return ok ? 0 : 1;
}
