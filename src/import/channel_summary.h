#pragma once
// What the import dialog shows of each channel: its General MIDI instrument in
// Japanese and the range of its notes, and which channel the analysis would
// choose as the melody, so that the list starts on it.

#include <array>
#include <string>
#include <string_view>

#include "import/channel_analysis.h"
#include "midi/midi_format0.h"

namespace kotoriba {

// The Japanese name of General MIDI program 0-127 (UTF-8); empty outside.
std::string_view GmProgramName(int program);

// "C4" for note 60; "C-1" for note 0.
std::string NoteName(int note);

struct ChannelSummary {
    int program = 0;  // the first program change on the channel; 0 (piano) when none
    int lowest = -1;  // note numbers of the channel's sounding notes; -1 without notes
    int highest = -1;
};

struct SequenceSummary {
    std::array<ChannelSummary, kChannelCount> channels{};
    int melodyChannel = 0;  // the channel the import's analysis takes as the melody
    int runnerUp = -1;      // the next best melody channel, -1 for none
};

// Summarises a sequence as MidiFormat0::Read gives it (it is not changed).
SequenceSummary SummariseSequence(const MidiFormat0& sequence, Reporter& reporter);

// "Channel 2  ベース (フィンガー)  E1〜A2": the channel (0-based) counted from
// 1, the instrument and, when it has notes, the range.
std::string ChannelRowText(int channel, const ChannelSummary& summary);
// The same row with programName (the instrument in the reader's language).
std::string ChannelRowText(int channel, const ChannelSummary& summary,
                           std::string_view programName);
// The translation context of the instrument names.
inline constexpr const char* kGmProgramContext = "kotoriba::GmProgram";

}  // namespace kotoriba
