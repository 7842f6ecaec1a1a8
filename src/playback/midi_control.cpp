#include "playback/midi_control.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kotoriba {
namespace {

// The service's words for a refused open.
std::optional<ReportCode> OpenErrorText(int code) {
    switch (code) {
        case midi_out::kBadDeviceId:
            return message::kDeviceIdOutOfRange;
        case midi_out::kAllocated:
            return message::kDeviceAllocated;
        case midi_out::kNoMemory:
            return message::kDeviceNoMemory;
        case midi_out::kInvalidParameter:
            return message::kDeviceInvalidParameter;
        case midi_out::kNoMidiPort:
            return message::kDeviceNoMidiPort;
        default:
            return std::nullopt;
    }
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Bytes of a variable-length quantity at bytes[at..end): continuation bytes
// have the top bit set.
int VarLengthSize(const std::uint8_t* bytes, int at, int end) {
    int size = 0;
    while (at + size < end && (bytes[at + size] & 0x80) != 0 && size < 4) ++size;
    return size + 1;
}

}  // namespace

MidiControl::MidiControl(std::shared_ptr<MidiOutput> output, Reporter& reporter)
    : output_(std::move(output)), reporter_(reporter) {}

MidiControl::~MidiControl() {
    if (port_) Close();
}

void MidiControl::Open(int deviceId) {
    if (port_) Close();
    if (!output_ || output_->DeviceCount() <= 0) {
        // The first playback without any MIDI output says so, once.
        reporter_.ErrorOnce(mdct::kOpenFailed);
        return;
    }
    MidiOpenResult opened = output_->Open(deviceId);
    if (opened.code == midi_out::kOk) {
        port_ = std::move(opened.port);
        return;
    }
    // An output file that cannot be created is named, with the reason, instead
    // of the device service's words.
    if (!opened.writeFailure.empty()) {
        reporter_.Error(gene::kCannotWriteFile, {opened.writeFailure});
        return;
    }
    // A SoundFont or an audio output that failed is named, even when the
    // fallback below finds another device: the sound chosen is not heard.
    // Otherwise the device's own words are detail, and the failure that
    // follows says it plainly.
    const bool named = ReportNamedFailure(opened);
    if (!named) {
        if (const std::optional<ReportCode> words = OpenErrorText(opened.code)) {
            reporter_.Information(*words);
        } else {
            reporter_.Information(message::kText, {""});
        }
    }
    if (deviceId == kMidiMapper) {
        opened = output_->Open(0);
        if (opened.code == midi_out::kOk) {
            port_ = std::move(opened.port);
            return;
        }
    }
    if (!named) reporter_.Error(mdct::kOpenFailed);
}

bool MidiControl::ReportNamedFailure(const MidiOpenResult& opened) const {
    if (!opened.soundFont.empty()) {
        reporter_.Error(mdct::kSoundFontUnusable, {opened.soundFont});
        return true;
    }
    if (opened.audioOutputFailed) {
        reporter_.Error(mdct::kNoAudioOutput);
        return true;
    }
    return false;
}

void MidiControl::Close() {
    if (!port_) return;
    const bool reset = port_->Reset() == midi_out::kOk;
    const bool closed = port_->Close() == midi_out::kOk;
    // A file output that could not be written says which file, once.
    if (const std::string failure = port_->WriteFailure(); !failure.empty()) {
        reporter_.Error(gene::kCannotWriteFile, {failure});
    } else {
        if (!reset) reporter_.Error(mdct::kCloseFailed);
        if (!closed) reporter_.Error(mdct::kCloseFailed);
    }
    port_.reset();
}

void MidiControl::SendShort(std::uint32_t packed) {
    if (port_) port_->ShortMessage(packed);
}

void MidiControl::NoteOn(int note, int velocity, int channel) {
    SendShort(PackShortMessage(Byte(0x90 | (channel & 0x0F)), Byte(note),
                               Byte(velocity > 127 ? 127 : velocity)));
}

void MidiControl::NoteOff(int note, int channel) {
    SendShort(PackShortMessage(Byte(0x80 | (channel & 0x0F)), Byte(note), 0));
}

void MidiControl::Send3(int data2, int data1, int status) {
    SendShort(PackShortMessage(Byte(status), Byte(data1), Byte(data2)));
}

void MidiControl::ControlChange(int value, int controller, int channel) {
    Send3(value, controller, 0xB0 | (channel & 0x0F));
}

void MidiControl::ProgramChange(int program, int channel) {
    if (!port_) return;
    if (port_->ShortMessage(PackShortMessage(Byte(0xC0 | (channel & 0x0F)), Byte(program), 0)) !=
        midi_out::kOk)
        reporter_.Error(mdct::kProgramChangeFailed);
}

void MidiControl::SendSysEx(int length, const std::uint8_t* bytes) {
    if (!port_ || !bytes || length <= 0) return;
    std::vector<std::uint8_t> block;
    block.reserve(length);
    if (bytes[0] == 0xF0) {
        // The stored event keeps the file's length field after F0; the device
        // gets the message without it.
        block.push_back(0xF0);
        const int payload = 1 + (length > 1 ? VarLengthSize(bytes, 1, length) : 0);
        block.insert(block.end(), bytes + std::min(payload, length), bytes + length);
    } else {
        block.assign(bytes, bytes + length);
    }
    // A refused transfer is skipped without a report. The service takes the
    // bytes as they are, so there is no header to unprepare and MDCT 0x07000004
    // cannot arise.
    port_->LongMessage(block);
}

void MidiControl::AllNotesOff() {
    for (int channel = 0; channel < 16; ++channel) ControlChange(0, 123, channel);
}

void MidiControl::GmSystemOn() {
    static constexpr std::uint8_t kStored[] = {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    SendSysEx(7, kStored);
}

}  // namespace kotoriba
