#include "song/playback_transposer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kotoriba {
namespace {

TEST(ShiftedNoteTest, FoldsByOctaves) {
    struct Case {
        int note, shift, shown;
    };
    // A damaged song file holds any 32-bit value: no overflow, one fold.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const Case cases[] = {{60, -1, 59},   {5, -12, 5},     {120, 12, 120}, {127, 1, 116},
                          {0, -1, 11},    {64, 0, 64},     {300, 0, 120},  {-40, 0, 8},
                          {kMax, 0, 127}, {kMax, 12, 127}, {kMax, 1, 116}, {kMin, 0, 4},
                          {kMin, -12, 4}, {kMin, 12, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftedNote(c.note, c.shift), c.shown) << c.note << " " << c.shift;
    }
}

MidiEvent Note(EventKind kind, int channel, int note, int velocity) {
    MidiEvent event;
    event.kind = kind;
    event.channel = channel;
    event.note = note;
    event.velocity = velocity;
    return event;
}

// A sequence of events with key changes between them: each step sends one
// event (after setting the key) and gives the note that goes out.
TEST(PlaybackTransposerTest, ANoteEndsAtThePitchItStartedWith) {
    struct Step {
        int key;
        EventKind kind;
        int channel;
        int note;
        int velocity;
        int sent;
    };
    const Step steps[] = {
        {-1, EventKind::NoteOn, 0, 69, 64, 68},
        {3, EventKind::NoteOn, 1, 69, 64, 72},  // another channel, the new key
        {3, EventKind::NoteOff, 0, 69, 0, 68},  // started at -1: ends there
        {3, EventKind::NoteOn, 0, 69, 64, 72},
        {0, EventKind::NoteOn, 0, 69, 0, 72},  // a note-on of velocity 0 ends it
        {0, EventKind::NoteOff, 1, 69, 0, 72},
        {5, EventKind::NoteOff, 0, 60, 0, 65},  // never started: the current key
        {12, EventKind::NoteOn, 2, 120, 64, 120},
        {0, EventKind::NoteOff, 2, 120, 0, 120},
    };
    PlaybackTransposer transposer;
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        transposer.SetKeyShift(s.key);
        MidiEvent event = Note(s.kind, s.channel, s.note, s.velocity);
        EXPECT_EQ(transposer.Transpose(event), s.sent);
        EXPECT_EQ(event.note, s.sent);
    }
}

TEST(PlaybackTransposerTest, OtherEventsPassUnchanged) {
    PlaybackTransposer transposer(5);
    for (EventKind kind : {EventKind::ControlChange, EventKind::ProgramChange, EventKind::Void}) {
        MidiEvent event = Note(kind, 0, 7, 100);
        EXPECT_EQ(transposer.Transpose(event), std::nullopt);
        EXPECT_EQ(event.note, 7);
    }
}

}  // namespace
}  // namespace kotoriba
