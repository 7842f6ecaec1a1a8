// play: plays a MIDI file or a song file as the main window's play button does,
// and reports what the player called back.

#include <unistd.h>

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
#include "platform/midi_output.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "practice/practice_sequence.h"
#include "song/song_file.h"
#include "song/song_render.h"
#include "tool/tool_output.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kUsage =
    "usage: kotoriba-tool play FILE [--midi-out DEV] [--soundfont SF2] [--tempo T] "
    "[--program P] [--count-in] [--loop FIRST:LAST] [--ladder START:STEP]\n";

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

struct LoadedSequence {
    MidiFormat0 sequence;
    std::int32_t measureTicks;
    int tempoBpm;  // the song's, or 0 for a MIDI file
};

// The sequence the play button plays: the song rendered to a MIDI file and
// read back, or the MIDI file itself.
LoadedSequence LoadSequence(const std::filesystem::path& path, int program,
                            std::optional<int> tempo) {
    if (IsMidiFile(path)) {
        MidiFormat0 sequence = MidiFormat0::Read(path);
        std::int32_t packed = 0;
        const std::int32_t measureTicks =
            sequence.TimeSignature(packed) ? sequence.MeasureTicks() : 4 * sequence.Resolution();
        return {std::move(sequence), measureTicks, 0};
    }
    auto song = LoadFromFile(path, kOpenMeasures, kOpenBeats, kOpenKey);
    const std::filesystem::path rendered = std::filesystem::temp_directory_path() /
                                           ("kotoriba-play-" + std::to_string(::getpid()) + ".mid");
    const int tempoBpm = tempo.value_or(song->info.tempo);
    RenderSong(rendered, program, kRenderChannel, tempoBpm, *song);
    MidiFormat0 sequence = MidiFormat0::Read(rendered);
    std::error_code ignored;
    std::filesystem::remove(rendered, ignored);
    const std::int32_t measureTicks = song->beatsPerMeasure * sequence.Resolution();
    return {std::move(sequence), measureTicks, tempoBpm};
}

// "A:B" with both parts whole numbers.
std::optional<std::pair<int, int>> ParsePair(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int> a = ParseWholeNumber(text.substr(0, colon));
    const std::optional<int> b = ParseWholeNumber(text.substr(colon + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

}  // namespace

int RunPlayCommand(int argc, char** argv) {
    std::optional<std::string> file;
    MidiOutputSetting setting = MidiOutputSettingFromEnvironment();
    int program = kDefaultProgram;
    std::optional<int> tempo;
    PracticeSettings practice;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--midi-out" && hasValue) {
            setting.device = argv[++i];
            if (!IsMidiOutputDevice(setting.device)) {
                std::fprintf(stderr, "kotoriba-tool: unknown MIDI output: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--soundfont" && hasValue) {
            setting.soundFont = argv[++i];
        } else if ((arg == "--program" || arg == "--tempo") && hasValue) {
            const std::optional<int> value = ParseProgramOrTempo(arg, argv[++i]);
            if (!value) return 2;
            if (arg == "--program") {
                program = *value;
            } else {
                tempo = value;
            }
        } else if (arg == "--count-in") {
            practice.countIn = CountIn::On;
        } else if ((arg == "--loop" || arg == "--ladder") && hasValue) {
            const auto pair = ParsePair(argv[++i]);
            const bool isLoop = arg == "--loop";
            const bool valid =
                pair &&
                (isLoop ? pair->first >= 1 && pair->second >= pair->first
                        : pair->first >= kLadderMinPercent && pair->first <= kLadderMaxPercent &&
                              pair->second >= kLadderMinStep && pair->second <= kLadderMaxStep);
            if (!valid) {
                std::fprintf(stderr, "kotoriba-tool: bad %s: %s\n", argv[i - 1], argv[i]);
                return 2;
            }
            if (isLoop) {
                practice.loop = LoopRange{pair->first - 1, pair->second - 1};
            } else {
                practice.ladder.startPercent = pair->first;
                practice.ladder.stepPercent = pair->second;
            }
        } else if (!arg.starts_with("--") && !file) {
            file = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!file) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*file, error)) {
        std::fprintf(stderr, "kotoriba-tool: cannot open %s\n", file->c_str());
        return 1;
    }
    if (!SetMidiOutputSetting(setting)) {
        std::fprintf(stderr, "kotoriba-tool: unknown MIDI output: %s\n", setting.device.c_str());
        return 2;
    }

    ReportCollector reports;
    LoadedSequence loaded = LoadSequence(*file, program, tempo);
    const bool practising = practice.countIn == CountIn::On || practice.loop;
    std::vector<PracticeSegment> segments;
    if (practising) {
        std::optional<PracticeSequence> built =
            BuildPracticeSequence(loaded.sequence, loaded.measureTicks, practice);
        if (!built) {
            std::fprintf(stderr, "kotoriba-tool: the loop lies outside the song\n");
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
    return 0;
}

}  // namespace kotoriba::tool
