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
#include "report/error_codes.h"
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
LoadedSequence RenderedSequence(SongData& song, int program, std::optional<int> tempo) {
    // A file of this playback's own, removed once read back.
    const ScratchFile rendered(std::filesystem::temp_directory_path(), "kotoriba-play", ".mid");
    if (!rendered.Ok()) {
        ReportGeneError(gene::kCannotWriteFile, rendered.Failure().Describe());
        return {MidiFormat0(), 0, 0};
    }
    const int tempoBpm = tempo.value_or(song.info.tempo);
    RenderSong(rendered.Path(), program, kRenderChannel, tempoBpm, song);
    MidiFormat0 sequence = MidiFormat0::Read(rendered.Path());
    const std::int32_t measureTicks = song.beatsPerMeasure * sequence.Resolution();
    return {std::move(sequence), measureTicks, tempoBpm};
}

// The sequence the play button plays: the song rendered, or the MIDI file
// itself, with its measure length. An imported MIDI file is the song the
// window shows after the import, with the accompaniment as asked.
LoadedSequence LoadSequence(const std::filesystem::path& path, int program,
                            std::optional<int> tempo, PlayImport import) {
    if (import != PlayImport::AsFile) {
        auto song = SongData::CreateEmpty();
        const ImportResult imported = ImportMidiFile(path, *song);
        LoadedSequence loaded = RenderedSequence(*song, program, tempo);
        if (import == PlayImport::Melody || !loaded.sequence.Track()) return loaded;
        if (std::optional<Accompaniment> accompaniment =
                ReadAccompaniment(path, imported.melodyChannel)) {
            accompaniment->delay = imported.musicDelay;  // it goes with the song's upbeat
            const MelodyPart melody =
                import == PlayImport::AccompanimentOnly ? MelodyPart::Mute : MelodyPart::Play;
            loaded.sequence =
                WithAccompaniment(loaded.sequence, *accompaniment, kRenderChannel, melody);
        }
        return loaded;
    }
    if (IsMidiFilePath(path)) {
        MidiFormat0 sequence = MidiFormat0::Read(path);
        const std::int32_t measureTicks =
            sequence.TimeSignature() ? sequence.MeasureTicks() : 4 * sequence.Resolution();
        return {std::move(sequence), measureTicks, 0};
    }
    auto song = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey);
    return RenderedSequence(*song, program, tempo);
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
    if (!SetMidiOutputSetting(setting)) {
        PrintError(ToolText("kotoriba-tool", "不明な MIDI 出力です: %1")
                       .arg(QString::fromStdString(setting.device)));
        return 2;
    }

    ReportCollector reports;
    LoadedSequence loaded =
        LoadSequence(file, arguments->program, arguments->tempo, arguments->import);
    // A MIDI file refused whole, as too large, has nothing to play.
    const bool readAsMidi = arguments->import != PlayImport::AsFile || IsMidiFilePath(file);
    if (readAsMidi && TooLargeForMidiReader(file.c_str())) return 1;
    const PracticeSettings& practice = arguments->practice;
    const bool practising = practice.countIn == CountIn::On || practice.loop;
    std::vector<PracticeSegment> segments;
    if (practising) {
        std::optional<PracticeSequence> built =
            BuildPracticeSequence(loaded.sequence, loaded.measureTicks, practice);
        if (!built) {
            PrintError(ToolText("kotoriba-tool", "ループが曲の外にあります"));
            return 2;
        }
        loaded.sequence = std::move(built->sequence);
        segments = std::move(built->segments);
    }
    const MidiFormat0& sequence = loaded.sequence;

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
    // A practice sequence starts where it should: its count-in or its loop.
    kotoriba::Play(sequence, onEnd, onEvent,
                   practising ? LeadingSilence::Keep : LeadingSilence::Trim);
    {
        std::unique_lock lock(mutex);
        endCame.wait(lock, [&] { return ended; });
    }
    // The end callback comes just before the device closes: the play thread
    // is waited for, however long a WAV file takes to render, so that the
    // output is complete; the stop then releases the play copy.
    PlaybackControl::Instance().WaitForPlayThread();
    kotoriba::Stop();

    QJsonObject object;
    object["startTick"] = startTick.load();
    object["callbacks"] = callbacks.load();
    object["ended"] = true;
    if (practising) {
        QJsonArray repeats;
        for (const PracticeSegment& segment : segments) {
            if (segment.repeat == 0) continue;
            QJsonObject repeat;
            repeat["percent"] = segment.tempoPercent;
            if (loaded.tempoBpm > 0) {
                repeat["tempo"] = (loaded.tempoBpm * segment.tempoPercent + 50) / 100;
            }
            repeats.append(repeat);
        }
        object["countIn"] = practice.countIn == CountIn::On;
        object["repeats"] = repeats;
    }
    object["reports"] = reports.Lines();
    PrintJson(object);
    // No note sent (no device opened, no MIDI file or song in FILE), or a
    // record or WAV that could not be written, is a playback that failed.
    const QJsonArray lines = object["reports"].toArray();
    if (notesSent.load() == 0 || ReportsNoSong(lines)) {
        std::fprintf(stderr, "kotoriba-tool: nothing was played\n");
        return 1;
    }
    return ReportsWriteFailure(lines) ? 1 : 0;
}

}  // namespace kotoriba::tool
