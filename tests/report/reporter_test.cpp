/*
 * Checks the reporter, which adds a severity to a code and its arguments and passes the finding on
 * to the sink it was built with. Memory of what was already said lies in the reporter and not in
 * the sink or a global, so each test can start afresh with a new one. The collector stands in as
 * the sink and keeps findings in the order they came.
 */
#include "report/reporter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kotoriba {
namespace {

TEST(Reporter, EachFindingGoesToItsSinkWithItsSeverity) {
    DiagnosticCollector found;
    Reporter reporter(found);
    reporter.Error(m0dt::kNotMidi);
    reporter.Repair(m1dt::kMasterVolumeAdded);
    reporter.Information(message::kBeatsValue, {"9"});
    EXPECT_EQ(found.Found(), (Diagnostics{{m0dt::kNotMidi, Severity::Error, {}},
                                          {m1dt::kMasterVolumeAdded, Severity::Repair, {}},
                                          {message::kBeatsValue, Severity::Information, {"9"}}}));
    // Take hands the findings over and leaves the collector empty, while Found above only looked
    // at them.
    EXPECT_EQ(found.Take().size(), 3u);
    EXPECT_TRUE(found.Found().empty());
}

// Two reporters on their own sinks do not see each other's findings, from any
// thread: a playback's reports and an import's are kept apart.
TEST(Reporter, ReportersKeepTheirFindingsApartAcrossThreads) {
    DiagnosticCollector first;
    DiagnosticCollector second;
    Reporter a(first);
    Reporter b(second);
    // The join comes before the findings are read, so the two threads do not touch the collector
    // at the same time. It is also required: destroying a thread that was not joined ends the
    // program.
    std::thread([&] {
        for (int i = 0; i < 100; ++i) a.Repair(mdtk::kBadProgram);
    }).join();
    b.Error(m0dt::kNotMidi);
    EXPECT_EQ(first.Found().size(), 100u);
    EXPECT_EQ(second.Lines(),
              std::vector<std::string>{"M0DT04000004 MIDIファイルではないか、壊れています。"});
}

TEST(Reporter, ARepairSaidOnceWaitsUntilItsModuleClearsTheFlags) {
    DiagnosticCollector found;
    Reporter reporter(found);
    // With no flags set yet, kGeneric writes nothing. In RepairOnce it clears the module's flags,
    // and none of its three calls here gives a line.
    reporter.RepairOnce(mdtk::kGeneric);
    reporter.RepairOnce(mdtk::kLargeEvent);
    reporter.RepairOnce(mdtk::kLargeEvent);
    reporter.RepairOnce(mdtk::kSeveralMasterVolumes);
    reporter.RepairOnce(mdtk::kSharedFlag);  // shares the flag of 0x0D000011
    reporter.RepairOnce(mdtk::kBadNoteNumber);
    reporter.RepairOnce(mdtk::kGeneric);
    reporter.RepairOnce(mdtk::kLargeEvent);
    // Silent before the clearing, as kSeveralMasterVolumes had taken the shared flag. Now it comes
    // first and speaks under its own number, 0D000009.
    reporter.RepairOnce(mdtk::kSharedFlag);
    reporter.RepairOnce({ErrorModule::MidiTrack, 0x0D000042});  // no flag: every time
    reporter.RepairOnce({ErrorModule::MidiTrack, 0x0D000042});
    reporter.RepairOnce(mdtk::kGeneric);

    // Seven lines from twelve calls: three calls to kGeneric, one repeated kLargeEvent and one
    // kSharedFlag are silent.
    const std::vector<std::string> expected = {
        "MDTK0D00000B サイズが大きすぎるイベントが含まれています。",
        "MDTK0D000011 複数のマスターボリュームが設定されています。",
        "MDTK0D000017 内部処理のエラーでノートナンバーが異常になりましたので０に修正しました。",
        "MDTK0D00000B サイズが大きすぎるイベントが含まれています。",
        "MDTK0D000009 Midiのトラックデータでエラーが発生しました。",
        "MDTK0D000042 Midiのトラックデータでエラーが発生しました。",
        "MDTK0D000042 Midiのトラックデータでエラーが発生しました。",
    };
    EXPECT_EQ(found.Lines(), expected);
    for (const Diagnostic& d : found.Found()) EXPECT_EQ(d.severity, Severity::Repair);

    // The flags are the reporter's: another reporter says it again.
    DiagnosticCollector other;
    Reporter fresh(other);
    fresh.RepairOnce(mdtk::kLargeEvent);
    EXPECT_EQ(other.Found().size(), 1u);
}

TEST(Reporter, AnErrorSaidOnceIsSaidOncePerReporter) {
    DiagnosticCollector found;
    Reporter reporter(found);
    // ErrorOnce remembers by code: the second kOpenFailed is dropped, but kCloseFailed still goes
    // out. Error does not ask that memory.
    reporter.ErrorOnce(mdct::kOpenFailed);
    reporter.ErrorOnce(mdct::kOpenFailed);
    reporter.ErrorOnce(mdct::kCloseFailed);
    reporter.Error(mdct::kOpenFailed);  // said plainly, it goes out every time
    EXPECT_EQ(found.Found(), (Diagnostics{{mdct::kOpenFailed, Severity::Error, {}},
                                          {mdct::kCloseFailed, Severity::Error, {}},
                                          {mdct::kOpenFailed, Severity::Error, {}}}));
    DiagnosticCollector other;
    Reporter fresh(other);
    fresh.ErrorOnce(mdct::kOpenFailed);
    EXPECT_EQ(other.Found().size(), 1u);
}

TEST(Reporter, PassedOnFindingsKeepTheirOrder) {
    DiagnosticCollector held;
    Reporter holding(held);
    holding.Error(mdct::kOpenFailed);
    holding.Information(message::kDeviceNoMidiPort);
    DiagnosticCollector shown;
    Reporter reporter(shown);
    reporter.Repair(mdpl::kBadDelta);
    // Held findings are added after those already shown, with their own severities, so they can be
    // collected first and passed on later.
    reporter.Report(held.Take());
    EXPECT_EQ(shown.Found().size(), 3u);
    EXPECT_EQ(shown.Found()[1].code, mdct::kOpenFailed);
    EXPECT_EQ(shown.Found()[2].severity, Severity::Information);
}

}  // namespace
}  // namespace kotoriba
