#pragma once
// Coded error reports. Every module shows a problem at once as one line, its
// four-letter tag, the code in eight upper-case hex digits, a blank and its
// text ("MDTK0D000002 未定義のMIDIイベントが含まれていました。"), and then goes on
// with its own fallback. A line that says the module repaired, skipped or cut
// something and went on is a notice (ReportNotice, ReportWarningOnce); only a
// problem that stops what was asked for, or an internal fault, is a box.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kotoriba {

class ErrorSink;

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
};

// Codes that callers raise by name.
namespace mdct {
inline constexpr ErrorCode kOpenFailed = 0x07000001;
// The synthesizer's SoundFont could not be loaded; the detail is its path.
inline constexpr ErrorCode kSoundFontUnusable = 0x07000005;
// The synthesizer's audio output (the sound card) could not be opened.
inline constexpr ErrorCode kNoAudioOutput = 0x07000006;
}  // namespace mdct

namespace gene {
inline constexpr ErrorCode kOutOfMemory = 0x01000002;
inline constexpr ErrorCode kPlayThreadStuck = 0x01000004;
inline constexpr ErrorCode kCannotOpenFile = 0x01000007;
// An output that could not be written completely; the detail names the file
// and the system's reason, and the previous file is left as it was.
inline constexpr ErrorCode kCannotWriteFile = 0x01000008;
inline constexpr ErrorCode kDataTooLarge = 0x0100000A;
inline constexpr ErrorCode kBadFileSize = 0x0100000D;
inline constexpr ErrorCode kBpmConversion = 0x01000012;
inline constexpr ErrorCode kTempoConversion = 0x01000013;
}  // namespace gene

inline constexpr int kErrorModuleCount = static_cast<int>(ErrorModule::SongData) + 1;

// The module's four-letter tag ("MDTK").
[[nodiscard]] std::string_view ErrorTag(ErrorModule module);
// The codes that have a text of their own in module's table, errors then warnings.
[[nodiscard]] std::vector<ErrorCode> ErrorCodesOf(ErrorModule module);

// The line a report of code shows, without a detail: tag, code, blank, text.
// The text is the module's text for code, or its generic text.
[[nodiscard]] std::string FormatErrorLine(ErrorModule module, ErrorCode code);

// True when line is a report of code by module: it starts with the tag, the
// code and the blank (a detail may follow the text).
[[nodiscard]] bool IsReportOf(std::string_view line, ErrorModule module, ErrorCode code);

// Shows the line of code. GENE 0x01000002 (out of memory) then ends the
// program; ZRAC pauses the calling thread for 500 ms after the box.
void ReportError(ErrorModule module, ErrorCode code);

// The pause after a ZRAC box (500 ms) lets the user read it before the work
// goes on; a run without a user (fuzzing) sets it to zero.
void SetReportPause(std::chrono::milliseconds pause);

// GENE with a detail (usually a path): "GENE%08X %s [%s]".
void ReportGeneError(ErrorCode code, std::string_view detail);

// Code 0 clears every warning flag of the module and shows nothing. A code
// with a flag shows its line only while the flag is clear, then sets it; any
// other code shows the module's generic text every time.
void ReportWarningOnce(ErrorModule module, ErrorCode code);

// Shows the line of code as a notice: the program repaired something and went
// on (ErrorSink::ShowNotice; a box only where the sink has no notice line).
void ReportNotice(ErrorModule module, ErrorCode code);

// Where a module's reports go. The default reporter shows them through the
// installed error sink; a parse, a player or a dialog may be given another (a
// silent one, a collector) without touching the process-wide sink, so a report
// of another thread at the same moment still reaches the user.
class Reporter {
  public:
    Reporter() = default;
    explicit Reporter(ErrorSink& sink) : sink_(&sink) {}
    // Drops every line (fatal reports still end the program).
    static Reporter Silent();

    void Error(ErrorModule module, ErrorCode code) const;
    // The line of code with a detail (a path): "MDCT07000005 ... [detail]".
    void Error(ErrorModule module, ErrorCode code, std::string_view detail) const;
    void GeneError(ErrorCode code, std::string_view detail) const;
    void WarningOnce(ErrorModule module, ErrorCode code) const;
    void Notice(ErrorModule module, ErrorCode code) const;
    // Shows line as it is, without tag or code: a device's own words for a
    // refusal, a line collected while a lock was held, the row or path after a
    // list-file error.
    void Line(std::string_view line) const;
    // The same line as a notice: technical detail beside a report that follows.
    void NoticeLine(std::string_view line) const;

  private:
    void Show(std::string line) const;
    void ShowNotice(std::string line) const;
    ErrorSink* sink_ = nullptr;
};

}  // namespace kotoriba
