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

#include "midi/midi_format0.h"
#include "platform/file_access.h"
#include "platform/midi_output.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "report/error_codes.h"
#include "song/song_file.h"
#include "song/song_render.h"
#include "tool/command_arguments.h"
#include "tool/tool_output.h"

namespace kotoriba::tool {
namespace {

// The Open command's song for a file that cannot be read: 32 measures of 4/4 in C.
constexpr int kOpenMeasures = 32;
constexpr int kOpenBeats = 4;
constexpr int kOpenKey = 0;
constexpr int kRenderChannel = 0;

bool IsMidiFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mid";
}

// The sequence the play button plays: the song rendered to a MIDI file and
// read back, or the MIDI file itself.
MidiFormat0 LoadSequence(const std::filesystem::path& path, int program, std::optional<int> tempo) {
    if (IsMidiFile(path)) return MidiFormat0::Read(path);
    auto song = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey);
    // A file of this playback's own, removed once read back.
    const ScratchFile rendered(std::filesystem::temp_directory_path(), "kotoriba-play", ".mid");
    if (!rendered.Ok()) {
        ReportGeneError(gene::kCannotWriteFile, rendered.Failure().Describe());
        return MidiFormat0();
    }
    RenderSong(rendered.Path(), program, kRenderChannel, tempo.value_or(song->info.tempo), *song);
    return MidiFormat0::Read(rendered.Path());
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
        std::fprintf(stderr, "kotoriba-tool: cannot open %s\n", file.c_str());
        return 1;
    }
    if (!SetMidiOutputSetting(setting)) {
        std::fprintf(stderr, "kotoriba-tool: unknown MIDI output: %s\n", setting.device.c_str());
        return 2;
    }

    ReportCollector reports;
    const MidiFormat0 sequence = LoadSequence(file, arguments->program, arguments->tempo);

    std::mutex mutex;
    std::condition_variable endCame;
    bool ended = false;
    std::atomic<int> callbacks{0};
    std::atomic<std::int32_t> startTick{0};
    auto onEnd = [&] {
        std::lock_guard lock(mutex);
        ended = true;
        endCame.notify_all();
    };
    auto onEvent = [&](std::int32_t, std::int32_t tick, MidiEvent* event) {
        if (!event && callbacks.load() == 0) startTick = tick;
        ++callbacks;
    };
    kotoriba::Play(sequence, onEnd, onEvent, LeadingSilence::Trim);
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
    object["reports"] = reports.Lines();
    PrintJson(object);
    // A record or WAV that could not be written is a failed output.
    return ReportsWriteFailure(object["reports"].toArray()) ? 1 : 0;
}

}  // namespace kotoriba::tool
