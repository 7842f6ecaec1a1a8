#pragma once
// What the program's edge builds and hands to the main window: where its
// findings go, the notices its notice lines show, the output the next playback
// plays on, and the one playback control of the program. They outlive the
// window.

#include "controls/notice_line.h"
#include "platform/midi_output.h"
#include "playback/playback_control.h"
#include "report/reporter.h"

namespace kotoriba {

struct WindowServices {
    Reporter& reporter;
    NoticeLog& notices;
    MidiOutputChoice& sound;
    PlaybackControl& playback;
};

}  // namespace kotoriba
