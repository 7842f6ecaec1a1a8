// midi-dump and midi-write: a MIDI file as the engine reads it, as JSON, and
// the same sequence written back as a format 0 file.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "midi/midi_format0.h"
#include "midi/smf_image.h"
#include "platform/file_access.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

// Reads a MIDI file through MidiFormat0 and either lists its events as JSON or writes the sequence
// to a second file. Both commands first look for the header with HeaderFormat and later ask
// TooLargeForMidiReader, and these checks decide the exit code together with the result of the
// write. Once the argument count is right, the JSON with the collected reports is printed even
// when the command fails, so a caller must look at the exit code too.
const char* StateName(TrackState state) {
    switch (state) {
        case TrackState::Empty:
            return "Empty";
        case TrackState::Raw:
            return "Raw";
        case TrackState::OnOff:
            return "OnOff";
        case TrackState::Notes:
            return "Notes";
    }
    return "Empty";
}

// The header's format field, or -1 when the file has no "MThd" (at 0 or after a MacBinary header).
int HeaderFormat(const char* path) {
    // Only the start of the file is read, enough for a header in either place.
    const std::vector<std::uint8_t> head =
        ReadRegularFile(path, smf::kMacBinaryBytes + smf::kFirstChunk).bytes;
    const std::optional<std::int32_t> offset = smf::HeaderOffset(head);
    // The format follows the four letters and a four-byte length, so a header at 0 has it in bytes
    // 8 and 9.
    return offset ? smf::ReadU16(head, *offset + 8) : -1;
}

QJsonObject EventJson(const MidiEvent& e, std::int64_t tick) {
    // A negative length gives an empty array instead of a huge size.
    QByteArray data(std::max(e.length, 0), '\0');
    // Copying stops at the event's capacity as well as at its length. With a length of 6 and room
    // for 4, four bytes are copied and the last two stay 00, while "length" still says 6.
    for (int i = 0; i < data.size() && i < e.DataCapacity(); ++i)
        data[i] = static_cast<char>(e.Data()[i]);
    return QJsonObject{
        {"tick", static_cast<qint64>(tick)},
        {"delta", e.delta},
        {"kind", static_cast<int>(e.kind)},
        {"channel", e.channel},
        {"note", e.note},
        {"duration", e.duration},
        {"velocity", e.velocity},
        {"type", e.type},
        {"value", e.value},
        {"length", e.length},
        {"data", QString::fromLatin1(data.toHex())},
    };
}

}  // namespace

int RunMidiDump(int argc, char** argv) {
    if (argc != 1) {
        PrintUsage("usage: kotoriba-tool midi-dump FILE\n");
        return 2;
    }
    ReportCollector reports;
    // A file without a MIDI header is no MIDI file: nothing of it was read.
    const bool readable = CanOpen(argv[0]) && HeaderFormat(argv[0]) >= 0;
    // Runs even when the header check failed, so the state and the reports still reach the JSON.
    const MidiFormat0 sequence = MidiFormat0::Read(argv[0], reports.reporter, kFileCapacity);
    QJsonArray events;
    std::int64_t tick = 0;
    // Without a track the event list stays empty. Ticks are the running sum of the deltas: 0, 480,
    // 240 give 0, 480, 720.
    if (const MidiTrack* track = sequence.Track()) {
        for (const MidiEvent& e : track->Events()) {
            tick += e.delta;
            events.append(EventJson(e, tick));
        }
    }
    PrintJson(QJsonObject{
        {"format", CanOpen(argv[0]) ? HeaderFormat(argv[0]) : -1},
        {"resolution", sequence.Resolution()},
        {"state", StateName(sequence.State())},
        {"events", events},
        {"reports", reports.Lines()},
    });
    return readable && !TooLargeForMidiReader(argv[0]) ? 0 : 1;
}

int RunMidiWrite(int argc, char** argv) {
    if (argc != 2) {
        PrintUsage("usage: kotoriba-tool midi-write IN OUT\n");
        return 2;
    }
    ReportCollector reports;
    const bool readable = CanOpen(argv[0]) && HeaderFormat(argv[0]) >= 0;
    MidiFormat0 sequence = MidiFormat0::Read(argv[0], reports.reporter, kFileCapacity);
    // The order matters: Write comes last and is skipped when an earlier test fails, so a refused
    // input never reaches OUT.
    const bool written =
        readable && !TooLargeForMidiReader(argv[0]) && sequence.Write(argv[1], reports.reporter);
    PrintJson(QJsonObject{{"written", written}, {"reports", reports.Lines()}});
    return written ? 0 : 1;
}

}  // namespace kotoriba::tool
