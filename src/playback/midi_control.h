#pragma once
// MidiControl: one open MIDI output port for one playback. It sends channel
// messages, SysEx, All Notes Off and GM System On, and reports its own
// failures (MDCT) and the port's open errors in their own words.

#include <cstdint>
#include <memory>

#include "platform/midi_output.h"
#include "report/reporter.h"

namespace kotoriba {

class MidiControl {
  public:
    // Opens its ports on output (nullptr: there is no output at all) and
    // reports through reporter.
    MidiControl(std::shared_ptr<MidiOutput> output, Reporter& reporter);
    ~MidiControl();  // closes an open port (reset, then close)
    MidiControl(const MidiControl&) = delete;
    MidiControl& operator=(const MidiControl&) = delete;

    // Opens deviceId (kMidiMapper: the default output) of the output service.
    // Without any device: no port, and MDCT 0x07000001 the first time
    // for the reporter (once in the program's run). A refused open shows the
    // service's reason, or names what failed: a SoundFont that cannot be
    // loaded (MDCT 0x07000005 with its path) or an audio output that does not
    // open (MDCT 0x07000006).
    // The mapper then falls back to device 0; without a port, and unless a
    // failure was named, MDCT 0x07000001 follows.
    void Open(int deviceId);
    [[nodiscard]] bool IsOpen() const { return port_ != nullptr; }
    // Reset, then close; either failing shows MDCT 0x07000002.
    void Close();

    void NoteOn(int note, int velocity, int channel);  // velocity above 127 goes out as 127
    void NoteOff(int note, int channel);               // velocity 0
    void Send3(int data2, int data1, int status);
    void ControlChange(int value, int controller, int channel);
    void ProgramChange(int program, int channel);  // refused: MDCT 0x07000003
    // Sends a stored SysEx event's data as one long message: for data starting
    // with F0 the stored length field after F0 is left out.
    void SendSysEx(int length, const std::uint8_t* bytes);
    // Control change 123 (All Notes Off) on channels 0 to 15 in order.
    void AllNotesOff();
    // The device receives F0 7E 7F 09 01 F7.
    void GmSystemOn();

  private:
    void SendShort(std::uint32_t packed);
    // Reports a refusal whose cause the result names; false for none.
    bool ReportNamedFailure(const MidiOpenResult& opened) const;

    std::shared_ptr<MidiOutput> output_;
    Reporter& reporter_;
    std::unique_ptr<MidiOutPort> port_;
};

}  // namespace kotoriba
