// Reading and importing a MusicXML score of about 1 MB, written as notation
// programs write theirs (indented, every note with its type, stem, beam and
// placement): four parts over 64 measures of 4/4 in eighth notes, the flute
// with a syllable on every note, the piano in three-note chords. From the file
// to the song's cells, as a plain file and as an .mxl container. Target:
// under 50 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "import/musicxml_import.h"
#include "import/musicxml_reader.h"
#include "quiet_reporter.h"
#include "song/song_data.h"

namespace {

using namespace kotoriba;

// With 8 eighths in 4 parts this makes 64 * 8 * 4 = 2048 plain notes, and the third part's two
// extra chord tones add 2 * 512, so the score holds 3072 note elements.
constexpr int kMeasures = 64;
constexpr int kEighthsPerMeasure = 8;
// ScoreXml's kNames needs a name for each part, and its tests on p (0 for lyrics, 2 for chords, 3
// for the low octave) count on this order.
constexpr int kParts = 4;

// An empty lyric leaves the lyric element out. No alter is written, so each step is a natural, B
// included, whatever the key signature says.
std::string NoteXml(const char* step, int octave, bool chord, const std::string& lyric) {
    std::string xml = "      <note default-x=\"83.27\" default-y=\"-30.00\">\n";
    // A chord note starts together with the note before it, so it must follow a plain note; the
    // element has to come ahead of the pitch.
    if (chord) xml += "        <chord/>\n";
    xml += std::string("        <pitch>\n          <step>") + step + "</step>\n          <octave>" +
           std::to_string(octave) +
           "</octave>\n          </pitch>\n        <duration>1</duration>\n"
           "        <voice>1</voice>\n        <type>eighth</type>\n        <stem>up</stem>\n"
           "        <beam number=\"1\">continue</beam>\n";
    if (!lyric.empty()) {
        xml +=
            "        <lyric number=\"1\" default-x=\"6.58\" default-y=\"-53.35\" "
            "relative-y=\"-30.00\">\n          <syllabic>single</syllabic>\n          <text>" +
            lyric + "</text>\n          </lyric>\n";
    }
    return xml + "        </note>\n";
}

std::string ScoreXml() {
    static constexpr const char* kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
    static constexpr const char* kNames[] = {"Flute", "Violin", "Piano", "Violoncello"};
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">\n<score-partwise version=\"3.1\">\n"
        "  <work>\n    <work-title>Bench</work-title>\n    </work>\n  <part-list>\n";
    for (int p = 0; p < kParts; ++p) {
        // The ids P1 to P4 are what tie these entries to the part elements written below, so both
        // loops must form them alike.
        xml += "    <score-part id=\"P" + std::to_string(p + 1) + "\">\n      <part-name>" +
               kNames[p] + "</part-name>\n      </score-part>\n";
    }
    xml += "    </part-list>\n";
    for (int p = 0; p < kParts; ++p) {
        xml += "  <part id=\"P" + std::to_string(p + 1) + "\">\n";
        for (int m = 0; m < kMeasures; ++m) {
            xml += "    <measure number=\"" + std::to_string(m + 1) + "\" width=\"220.50\">\n";
            // Attributes stay in force until changed, so the first measure of each part is enough.
            // Two divisions a quarter make NoteXml's duration of 1 an eighth, and 8 of them fill
            // the 4/4 measure.
            if (m == 0) {
                xml +=
                    "      <attributes>\n        <divisions>2</divisions>\n        <key>\n"
                    "          <fifths>-1</fifths>\n          </key>\n        <time>\n"
                    "          <beats>4</beats>\n          <beat-type>4</beat-type>\n"
                    "          </time>\n        </attributes>\n";
            }
            for (int e = 0; e < kEighthsPerMeasure; ++e) {
                // Each measure starts three steps further on: measure 1 begins at index 3 (F), and
                // its sixth note is (3 + 5) % 7 = 1 (D).
                const char* step = kSteps[(m * 3 + e) % 7];
                const int octave = p == 3 ? 3 : 5;
                xml += NoteXml(step, octave, false, p == 0 ? "la" : "");
                // The two tones lie a third and a fifth up the step list but stay in octave 4,
                // under the plain note: m = 0, e = 0 gives C5 with E4 and G4.
                if (p == 2) {
                    xml += NoteXml(kSteps[(m * 3 + e + 2) % 7], 4, true, "");
                    xml += NoteXml(kSteps[(m * 3 + e + 4) % 7], 4, true, "");
                }
            }
            xml += "      </measure>\n";
        }
        xml += "    </part>\n";
    }
    return xml + "  </score-partwise>\n";
}

// The process id keeps benchmarks running at the same time from overwriting or removing each
// other's files.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           ("kotoriba-bench-" + std::to_string(::getpid()) + "-" + name);
}

std::filesystem::path WritePlain(const std::string& xml) {
    const std::filesystem::path path = TempFile("score.musicxml");
    // The unnamed stream is closed at the end of this statement, so the whole text is written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << xml;
    return path;
}

std::filesystem::path WriteContainer(const std::string& xml) {
    const std::filesystem::path path = TempFile("score.mxl");
    // The full-path here must equal the name under which the score is added below, as it is how a
    // reader finds the score in the archive.
    const std::string container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile "
        "full-path=\"score.xml\"/></rootfiles></container>";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The last argument of zip_source_buffer, 0, leaves the buffer with the caller. libzip reads
    // it only in zip_close, so container and xml must both live until then.
    zip_file_add(archive, "META-INF/container.xml",
                 zip_source_buffer(archive, container.data(), container.size(), 0), 0);
    zip_file_add(archive, "score.xml", zip_source_buffer(archive, xml.data(), xml.size(), 0), 0);
    zip_close(archive);
    return path;
}

// Takes over the file at path: it is removed at the end, so every call needs one freshly written.
// xmlBytes is only reported.
void RunImport(benchmark::State& state, const std::filesystem::path& path, std::size_t xmlBytes) {
    DiagnosticCollector sink;
    Reporter reporter(sink);
    // One song serves all iterations, which keeps its creation out of the timing; the score is
    // read anew from the file each time.
    auto song = SongData::CreateEmpty();
    std::size_t notes = 0;
    for (auto _ : state) {
        const std::optional<MusicXmlScore> score = LoadMusicXmlScore(path, reporter);
        if (!score) {
            state.SkipWithError("the score was refused");
            break;
        }
        ImportMusicXml(*score, DefaultMusicXmlPart(*score), *song, reporter);
        // Counts the first part's melody, whichever part DefaultMusicXmlPart chose for the import.
        notes = score->parts.front().melody.size();
        benchmark::DoNotOptimize(song->cells[0]);
    }
    state.counters["measures"] = song->measureCount;
    state.counters["melodyNotes"] = static_cast<double>(notes);
    state.counters["xmlBytes"] = static_cast<double>(xmlBytes);
    // Has to be read before the file is removed. For the container it is the packed size, to set
    // against xmlBytes.
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(path));
    // The collector outlives the loop, so this covers all iterations of the run and not a single
    // import.
    state.counters["reports"] = static_cast<double>(sink.Found().size());
    std::filesystem::remove(path);
}

void BM_ImportMusicXmlFile(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count;
    // building and writing the score happen before the timed loop each time.
    const std::string xml = ScoreXml();
    RunImport(state, WritePlain(xml), xml.size());
}
BENCHMARK(BM_ImportMusicXmlFile)->Unit(benchmark::kMillisecond);

void BM_ImportMxlContainer(benchmark::State& state) {
    const std::string xml = ScoreXml();
    RunImport(state, WriteContainer(xml), xml.size());
}
BENCHMARK(BM_ImportMxlContainer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
