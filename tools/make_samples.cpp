// Writes the sample songs of samples/ and samples/Archive/ (the library):
// public-domain melodies as song files
// (.ksd, with title, composer, lyricist, tempo and lyrics) and one of them as
// a MIDI file with an accompaniment channel, for the import.
//
// usage: make_samples OUTPUT_FOLDER

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "midi/midi_format0.h"
#include "song/song_data.h"
#include "support/song_writer.h"

namespace {

using kotoriba::test::SongImageWriter;

constexpr int kRest = kotoriba::slot::Rest;
constexpr int kHold = kotoriba::slot::Hold;
constexpr int kTwoPart = kotoriba::slot::TwoPart;

// Sixteenths of the note values.
constexpr int k8 = 2, k4 = 4, k4d = 6, k2 = 8, k2d = 12, k1 = 16;
constexpr int kR = kRest;

// One note of a melody: MIDI note (kRest for a rest), length in sixteenths and
// the syllable sung on it (UTF-8, empty for none).
struct Note {
    int note;
    int length;
    const char* lyric = "";
};

struct Sample {
    const char* file;
    const char* title;
    const char* composer;
    const char* lyricist;
    int tempo;
    int beatsPerMeasure;
    const char* key;
    std::vector<Note> melody;
};

// Note names of the fourth and fifth octaves.
constexpr int Fs4 = 66, Fs5 = 78;
constexpr int D4 = 62, E4 = 64, F4 = 65, G4 = 67, Gs4 = 68, A4 = 69, Bb4 = 70, B4 = 71, C5 = 72,
              D5 = 74, E5 = 76, F5 = 77, G5 = 79;

std::string Cp932(const char* utf8) {
    QStringEncoder encoder("windows-31j");
    const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// さくらさくら: traditional, lyrics of the Edo-period koto song; in D minor,
// so that its lowest note is within the shakuhachi's reach.
// One measure a line.
// clang-format off
Sample Sakura() {
    return {"sakura.ksd", "さくらさくら", "日本古謡", "日本古謡", 72, 4, "Dm", {
        {D5, k4, "さ"}, {D5, k4, "く"}, {E5, k2, "ら"},
        {D5, k4, "さ"}, {D5, k4, "く"}, {E5, k2, "ら"},
        {D5, k4, "や"}, {E5, k4, "よ"}, {F5, k4, "い"}, {E5, k4, "の"},
        {D5, k4, "そ"}, {E5, k8, "ら"}, {D5, k8}, {Bb4, k2, "は"},
        {A4, k4, "み"}, {F4, k4, "わ"}, {A4, k4, "た"}, {Bb4, k4, "す"},
        {A4, k4, "か"}, {A4, k8, "ぎ"}, {F4, k8}, {E4, k2, "り"},
        {D5, k4, "か"}, {E5, k4, "す"}, {F5, k4, "み"}, {E5, k4, "か"},
        {D5, k4, "く"}, {E5, k8, "も"}, {D5, k8}, {Bb4, k2, "か"},
        {A4, k4, "に"}, {F4, k4, "お"}, {A4, k4, "い"}, {Bb4, k4, "ぞ"},
        {A4, k4, "い"}, {A4, k8, "ず"}, {F4, k8}, {E4, k2, "る"},
        {D5, k4, "い"}, {D5, k4, "ざ"}, {E5, k2, "や"},
        {D5, k4, "い"}, {D5, k4, "ざ"}, {E5, k2, "や"},
        {A4, k4, "み"}, {Bb4, k4, "に"}, {E5, k8, "ゆ"}, {D5, k8}, {Bb4, k4, "か"},
        {A4, k1, "ん"},
    }};
    // clang-format on
}

// 荒城の月: Taki Rentarō (1879-1903), words by Doi Bansui (1871-1952).
Sample KojoNoTsuki() {
    const std::vector<Note> opening = {{E4, k4}, {E4, k4}, {A4, k4}, {B4, k4},
                                       {C5, k4}, {B4, k4}, {A4, k2}};
    std::vector<Note> melody;
    auto phrase = [&](std::vector<Note> notes, const char* const* syllables) {
        for (std::size_t i = 0; i < notes.size(); ++i) {
            notes[i].lyric = syllables[i];
            melody.push_back(notes[i]);
        }
    };
    const std::vector<Note> cadenceE = {{F4, k4}, {F4, k4}, {E4, k4}, {D4, k4}, {E4, k1}};
    const std::vector<Note> cadenceA = {{F4, k4}, {D4, k4}, {E4, k4}, {E4, k4}, {A4, k1}};
    const std::vector<Note> third = {{C5, k4}, {C5, k4},  {B4, k4}, {A4, k4},
                                     {A4, k4}, {Gs4, k4}, {A4, k2}};
    const char* const l1[] = {"は", "る", "こ", "う", "ろ", "う", "の"};
    const char* const l2[] = {"は", "な", "の", "え", "ん"};
    const char* const l3[] = {"め", "ぐ", "る", "さ", "か", "ず", "き"};
    const char* const l4[] = {"か", "げ", "さ", "し", "て"};
    const char* const l5[] = {"ち", "よ", "の", "ま", "つ", "が", "え"};
    const char* const l6[] = {"わ", "け", "い", "で", "し"};
    const char* const l7[] = {"む", "か", "し", "の", "ひ", "か", "り"};
    const char* const l8[] = {"い", "ま", "い", "ず", "こ"};
    phrase(opening, l1);
    phrase(cadenceE, l2);
    phrase(opening, l3);
    phrase(cadenceA, l4);
    phrase(third, l5);
    phrase(cadenceE, l6);
    phrase(opening, l7);
    phrase(cadenceA, l8);
    return {"kojo_no_tsuki.ksd", "荒城の月", "滝廉太郎", "土井晩翠", 63, 4, "Am", melody};
}

// 蛍の光: the Scottish air, in G; its melody only.
// One measure a line.
// clang-format off
Sample HotaruNoHikari() {
    return {"hotaru_no_hikari.ksd", "蛍の光", "スコットランド民謡", "", 84, 4, "G", {
        {kRest, k2d}, {D4, k4},
        {G4, k4d}, {G4, k8}, {G4, k4}, {B4, k4},
        {A4, k4d}, {G4, k8}, {A4, k4}, {B4, k4},
        {G4, k4d}, {G4, k8}, {B4, k4}, {D5, k4},
        {E5, k2d}, {E5, k4},
        {D5, k4d}, {B4, k8}, {B4, k4}, {G4, k4},
        {A4, k4d}, {G4, k8}, {A4, k4}, {B4, k4},
        {G4, k4d}, {E4, k8}, {E4, k4}, {D4, k4},
        {G4, k2d}, {E5, k4},
        {D5, k4d}, {B4, k8}, {B4, k4}, {G4, k4},
        {A4, k4d}, {G4, k8}, {A4, k4}, {E5, k4},
        {D5, k4d}, {B4, k8}, {B4, k4}, {D5, k4},
        {E5, k2d}, {G5, k4},
        {D5, k4d}, {B4, k8}, {B4, k4}, {G4, k4},
        {A4, k4d}, {G4, k8}, {A4, k4}, {B4, k4},
        {G4, k4d}, {E4, k8}, {E4, k4}, {D4, k4},
        {G4, k2d}, {kRest, k4},
    }};
    // clang-format on
}

// The library's other songs (samples/Archive): folk melodies and one
// symphonic theme, all long out of copyright; melodies only unless the words
// are as old. Keys keep the lowest note at D4, the shakuhachi's lowest.
// One measure a line.
// clang-format off

// ちょうちょう: the German nursery song "Hänschen klein"; Japanese words by
// Nomura Akitari (1819-1902). In G.
Sample Chocho() {
    return {"chocho.ksd", "ちょうちょう", "ドイツ民謡", "野村秋足", 100, 4, "G", {
        {D5, k4, "ちょう"}, {B4, k4, "ちょ"}, {B4, k2, "う"},
        {C5, k4, "ちょう"}, {A4, k4, "ちょ"}, {A4, k2, "う"},
        {G4, k4, "な"}, {A4, k4, "の"}, {B4, k4, "は"}, {C5, k4, "に"},
        {D5, k4, "と"}, {D5, k4, "ま"}, {D5, k2, "れ"},
        {D5, k4, "な"}, {B4, k4, "の"}, {B4, k4, "は"}, {B4, k4, "に"},
        {C5, k4, "あ"}, {A4, k4, "い"}, {A4, k4, "た"}, {A4, k4, "ら"},
        {G4, k4, "さ"}, {B4, k4, "く"}, {D5, k4, "ら"}, {D5, k4, "に"},
        {B4, k4, "と"}, {B4, k4, "ま"}, {B4, k2, "れ"},
        {A4, k4, "さ"}, {A4, k4, "く"}, {A4, k4, "ら"}, {A4, k4, "の"},
        {A4, k4, "は"}, {B4, k4, "な"}, {C5, k2, "の"},
        {B4, k4, "は"}, {B4, k4, "な"}, {B4, k4, "か"}, {B4, k4, "ら"},
        {B4, k4, "は"}, {C5, k4, "な"}, {D5, k2, "へ"},
        {D5, k4, "と"}, {B4, k4, "ま"}, {B4, k4, "れ"}, {B4, k4, "よ"},
        {C5, k4, "あ"}, {A4, k4, "そ"}, {A4, k2, "べ"},
        {G4, k4, "あ"}, {B4, k4, "そ"}, {D5, k4, "べ"}, {D5, k4, "よ"},
        {G4, k4, "と"}, {G4, k4, "ま"}, {G4, k2, "れ"},
    }};
}

// きらきら星: the French song "Ah ! vous dirai-je, maman". In D.
Sample Kirakiraboshi() {
    const std::vector<Note> a = {{D4, k4}, {D4, k4}, {A4, k4}, {A4, k4}, {B4, k4}, {B4, k4}, {A4, k2},
                                 {G4, k4}, {G4, k4}, {Fs4, k4}, {Fs4, k4}, {E4, k4}, {E4, k4}, {D4, k2}};
    const std::vector<Note> b = {{A4, k4}, {A4, k4}, {G4, k4}, {G4, k4}, {Fs4, k4}, {Fs4, k4}, {E4, k2}};
    std::vector<Note> melody = a;
    for (int i = 0; i < 2; ++i) melody.insert(melody.end(), b.begin(), b.end());
    melody.insert(melody.end(), a.begin(), a.end());
    return {"kirakiraboshi.ksd", "きらきら星", "フランス民謡", "", 96, 4, "D", melody};
}

// メリーさんのひつじ: "Mary Had a Little Lamb", the American children's song. In G.
Sample MerysanNoHitsuji() {
    return {"merysan_no_hitsuji.ksd", "メリーさんのひつじ", "アメリカ民謡", "", 104, 4, "G", {
        {B4, k4}, {A4, k4}, {G4, k4}, {A4, k4},
        {B4, k4}, {B4, k4}, {B4, k2},
        {A4, k4}, {A4, k4}, {A4, k2},
        {B4, k4}, {D5, k4}, {D5, k2},
        {B4, k4}, {A4, k4}, {G4, k4}, {A4, k4},
        {B4, k4}, {B4, k4}, {B4, k4}, {B4, k4},
        {A4, k4}, {A4, k4}, {B4, k4}, {A4, k4},
        {G4, k1},
    }};
}

// ロンドン橋: "London Bridge Is Falling Down", the English nursery rhyme. In G.
Sample LondonBashi() {
    return {"london_bashi.ksd", "ロンドン橋", "イギリス民謡", "", 108, 4, "G", {
        {D5, k4d}, {E5, k8}, {D5, k4}, {C5, k4},
        {B4, k4}, {C5, k4}, {D5, k2},
        {A4, k4}, {B4, k4}, {C5, k2},
        {B4, k4}, {C5, k4}, {D5, k2},
        {D5, k4d}, {E5, k8}, {D5, k4}, {C5, k4},
        {B4, k4}, {C5, k4}, {D5, k2},
        {A4, k2}, {D5, k2},
        {B4, k4}, {G4, k2d},
    }};
}

// かえるの合唱: the German folk song "Froschgesang". In D.
Sample KaeruNoGassho() {
    return {"kaeru_no_gassho.ksd", "かえるの合唱", "ドイツ民謡", "", 100, 4, "D", {
        {D4, k4}, {E4, k4}, {Fs4, k4}, {G4, k4},
        {Fs4, k4}, {E4, k4}, {D4, k2},
        {Fs4, k4}, {G4, k4}, {A4, k4}, {B4, k4},
        {A4, k4}, {G4, k4}, {Fs4, k2},
        {D4, k4}, {kR, k4}, {D4, k4}, {kR, k4},
        {D4, k4}, {kR, k4}, {D4, k4}, {kR, k4},
        {D4, k8}, {D4, k8}, {E4, k8}, {E4, k8}, {Fs4, k8}, {Fs4, k8}, {G4, k8}, {G4, k8},
        {Fs4, k4}, {E4, k4}, {D4, k2},
    }};
}

// 歓喜の歌: the theme of the last movement of Beethoven's Ninth Symphony. In G.
Sample KankiNoUta() {
    const std::vector<Note> line = {{B4, k4}, {B4, k4}, {C5, k4}, {D5, k4},
                                    {D5, k4}, {C5, k4}, {B4, k4}, {A4, k4},
                                    {G4, k4}, {G4, k4}, {A4, k4}, {B4, k4}};
    std::vector<Note> melody = line;
    melody.insert(melody.end(), {{B4, k4d}, {A4, k8}, {A4, k2}});
    melody.insert(melody.end(), line.begin(), line.end());
    melody.insert(melody.end(), {{A4, k4d}, {G4, k8}, {G4, k2}});
    melody.insert(melody.end(), {{A4, k4}, {A4, k4}, {B4, k4}, {G4, k4},
                                 {A4, k4}, {B4, k8}, {C5, k8}, {B4, k4}, {G4, k4},
                                 {A4, k4}, {B4, k8}, {C5, k8}, {B4, k4}, {A4, k4},
                                 {G4, k4}, {A4, k4}, {D4, k2}});
    melody.insert(melody.end(), line.begin(), line.end());
    melody.insert(melody.end(), {{A4, k4d}, {G4, k8}, {G4, k2}});
    return {"kanki_no_uta.ksd", "歓喜の歌", "ベートーヴェン", "", 100, 4, "G", melody};
}

// アメージング・グレース: the American hymn tune "New Britain". In G, 3/4, from
// a pickup measure.
Sample AmazingGrace() {
    return {"amazing_grace.ksd", "アメージング・グレース", "アメリカ民謡", "", 72, 3, "G", {
        {kR, k2}, {D4, k4},
        {G4, k2}, {B4, k8}, {G4, k8},
        {B4, k2}, {A4, k4},
        {G4, k2}, {E4, k4},
        {D4, k2}, {D4, k4},
        {G4, k2}, {B4, k8}, {G4, k8},
        {B4, k2}, {A4, k4},
        {D5, k2d + k2}, {B4, k4},
        {D5, k2}, {B4, k8}, {G4, k8},
        {B4, k2}, {A4, k4},
        {G4, k2}, {E4, k4},
        {D4, k2}, {D4, k4},
        {G4, k2}, {B4, k8}, {G4, k8},
        {B4, k2}, {A4, k4},
        {G4, k2d},
    }};
}

// グリーンスリーブス: the English ballad tune "Greensleeves". In A minor, 3/4,
// from a pickup measure.
Sample Greensleeves() {
    const std::vector<Note> verse = {
        {C5, k2}, {D5, k4},
        {E5, k4d}, {F5, k8}, {E5, k4},
        {D5, k2}, {B4, k4},
        {G4, k4d}, {A4, k8}, {B4, k4},
        {C5, k2}, {A4, k4},
        {A4, k4d}, {Gs4, k8}, {A4, k4},
        {B4, k2}, {Gs4, k4},
        {E4, k2}, {A4, k4},
        {C5, k2}, {D5, k4},
        {E5, k4d}, {F5, k8}, {E5, k4},
        {D5, k2}, {B4, k4},
        {G4, k4d}, {A4, k8}, {B4, k4},
        {C5, k4d}, {B4, k8}, {A4, k4},
        {Gs4, k4d}, {Fs4, k8}, {Gs4, k4},
        {A4, k2d}};
    const std::vector<Note> refrain = {
        {G5, k2d},
        {G5, k4d}, {Fs5, k8}, {E5, k4},
        {D5, k2}, {B4, k4},
        {G4, k4d}, {A4, k8}, {B4, k4},
        {C5, k2}, {A4, k4},
        {A4, k4d}, {Gs4, k8}, {A4, k4},
        {B4, k2}, {Gs4, k4},
        {E4, k2d},
        {G5, k2d},
        {G5, k4d}, {Fs5, k8}, {E5, k4},
        {D5, k2}, {B4, k4},
        {G4, k4d}, {A4, k8}, {B4, k4},
        {C5, k4d}, {B4, k8}, {A4, k4},
        {Gs4, k4d}, {Fs4, k8}, {Gs4, k4},
        {A4, k2d}};
    std::vector<Note> melody = {{kR, k2}, {A4, k4}};
    melody.insert(melody.end(), verse.begin(), verse.end());
    melody.insert(melody.end(), refrain.begin(), refrain.end());
    return {"greensleeves.ksd", "グリーンスリーブス", "イングランド民謡", "", 66, 3, "Am", melody};
}

// 聖者の行進: the American spiritual "When the Saints Go Marching In". In G.
Sample SeijaNoKoshin() {
    return {"seija_no_koshin.ksd", "聖者の行進", "アメリカ民謡", "", 120, 4, "G", {
        {kR, k4}, {G4, k4}, {B4, k4}, {C5, k4},
        {D5, k1},
        {kR, k4}, {G4, k4}, {B4, k4}, {C5, k4},
        {D5, k1},
        {kR, k4}, {G4, k4}, {B4, k4}, {C5, k4},
        {D5, k2}, {B4, k2},
        {G4, k2}, {B4, k2},
        {A4, k1},
        {kR, k4}, {B4, k4}, {B4, k4}, {A4, k4},
        {G4, k2d}, {G4, k4},
        {B4, k2}, {D5, k2},
        {D5, k4}, {C5, k2d},
        {kR, k4}, {B4, k4}, {C5, k4}, {D5, k4},
        {B4, k2}, {G4, k2},
        {A4, k1},
        {G4, k1},
    }};
}
// clang-format on

int SixteenthsOf(const std::vector<Note>& melody) {
    int total = 0;
    for (const Note& note : melody) total += note.length;
    return total;
}

// The song file: every sixteenth one slot of a two-part cell, a note or rest
// where it starts and holds after it, the syllable on the starting slot.
std::vector<std::uint8_t> SongFile(const Sample& sample) {
    const int perMeasure = 4 * sample.beatsPerMeasure;
    const int measures = (SixteenthsOf(sample.melody) + perMeasure - 1) / perMeasure;
    std::vector<int> sixteenths(static_cast<std::size_t>(measures * perMeasure), kHold);
    std::vector<std::string> lyrics(sixteenths.size());
    int position = 0;
    for (const Note& note : sample.melody) {
        sixteenths[position] = note.note;
        lyrics[position] = Cp932(note.lyric);
        position += note.length;
    }
    // Every measure starts with something: the rest after the end of the tune.
    for (std::size_t i = static_cast<std::size_t>(position); i < sixteenths.size(); ++i) {
        sixteenths[i] = i == static_cast<std::size_t>(position) ? kRest : kHold;
    }

    SongImageWriter writer = SongImageWriter::FullFile();
    for (std::size_t cell = 0; cell * 2 < sixteenths.size(); ++cell) {
        writer.Cell(static_cast<int>(cell), sixteenths[cell * 2], sixteenths[cell * 2 + 1],
                    kTwoPart, {lyrics[cell * 2], lyrics[cell * 2 + 1], ""});
    }
    writer.Trailer(measures, static_cast<std::int16_t>(sample.beatsPerMeasure), 0,
                   kotoriba::SongData::KeyIndexOf(sample.key));
    writer.Title(Cp932(sample.title));
    writer.Composer(Cp932(sample.composer));
    writer.Lyricist(Cp932(sample.lyricist));
    writer.Tempo(sample.tempo);
    return writer.Image();
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The melody on channel 0 (shakuhachi), legato, over a koto holding the bass
// of each half measure on channel 1, at 960 ticks per quarter.
bool WriteMidiFile(const std::filesystem::path& path, const Sample& sample,
                   const std::vector<int>& bassPerHalfMeasure) {
    constexpr int kTicksPerSixteenth = 240;
    constexpr int kMelodyProgram = 77, kKotoProgram = 107;
    struct Timed {
        int tick, channel, note, duration;
    };
    std::vector<Timed> notes;
    int position = 0;
    for (const Note& note : sample.melody) {
        if (note.note >= 0) {
            // Legato: a gap before the next note would be read back as a rest.
            notes.push_back(
                {position * kTicksPerSixteenth, 0, note.note, note.length * kTicksPerSixteenth});
        }
        position += note.length;
    }
    const int half = 2 * sample.beatsPerMeasure * kTicksPerSixteenth;
    for (std::size_t i = 0; i < bassPerHalfMeasure.size(); ++i) {
        notes.push_back({static_cast<int>(i) * half, 1, bassPerHalfMeasure[i], half * 9 / 10});
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Timed& a, const Timed& b) { return a.tick < b.tick; });

    kotoriba::PrintingSink printed;
    kotoriba::Reporter reporter(printed);
    kotoriba::MidiFormat0 sequence(kotoriba::kFileCapacity);
    kotoriba::MidiTrack& track = *sequence.Track();
    track.AddTempo(60000000 / sample.tempo, reporter);
    track.AddProgramChange(0, kMelodyProgram, reporter);
    track.AddProgramChange(1, kKotoProgram, reporter);
    int previous = 0;
    for (const Timed& note : notes) {
        track.AddNote(note.channel, note.tick - previous, note.note, note.channel == 0 ? 96 : 56,
                      note.duration);
        previous = note.tick;
    }
    track.AddEndOfTrack(0, reporter);
    return sequence.Write(path, reporter);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (const Sample& sample : {Sakura(), KojoNoTsuki(), HotaruNoHikari()}) {
        ok = WriteBytes(folder / sample.file, SongFile(sample)) && ok;
    }
    // The library's folder: the three above and the other songs.
    const std::filesystem::path archive = folder / "Archive";
    std::filesystem::create_directories(archive);
    for (const Sample& sample :
         {Sakura(), KojoNoTsuki(), HotaruNoHikari(), Chocho(), Kirakiraboshi(), MerysanNoHitsuji(),
          LondonBashi(), KaeruNoGassho(), KankiNoUta(), AmazingGrace(), Greensleeves(),
          SeijaNoKoshin()}) {
        ok = WriteBytes(archive / sample.file, SongFile(sample)) && ok;
    }
    // The bass of さくらさくら, two notes a measure: D, A and B flat.
    const std::vector<int> sakuraBass = {50, 50, 50, 50, 50, 45, 46, 46, 45, 45, 45, 45, 50, 45,
                                         46, 46, 45, 45, 45, 45, 50, 50, 50, 50, 45, 46, 45, 45};
    ok = WriteMidiFile(folder / "sakura.mid", Sakura(), sakuraBass) && ok;
    if (!ok) std::fprintf(stderr, "make_samples: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
