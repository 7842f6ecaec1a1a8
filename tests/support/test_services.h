#pragma once
// The services the program's edge builds, for a window or a dialog under test:
// the findings kept (test::Findings), the notices, the real timer, an output
// the test chooses ("none" until it does) and the one playback control on them.

#include <memory>

#include "controls/notice_line.h"
#include "platform/midi_output.h"
#include "platform/timer.h"
#include "playback/playback_control.h"
#include "support/findings.h"

namespace kotoriba::test {

class TestServices {
  public:
    TestServices() = default;
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    // The output of the playbacks that start from now on; false for a device
    // name that is none.
    bool UseOutput(const MidiOutputSetting& setting) { return sound.Select(setting); }
    void UseOutput(std::shared_ptr<MidiOutput> output) { sound.Use(std::move(output)); }

    Findings findings;
    NoticeLog notices;
    ThreadTimer timer;
    MidiOutputChoice sound{SelectMidiOutput({"none", ""}), "none"};

    // Last: stopped and waited for before the rest goes.
    PlaybackControl playback{[this] {
        return PlaybackServices{timer, sound.Output(), findings.reporter};
    }};
};

}  // namespace kotoriba::test
