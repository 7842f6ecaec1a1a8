// play: plays a MIDI file or a song file as the main window's play button does,
// and reports what the player called back.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_pipeline.h"
#include "midi/midi_format0.h"
#include "platform/file_access.h"
#include "platform/midi_output.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "practice/accompaniment.h"
#include "practice/practice_sequence.h"
#include "song/song_data.h"
#include "song/song_file.h"
#include "song/song_render.h"
#include "tool/command_arguments.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

// The Open command's song for a file that cannot be read: 32 measures of 4/4 in C.
constexpr int kOpenMeasures = 32;
constexpr int kOpenBeats = 4;
constexpr int kOpenKey = 0;
constexpr int kRenderChannel = 0;

struct LoadedSequence {
    MidiFormat0 sequence;
    std::int32_t measureTicks;
    int tempoBpm;  // the song's, or 0 for a MIDI file
};

// The song rendered to a MIDI file and read back, as the play button plays it.
LoadedSequence RenderedSequence(SongData& song, int program, std::optional<int> tempo,
                                Reporter& reporter) {
    // A file of this playback's own, removed once read back.
    const ScratchFile rendered(std::filesystem::temp_directory_path(), "kotoriba-play", ".mid");
    if (!rendered.Ok()) {
        reporter.Error(gene::kCannotWriteFile, {rendered.Failure().Describe()});
        return {MidiFormat0(), 0, 0};
    }
    const int tempoBpm = tempo.value_or(song.info.tempo);
    RenderSong(rendered.Path(), program, kRenderChannel, tempoBpm, song, reporter);
    MidiFormat0 sequence = MidiFormat0::Read(rendered.Path(), reporter);
    const std::int32_t measureTicks = song.beatsPerMeasure * sequence.Resolution();
    return {std::move(sequence), measureTicks, tempoBpm};
}

// The sequence the play button plays: the song rendered, or the MIDI file
// itself, with its measure length. An imported MIDI file is the song the
// window shows after the import, with the accompaniment as asked.
LoadedSequence LoadSequence(const std::filesystem::path& path, int program,
                            std::optional<int> tempo, PlayImport import, Reporter& reporter) {
    if (import != PlayImport::AsFile) {
        auto song = SongData::CreateEmpty();
        const ImportResult imported = ImportMidiFile(path, *song, reporter);
        LoadedSequence loaded = RenderedSequence(*song, program, tempo, reporter);
        if (import == PlayImport::Melody || !loaded.sequence.Track()) return loaded;
        if (std::optional<Accompaniment> accompaniment =
                ReadAccompaniment(path, imported.melodyChannel, reporter)) {
            accompaniment->delay = imported.musicDelay;  // it goes with the song's upbeat
            const MelodyPart melody =
                import == PlayImport::AccompanimentOnly ? MelodyPart::Mute : MelodyPart::Play;
            loaded.sequence = WithAccompaniment(loaded.sequence, *accompaniment, kRenderChannel,
                                                melody, reporter);
        }
        return loaded;
    }
    if (IsMidiFilePath(path)) {
        MidiFormat0 sequence = MidiFormat0::Read(path, reporter);
        const std::int32_t measureTicks =
            sequence.TimeSignature() ? sequence.MeasureTicks() : 4 * sequence.Resolution();
        return {std::move(sequence), measureTicks, 0};
    }
    auto song = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey, reporter);
    return RenderedSequence(*song, program, tempo, reporter);
}

struct PlayedCallbacks {
    std::int32_t startTick;
    int callbacks;
    int notesSent;
};

// Plays the sequence to its end and waits for the play thread, however long
// a WAV file takes to render, so that the output is complete.
PlayedCallbacks PlayToEnd(PlaybackControl& control, const MidiFormat0& sequence,
                          LeadingSilence silence) {
    std::mutex mutex;
    std::condition_variable endCame;
    bool ended = false;
    std::atomic<int> callbacks{0};
    std::atomic<int> notesSent{0};
    std::atomic<std::int32_t> startTick{0};
    auto onEnd = [&] {
        std::lock_guard lock(mutex);
        ended = true;
        endCame.notify_all();
    };
    auto onEvent = [&](std::int32_t, std::int32_t tick, MidiEvent* event) {
        if (!event && callbacks.load() == 0) startTick = tick;
        if (event && (event->kind == EventKind::Note || event->kind == EventKind::NoteOn))
            ++notesSent;
        ++callbacks;
    };
    control.Play(sequence, onEnd, onEvent, silence);
    {
        std::unique_lock lock(mutex);
        endCame.wait(lock, [&] { return ended; });
    }
    // The end callback comes just before the device closes; the stop then
    // releases the play copy.
    control.WaitForPlayThread();
    control.Stop();
    return {startTick.load(), callbacks.load(), notesSent.load()};
}

// The repeats of a practice sequence: each one's tempo percent, and its tempo
// where the song has one.
QJsonArray RepeatsJson(const std::vector<PracticeSegment>& segments, int tempoBpm) {
    QJsonArray repeats;
    for (const PracticeSegment& segment : segments) {
        if (segment.repeat == 0) continue;
        QJsonObject repeat;
        repeat["percent"] = segment.tempoPercent;
        if (tempoBpm > 0) repeat["tempo"] = (tempoBpm * segment.tempoPercent + 50) / 100;
        repeats.append(repeat);
    }
    return repeats;
}

}  // namespace

int RunPlayCommand(int argc, char** argv) {
    const std::optional<PlayArguments> arguments =
        ParsePlayArguments(argc, argv, MidiOutputSettingFromEnvironment());
    if (!arguments) return 2;
    const std::string& file = arguments->file;
    const MidiOutputSetting& setting = arguments->setting;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        PrintError(
            ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(file.c_str())));
        return 1;
    }
    // The command's services: its timer, the output it plays on, its findings
    // and the control of its one playback.
    const std::shared_ptr<MidiOutput> output = SelectMidiOutput(setting);
    if (!output) {
        PrintError(ToolText("kotoriba-tool", "不明な MIDI 出力です: %1")
                       .arg(QString::fromStdString(setting.device)));
        return 2;
    }
    ThreadTimer timer;
    ReportCollector reports;
    PlaybackControl control([&] { return PlaybackServices{timer, output, reports.reporter}; });

    LoadedSequence loaded = LoadSequence(file, arguments->program, arguments->tempo,
                                         arguments->import, reports.reporter);
    // A MIDI file refused whole, as too large, has nothing to play.
    const bool readAsMidi = arguments->import != PlayImport::AsFile || IsMidiFilePath(file);
    if (readAsMidi && TooLargeForMidiReader(file.c_str())) return 1;
    const PracticeSettings& practice = arguments->practice;
    const bool practising = practice.countIn == CountIn::On || practice.loop;
    std::vector<PracticeSegment> segments;
    if (practising) {
        std::optional<PracticeSequence> built =
            BuildPracticeSequence(loaded.sequence, loaded.measureTicks, practice, reports.reporter);
        if (!built) {
            PrintError(ToolText("kotoriba-tool", "ループが曲の外にあります"));
            return 2;
        }
        loaded.sequence = std::move(built->sequence);
        segments = std::move(built->segments);
    }
    // A practice sequence starts where it should: its count-in or its loop.
    const PlayedCallbacks played = PlayToEnd(
        control, loaded.sequence, practising ? LeadingSilence::Keep : LeadingSilence::Trim);

    QJsonObject object;
    object["startTick"] = played.startTick;
    object["callbacks"] = played.callbacks;
    object["ended"] = true;
    if (practising) {
        object["countIn"] = practice.countIn == CountIn::On;
        object["repeats"] = RepeatsJson(segments, loaded.tempoBpm);
    }
    object["reports"] = reports.Lines();
    PrintJson(object);
    // No note sent (no device opened, no MIDI file or song in FILE), or a
    // record or WAV that could not be written, is a playback that failed.
    if (played.notesSent == 0 || reports.HasNoSong()) {
        std::fprintf(stderr, "kotoriba-tool: nothing was played\n");
        return 1;
    }
    return reports.HasWriteFailure() ? 1 : 0;
}

}  // namespace kotoriba::tool
