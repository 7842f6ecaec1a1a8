#pragma once
// Every report code of the program, each written once, here. A coded report
// reads as one line: the module's four-letter tag, the code in eight upper-case
// hex digits, a blank and its text ("MDTK0D000002 未定義のMIDIイベントが含まれていました。").
// The texts are in the one table of error_codes.cpp. The program's own
// messages (module Message) have no tag and show their text alone.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kotoriba {

using ErrorCode = std::uint32_t;

// The modules that report, in the order of the text tables; each reports with
// its own four-letter tag (in the comment).
enum class ErrorModule {
    General,           // GENE: memory, files, number conversions
    MidiFormat1,       // M1DT
    MidiFormat0,       // M0DT
    MusicEvent,        // MUEV
    MidiControl,       // MDCT
    MidiPlayer,        // MDPL
    PlaybackControl,   // MDSP
    MidiTrack,         // MDTK
    MidiEvent,         // MDEV
    Format1Track,      // M1TK
    NoteConversion,    // ZRAC: the note-length conversion of the melody import
    ListFile,          // GNLL: list files and image saving
    KaraokeFile,       // XFDT: the karaoke MIDI file reader
    ChordStructure,    // CDST: chord structure analysis
    OffscreenSurface,  // OSPC: the off-screen drawing surface
    SongData,          // SGDT
    Message,           // no tag: the program's own messages, their text alone
};

inline constexpr int kErrorModuleCount = static_cast<int>(ErrorModule::Message) + 1;

// A report code: the module whose table holds its text, and its number.
struct ReportCode {
    ErrorModule module;
    ErrorCode number;
    constexpr bool operator==(const ReportCode&) const = default;
};

namespace gene {
inline constexpr ReportCode kOutOfMemory{ErrorModule::General, 0x01000002};
inline constexpr ReportCode kPlayThreadStuck{ErrorModule::General, 0x01000004};
// A file that cannot be opened or created: the path follows as the argument.
inline constexpr ReportCode kCannotOpenFile{ErrorModule::General, 0x01000007};
// An output that could not be written completely; the argument names the file
// and the system's reason, and the previous file is left as it was.
inline constexpr ReportCode kCannotWriteFile{ErrorModule::General, 0x01000008};
inline constexpr ReportCode kDataTooLarge{ErrorModule::General, 0x0100000A};
inline constexpr ReportCode kBadFileSize{ErrorModule::General, 0x0100000D};
inline constexpr ReportCode kBpmConversion{ErrorModule::General, 0x01000012};
inline constexpr ReportCode kTempoConversion{ErrorModule::General, 0x01000013};
}  // namespace gene

namespace m1dt {
inline constexpr ReportCode kGeneric{ErrorModule::MidiFormat1, 0};
inline constexpr ReportCode kBadTrackCount{ErrorModule::MidiFormat1, 0x03000001};
inline constexpr ReportCode kNotFormat1{ErrorModule::MidiFormat1, 0x03000002};
inline constexpr ReportCode kInternal{ErrorModule::MidiFormat1, 0x03000003};
inline constexpr ReportCode kNotMidi{ErrorModule::MidiFormat1, 0x03000004};
inline constexpr ReportCode kSeveralMasterVolumes{ErrorModule::MidiFormat1, 0x03000006};
inline constexpr ReportCode kMasterVolumeAdded{ErrorModule::MidiFormat1, 0x03000016};
inline constexpr ReportCode kTooLarge{ErrorModule::MidiFormat1, 0x03000019};
}  // namespace m1dt

namespace m0dt {
inline constexpr ReportCode kNotFormat0{ErrorModule::MidiFormat0, 0x04000001};
inline constexpr ReportCode kBadTrackCount{ErrorModule::MidiFormat0, 0x04000003};
inline constexpr ReportCode kNotMidi{ErrorModule::MidiFormat0, 0x04000004};
inline constexpr ReportCode kInternal{ErrorModule::MidiFormat0, 0x04000005};
inline constexpr ReportCode kStopTrouble{ErrorModule::MidiFormat0, 0x0400000A};
}  // namespace m0dt

namespace muev {
inline constexpr ReportCode kDataTooLarge{ErrorModule::MusicEvent, 0x06000001};
inline constexpr ReportCode kDataError{ErrorModule::MusicEvent, 0x06000002};
}  // namespace muev

namespace mdct {
inline constexpr ReportCode kOpenFailed{ErrorModule::MidiControl, 0x07000001};
inline constexpr ReportCode kCloseFailed{ErrorModule::MidiControl, 0x07000002};
inline constexpr ReportCode kProgramChangeFailed{ErrorModule::MidiControl, 0x07000003};
inline constexpr ReportCode kSysExFailed{ErrorModule::MidiControl, 0x07000004};
// The synthesizer's SoundFont could not be loaded: its path is the argument.
inline constexpr ReportCode kSoundFontUnusable{ErrorModule::MidiControl, 0x07000005};
// The synthesizer's audio output (the sound card) could not be opened.
inline constexpr ReportCode kNoAudioOutput{ErrorModule::MidiControl, 0x07000006};
}  // namespace mdct

namespace mdpl {
inline constexpr ReportCode kTimerUnavailable{ErrorModule::MidiPlayer, 0x08000002};
inline constexpr ReportCode kTempoTooSlow{ErrorModule::MidiPlayer, 0x08000003};
inline constexpr ReportCode kNotOnOff{ErrorModule::MidiPlayer, 0x08000004};
inline constexpr ReportCode kBadPosition{ErrorModule::MidiPlayer, 0x08000005};
inline constexpr ReportCode kBadTempo{ErrorModule::MidiPlayer, 0x08000006};
inline constexpr ReportCode kBadDelta{ErrorModule::MidiPlayer, 0x08000007};
}  // namespace mdpl

namespace mdsp {
inline constexpr ReportCode kInternal{ErrorModule::PlaybackControl, 0x09000001};
}  // namespace mdsp

namespace mdtk {
// Clears the module's once-flags (Reporter::RepairOnce).
inline constexpr ReportCode kGeneric{ErrorModule::MidiTrack, 0};
inline constexpr ReportCode kInternal{ErrorModule::MidiTrack, 0x0D000001};
inline constexpr ReportCode kUndefinedEvent{ErrorModule::MidiTrack, 0x0D000002};
inline constexpr ReportCode kBadChannel{ErrorModule::MidiTrack, 0x0D000003};
inline constexpr ReportCode kBadTempo{ErrorModule::MidiTrack, 0x0D000005};
inline constexpr ReportCode kTooMuchData{ErrorModule::MidiTrack, 0x0D000006};
inline constexpr ReportCode kNotATrack{ErrorModule::MidiTrack, 0x0D000007};
inline constexpr ReportCode kSharedFlag{ErrorModule::MidiTrack, 0x0D000009};  // once, generic text
inline constexpr ReportCode kLargeEvent{ErrorModule::MidiTrack, 0x0D00000B};  // once
inline constexpr ReportCode kBadProgram{ErrorModule::MidiTrack, 0x0D00000C};
inline constexpr ReportCode kSeveralMasterVolumes{ErrorModule::MidiTrack, 0x0D000011};  // once
inline constexpr ReportCode kBadTempoData{ErrorModule::MidiTrack, 0x0D000015};
inline constexpr ReportCode kBadNoteNumber{ErrorModule::MidiTrack, 0x0D000017};  // once
inline constexpr ReportCode kBadPlayData{ErrorModule::MidiTrack, 0x0D000019};
inline constexpr ReportCode kAppendFailed{ErrorModule::MidiTrack, 0x0D00001A};
inline constexpr ReportCode kNoTracks{ErrorModule::MidiTrack, 0x0D000026};
inline constexpr ReportCode kBadTimeSignature{ErrorModule::MidiTrack, 0x0D000027};
}  // namespace mdtk

namespace mdev {
inline constexpr ReportCode kGeneric{ErrorModule::MidiEvent, 0};
}  // namespace mdev

namespace zrac {
inline constexpr ReportCode kNoTimeChartMemory{ErrorModule::NoteConversion, 0xFF010031};
inline constexpr ReportCode kNoteListFull{ErrorModule::NoteConversion, 0xFF010134};
inline constexpr ReportCode kBadNoteLength{ErrorModule::NoteConversion, 0xFF0101B7};
inline constexpr ReportCode kBadOctave{ErrorModule::NoteConversion, 0xFF0101B8};
}  // namespace zrac

namespace gnll {
// The generic text: saving a picture failed.
inline constexpr ReportCode kImageSaveError{ErrorModule::ListFile, 0};
inline constexpr ReportCode kCannotOpenList{ErrorModule::ListFile, 0x1E000001};
inline constexpr ReportCode kBadListData{ErrorModule::ListFile, 0x1E000002};
inline constexpr ReportCode kTooManyRows{ErrorModule::ListFile, 0x1E000003};
inline constexpr ReportCode kCellTooLong{ErrorModule::ListFile, 0x1E000006};
}  // namespace gnll

namespace cdst {
inline constexpr ReportCode kInternal{ErrorModule::ChordStructure, 0x31000001};
}  // namespace cdst

namespace sgdt {
inline constexpr ReportCode kSongInfoError{ErrorModule::SongData, 0};  // the generic text
// A note value that this position cannot take.
inline constexpr ReportCode kValueNotHere{ErrorModule::SongData, 2};
inline constexpr ReportCode kLyricTooLong{ErrorModule::SongData, 3};
inline constexpr ReportCode kOldData{ErrorModule::SongData, 4};  // an old or unusable download
}  // namespace sgdt

// The program's own messages, shown as their text alone; %1, %2 stand for
// their arguments.
namespace message {
// A text made elsewhere (a reader's own message, a device's words), as it is.
inline constexpr ReportCode kText{ErrorModule::Message, 0};
inline constexpr ReportCode kNotASongFile{ErrorModule::Message, 1};
inline constexpr ReportCode kBeatsValue{ErrorModule::Message, 2};  // "[%1]"
inline constexpr ReportCode kTimeSignZero{ErrorModule::Message, 3};
inline constexpr ReportCode kListRowError{ErrorModule::Message, 4};  // the row number
inline constexpr ReportCode kBufferFull{ErrorModule::Message, 5};
inline constexpr ReportCode kConnectFailed{ErrorModule::Message, 6};
inline constexpr ReportCode kMeasureLimit{ErrorModule::Message, 7};
inline constexpr ReportCode kMetreReplaced{ErrorModule::Message, 8};         // beats, beat type
inline constexpr ReportCode kMetreChange{ErrorModule::Message, 9};           // beats, beat type
inline constexpr ReportCode kCannotOpenStartFile{ErrorModule::Message, 10};  // the path
inline constexpr ReportCode kLibraryFull{ErrorModule::Message, 11};
inline constexpr ReportCode kSaveFailed{ErrorModule::Message, 12};  // why
inline constexpr ReportCode kStopFirst{ErrorModule::Message, 13};
inline constexpr ReportCode kStillLoading{ErrorModule::Message, 14};
inline constexpr ReportCode kPaperSize{ErrorModule::Message, 15};
inline constexpr ReportCode kPrintPictureError{ErrorModule::Message, 16};
inline constexpr ReportCode kPrintPage{ErrorModule::Message, 17};
inline constexpr ReportCode kButtonPictureError{ErrorModule::Message, 18};
inline constexpr ReportCode kMovedNotes{ErrorModule::Message, 19};  // the count
// The output service's words for a refused open.
inline constexpr ReportCode kDeviceIdOutOfRange{ErrorModule::Message, 20};
inline constexpr ReportCode kDeviceAllocated{ErrorModule::Message, 21};
inline constexpr ReportCode kDeviceNoMemory{ErrorModule::Message, 22};
inline constexpr ReportCode kDeviceInvalidParameter{ErrorModule::Message, 23};
inline constexpr ReportCode kDeviceNoMidiPort{ErrorModule::Message, 24};
// What the window says after importing a MIDI file that could not be read whole.
inline constexpr ReportCode kMidiNotOpened{ErrorModule::Message, 25};
inline constexpr ReportCode kMidiTooLarge{ErrorModule::Message, 26};
inline constexpr ReportCode kNotAMidiFile{ErrorModule::Message, 27};
inline constexpr ReportCode kDamagedMidi{ErrorModule::Message, 28};  // the measures read
inline constexpr ReportCode kReadFailed{ErrorModule::Message, 29};   // the address
// What came back from the song server instead of a list or a song.
inline constexpr ReportCode kEmptyList{ErrorModule::Message, 30};
inline constexpr ReportCode kEmptyDownload{ErrorModule::Message, 31};
inline constexpr ReportCode kWebPageDownload{ErrorModule::Message, 32};
inline constexpr ReportCode kTooLargeDownload{ErrorModule::Message, 33};
// Why a MusicXML score could not be read.
inline constexpr ReportCode kMusicXmlTooLarge{ErrorModule::Message, 34};
inline constexpr ReportCode kMusicXmlCannotOpen{ErrorModule::Message, 35};
inline constexpr ReportCode kMxlWithoutContainer{ErrorModule::Message, 36};
inline constexpr ReportCode kMxlDamaged{ErrorModule::Message, 37};
inline constexpr ReportCode kMxlWithoutScore{ErrorModule::Message, 38};  // the path inside
inline constexpr ReportCode kMusicXmlBadXml{ErrorModule::Message, 39};
inline constexpr ReportCode kNotAMusicXmlScore{ErrorModule::Message, 40};
}  // namespace message

// The module's four-letter tag ("MDTK"); empty for Message.
[[nodiscard]] std::string_view ErrorTag(ErrorModule module);
// The codes that have a text of their own in module's table, errors then repairs said once.
[[nodiscard]] std::vector<ReportCode> ErrorCodesOf(ErrorModule module);
// The text of code: its own, else its module's generic text.
[[nodiscard]] std::string_view TextOf(ReportCode code);
// The once-flag of code (Reporter::RepairOnce), or -1 when it has none. A flag
// may be shared by several codes.
[[nodiscard]] int OnceFlagOf(ReportCode code);

}  // namespace kotoriba
