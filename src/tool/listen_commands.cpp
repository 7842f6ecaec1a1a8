// listen: a recorded take (WAV, FLAC, ...) judged against a song: for each
// note of the score the pitch heard, how far in cents from the note that
// should sound at the key shift, when it started against when the score
// has it start, or that it was not heard; then the take's summary.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

#include "practice/audio_clip.h"
#include "practice/listen_notes.h"
#include "practice/take_judge.h"
#include "practice/take_summary.h"
#include "song/song_data.h"
#include "tool/command_arguments.h"
#include "tool/commands.h"
#include "tool/song_commands.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

// Compares a recorded take with a song and prints one JSON object holding the judged notes, their
// summary and the settings used. RunListen drives it: ParseOptions reads the arguments, the song
// and then the recording are loaded, the song becomes a list of expected notes, and ListenToTake
// judges the clip against that list. NoteJson and SummaryJson turn the result into JSON, with
// Tenth writing an absent measurement as null. Bad arguments end with exit code 2 and files that
// cannot be used with 1, both before any JSON is printed.
constexpr const char* kUsage =
    "usage: kotoriba-tool listen SONG TAKE [--tempo T] [--key K] [--notation N] "
    "[--tolerance CENTS]\n";
constexpr int kStartNotation = 1;  // 尺八(都山流), as the program starts
constexpr int kKeyMin = -12, kKeyMax = 12;
// Used only when the song's own tempo is below 1 and no --tempo is given.
constexpr int kFallbackTempo = 120;
constexpr int kMinTolerance = 1, kMaxTolerance = 100;

struct ListenOptions {
    // Both paths point into argv and are not owned. Null also means "not given yet", which is how
    // ParseOptions tells the first bare word from the second.
    const char* song = nullptr;
    const char* take = nullptr;
    std::optional<int> tempo;  // none: the song's own
    int key = 0;
    Notation notation = static_cast<Notation>(kStartNotation);
    int tolerance = static_cast<int>(kDefaultInTuneCents);
};

// A whole number in low..high for option, or nothing after a message.
std::optional<int> WholeIn(std::string_view option, const char* text, int low, int high) {
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value || *value < low || *value > high) {
        // The option is a string_view, so its length is passed along. The two-argument arg() fills
        // both places in one pass, so a "%1" typed as the value is printed as it stands.
        PrintError(ToolText("kotoriba-tool", "%1 の値が正しくありません: %2")
                       .arg(QString::fromUtf8(option.data(), static_cast<qsizetype>(option.size())),
                            QString::fromLocal8Bit(text)));
        return std::nullopt;
    }
    return value;
}

// Here argv[0] is already the first argument, not the command's name. Options and paths may be
// mixed in any order, and a repeated option keeps its last value. Each return without options
// comes after a message or the usage text, so the caller prints nothing more.
std::optional<ListenOptions> ParseOptions(int argc, char** argv) {
    ListenOptions options;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that is the last word has no value: it matches no option branch, is no path
        // because of its "--", and ends in the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--tempo" && hasValue) {
            options.tempo = ParseProgramOrTempo(arg, argv[++i]);
            if (!options.tempo) return std::nullopt;
        } else if (arg == "--key" && hasValue) {
            // The ++i takes the value out of the loop's way. In "--key -3" the "-3" would
            // otherwise be tested as a path, since only a leading "--" marks an option.
            const std::optional<int> key = WholeIn(arg, argv[++i], kKeyMin, kKeyMax);
            if (!key) return std::nullopt;
            options.key = *key;
        } else if (arg == "--notation" && hasValue) {
            // The range is checked before the number is cast to Notation, so an index past the
            // last notation never becomes an enum value.
            const std::optional<int> index = WholeIn(arg, argv[++i], 0, kNotationCount - 1);
            if (!index) return std::nullopt;
            options.notation = static_cast<Notation>(*index);
        } else if (arg == "--tolerance" && hasValue) {
            const std::optional<int> cents = WholeIn(arg, argv[++i], kMinTolerance, kMaxTolerance);
            if (!cents) return std::nullopt;
            options.tolerance = *cents;
        } else if (!arg.starts_with("--") && !options.song) {
            // The first bare word is the song and the second the take; a third finds both set and
            // gives the usage text. A file whose name begins with "--" needs a prefix such as
            // "./".
            options.song = argv[i];
        } else if (!arg.starts_with("--") && !options.take) {
            options.take = argv[i];
        } else {
            PrintUsage(kUsage);
            return std::nullopt;
        }
    }
    // The loop refuses words that are too many, but a missing path shows only once all of them are
    // read.
    if (!options.song || !options.take) {
        PrintUsage(kUsage);
        return std::nullopt;
    }
    return options;
}

// Milliseconds and cents to a tenth: finer than any ear or clock here.
QJsonValue Tenth(std::optional<double> value) {
    // Null keeps "not measured" apart from a true 0, which would read as exactly in tune or
    // exactly on time.
    if (!value) return QJsonValue(QJsonValue::Null);
    // Scaled by ten, rounded, scaled back: -7.46 becomes -74.6, then -75, then -7.5.
    return std::round(*value * 10) / 10;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a verdict is added. The last return serves only a value outside the listed ones.
const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::InTune:
            return "inTune";
        case Verdict::Flat:
            return "flat";
        case Verdict::Sharp:
            return "sharp";
        case Verdict::WrongNote:
            return "wrong";
        case Verdict::Missed:
            return "missed";
    }
    return "missed";
}

// Measures count from 1 here, as the score numbers them.
QJsonObject NoteJson(const JudgedNote& note) {
    QJsonObject object;
    object["index"] = note.score.index;
    object["measure"] = note.score.measure + 1;
    object["note"] = note.score.note;
    object["written"] = note.score.written;
    object["heard"] = note.heard ? QJsonValue(*note.heard) : QJsonValue(QJsonValue::Null);
    object["cents"] = Tenth(note.cents);
    object["onsetMs"] = Tenth(note.onsetMs);
    object["expectedMs"] = Tenth(note.expectedMs);
    object["verdict"] = VerdictName(note.verdict);
    return object;
}

// The counts come from the summary, the timing from the judgement's alignment. tempoRatio is the
// reciprocal of tempoScale, kept to three places: a scale of 1.25 gives 800 / 1000 = 0.8. The
// tolerance must be the one the notes were judged with; RunListen passes the same option to both.
QJsonObject SummaryJson(const TakeSummary& summary, const TakeJudgement& judgement,
                        double tolerance) {
    QJsonObject object;
    object["notes"] = summary.notes;
    object["heard"] = summary.heard;
    object["inTune"] = summary.inTune;
    object["flat"] = summary.flat;
    object["sharp"] = summary.sharp;
    object["wrong"] = summary.wrong;
    object["missed"] = summary.missed;
    object["tolerance"] = tolerance;
    // Worked out from the judged notes themselves, not from the counts above.
    object["cleanPass"] = IsCleanPass(judgement.notes, tolerance);
    object["startMs"] = Tenth(judgement.alignment.songStartMs);
    // The player's tempo against the score's: above 1 faster.
    object["tempoRatio"] = std::round(1000 / judgement.alignment.tempoScale) / 1000;
    QJsonArray measures;
    for (const MeasureSummary& measure : summary.measures) {
        QJsonObject line;
        line["measure"] = measure.measure + 1;
        line["notes"] = measure.notes;
        line["inTune"] = measure.inTune;
        line["worstCents"] = Tenth(measure.worstCents);
        measures.append(line);
    }
    object["measures"] = measures;
    // A shorter form than NoteJson for the two extreme lists, in the order the summary gives them.
    // The index leads back to the full entry in "notes".
    auto list = [](const std::vector<JudgedNote>& notes) {
        QJsonArray array;
        for (const JudgedNote& note : notes) {
            QJsonObject line;
            line["index"] = note.score.index;
            line["measure"] = note.score.measure + 1;
            line["note"] = note.score.note;
            line["cents"] = Tenth(note.cents);
            array.append(line);
        }
        return array;
    };
    object["flattest"] = list(summary.flattest);
    object["sharpest"] = list(summary.sharpest);
    return object;
}

}  // namespace

int RunListen(int argc, char** argv) {
    const std::optional<ListenOptions> options = ParseOptions(argc, argv);
    if (!options) return 2;
    // Both paths are tried before either file is loaded, so a mistyped take is reported without
    // reading the song first.
    for (const char* path : {options->song, options->take}) {
        if (!CanOpen(path)) {
            PrintError(
                ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(path)));
            return 1;
        }
    }
    ReportCollector reports;
    const std::unique_ptr<SongData> song = OpenSongFile(options->song, reports);
    if (!song) {
        PrintError(ToolText("kotoriba-tool", "%1 を開けません")
                       .arg(QString::fromLocal8Bit(options->song)));
        return 1;
    }
    const AudioReadResult read = ReadAudioClip(options->take);
    if (!read.clip) {
        // libsndfile's own words say why.
        PrintError(
            ToolText("kotoriba-tool", "%1 は録音として読めません: %2")
                .arg(QString::fromLocal8Bit(options->take), QString::fromStdString(read.error)));
        return 1;
    }
    // An explicit --tempo wins over both the song's tempo and the fallback: a song at 90 with
    // --tempo 60 is judged at 60, and a song at 0 without the option at 120.
    const int songTempo = song->info.tempo >= 1 ? song->info.tempo : kFallbackTempo;
    const int tempo = options->tempo.value_or(songTempo);
    // Tempo and key enter only here. ListenToTake gets neither, so the expected notes must already
    // carry both.
    const std::vector<ListenNote> notes = ListenNotesOf(*song, tempo, options->key);
    JudgeSettings settings;
    settings.inTuneCents = options->tolerance;
    const TakeJudgement judgement = ListenToTake(*read.clip, notes, settings);

    QJsonArray noteArray;
    for (const JudgedNote& note : judgement.notes) noteArray.append(NoteJson(note));
    QJsonObject object;
    object["notes"] = noteArray;
    // The notation affects the summary alone; the verdicts are settled before it is used.
    object["summary"] = SummaryJson(SummariseTake(judgement.notes, options->notation), judgement,
                                    options->tolerance);
    QJsonObject take;
    take["seconds"] = Tenth(read.clip->Seconds());
    take["sampleRate"] = read.clip->sampleRate;
    object["take"] = take;
    // The tempo actually used, so the caller can see when the song's own or the fallback was
    // taken.
    object["tempo"] = tempo;
    object["key"] = options->key;
    object["notation"] = static_cast<int>(options->notation);
    object["reports"] = reports.Lines();
    PrintJson(object);
    // Success means the take could be judged, however many notes were wrong or missed.
    return 0;
}

std::span<const Runner> ListeningRunners() {
    // Static because the returned span only points at the array, which must outlive the call.
    static const Runner kRunners[] = {{"listen", RunListen}};
    return kRunners;
}

}  // namespace kotoriba::tool
