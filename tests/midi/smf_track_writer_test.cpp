#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_track.h"
#include "platform/error_box.h"
#include "report/error_codes.h"
#include "support/midi_writer.h"
#include "support/track_events.h"

namespace kotoriba {
namespace {

using namespace testing;

TEST(MidiTrack, SerialiseWritesEveryStatusAndLongDeltas) {
    MidiTrack track(kFileCapacity);
    track.Append(On(0, 60, 2));
    track.Append(Off(0x200000, 60, 2));  // 2^21 ticks: four bytes
    MidiEvent bend = Ev(EventKind::PitchBend, 0, 1, 0x11);
    bend.value = 0x40;
    track.Append(bend);
    track.Append(Eot(0));
    track.SetState(TrackState::OnOff);
    track.Serialise("MTrk");
    ASSERT_EQ(track.State(), TrackState::Raw);
    const Bytes expected = {'M',  'T',  'r',  'k',  0,    0,    0,    19,   0x00,
                            0x92, 60,   100,  0x81, 0x80, 0x80, 0x00, 0x82, 60,
                            64,   0x00, 0xE1, 0x11, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Bytes(track.Raw().begin(), track.Raw().end()), expected);
}

TEST(MidiTrack, SerialiseSkipsAnEventItCannotWriteWithoutMovingTheRest) {
    ScopedErrorRecorder recorder;
    MidiTrack track = Track(TrackState::OnOff, {On(0, 60), Ev(EventKind::Void, 10),
                                                Ev(EventKind::Note, 5, 0, 62), Off(3, 60), Eot(0)});
    track.Serialise("MTrk");
    ASSERT_EQ(track.State(), TrackState::Raw);
    // The note-off keeps its tick 18: it takes the 15 ticks of the two events left out.
    const Bytes expected = {'M', 'T', 'r', 'k',  0,  0,  0, 12,   0x00, 0x90,
                            60,  100, 18,  0x80, 60, 64, 0, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Bytes(track.Raw().begin(), track.Raw().end()), expected);
    const std::string undefined = "MDTK0D000002 未定義のMIDIイベントが含まれていました。";
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{undefined, undefined}));
}

}  // namespace
}  // namespace kotoriba
