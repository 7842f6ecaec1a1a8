/*
 * Drives the practice controls of the main window, such as the loop, the count-in and the key fit,
 * and checks their effect on the fields, the score and the notes sent out. Playback tests set the
 * controls through the panel's widgets and poll the tinted cell until the song ends or is far
 * enough along. They then stop the playback before reading the recorded MIDI messages, which are
 * parsed to compare notes or to show that none is left sounding. Loop measures count from one,
 * score cells from zero.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_fixtures.h"
#include "app/practice_panel.h"
#include "controls/gui_test_app.h"
#include "controls/keyboard_walk.h"
#include "notation/ui/fingering_legend.h"
#include "platform/midi_output.h"
#include "playback/playback_control.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// One recorded message as numbers. A byte the message does not have stays 0: "c0 4d" gives status
// 0xC0, note 77 and velocity 0.
struct Parsed {
    int status = 0;
    int note = 0;
    int velocity = 0;
};
Parsed Parse(const std::string& bytes) {
    std::istringstream in(bytes);
    // The bytes are hexadecimal text: "90 45 40" gives status 144, note 69 and velocity 64.
    Parsed p;
    in >> std::hex >> p.status >> p.note >> p.velocity;
    return p;
}

// No (channel, note) left sounding at the end of the record.
void ExpectNothingSounding(const std::vector<RecordedMessage>& messages) {
    // Holds a flag for each note, not a count: one note-off ends a note however often it was
    // started.
    std::map<int, bool> sounding;
    for (const RecordedMessage& m : messages) {
        const Parsed p = Parse(m.bytes);
        // Notes stay below 128, so channels cannot collide and key / 128 gives the channel back:
        // channel 9, note 36 is 1188.
        const int key = (p.status & 0x0F) * 128 + p.note;
        if ((p.status & 0xF0) == 0x90 && p.velocity > 0) sounding[key] = true;
        // In MIDI a note-on with velocity 0 counts as a note-off.
        if ((p.status & 0xF0) == 0x80 || ((p.status & 0xF0) == 0x90 && p.velocity == 0)) {
            sounding[key] = false;
        }
        // A reset or all-notes-off silences every note of the channel.
        if ((p.status & 0xF0) == 0xB0 && (p.note == 123 || p.note == 120)) {
            for (auto& [k, on] : sounding) {
                if (k / 128 == (p.status & 0x0F)) on = false;
            }
        }
    }
    for (const auto& [key, on] : sounding) EXPECT_FALSE(on) << "left on: " << key;
}

class MainWindowPracticeTest : public RecordedWindowTest {
  protected:
    // first and last are measures counted from one, start and step are percentages of the tempo,
    // and top is a combo index: with 0 the playback ends after the pass at 100 %, with 1 it goes
    // on until stopped. The loop is switched on last, once its values are in place.
    void ChooseLoop(int first, int last, int start, int step, int top) {
        PracticePanel& p = window_->Practice();
        p.LastSpin().setValue(last);
        p.FirstSpin().setValue(first);
        p.StartSpin().setValue(start);
        p.StepSpin().setValue(step);
        p.TopCombo().setCurrentIndex(top);
        p.LoopButton().setChecked(true);
    }
};

// Down on ループ opens its settings; Tab walks their fields, each named by
// its caption, the arrows change them and Esc closes them.
TEST_F(MainWindowPracticeTest, TheLoopSettingsOpenAndChangeFromTheKeyboard) {
    PracticePanel& p = window_->Practice();
    std::vector<std::string> walk;
    QTimer user;
    // The checks after the Down key do not wait, so this handler has to do all its work while the
    // open menu is still holding up that key click.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !p.StartSpin().isVisible()) return;
        // Stopped before any key is sent, so that the handler cannot start again while the walk is
        // processing events.
        user.stop();
        p.FirstSpin().setFocus();
        walk = testing::TabWalk();
        ASSERT_TRUE(testing::TabTo(p.StartSpin()));
        QTest::keyClick(&p.StartSpin(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    user.start(5);
    // Read before the menu opens, because the handler's Up key changes it.
    const int start = p.StartSpin().value();
    p.LoopButton().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.LoopButton().hasFocus(); }));
    QTest::keyClick(&p.LoopButton(), Qt::Key_Down);
    EXPECT_EQ(walk,
              (std::vector<std::string>{"から", "まで", "最初の速さ", "くり返しごとに",
                                        "100%のあと", "聴くとき 合格の幅", "各段の合格回数"}));
    EXPECT_GT(p.StartSpin().value(), start);
    EXPECT_FALSE(p.StartSpin().isVisible());
}

TEST_F(MainWindowPracticeTest, KeyFitSetsTheKeyAndSaysSoOrLeavesTheKey) {
    MainWindow& w = *window_;
    w.Practice().FitButton().click();  // no song: nothing but a beep
    EXPECT_EQ(testing::KeySpin(w).value(), 0);

    // The fit moves these up by 5, to 62, 65, 67, 69 and 74.
    Open({57, 60, 62, 64, 69});
    w.Practice().FitButton().click();
    EXPECT_EQ(testing::KeySpin(w).value(), 5);
    EXPECT_EQ(w.KeyShift(), 5);
    EXPECT_TRUE(w.Practice().Message().toolTip().contains(QStringLiteral("2.4")));

    testing::KeySpin(w).setValue(-3);
    Open({40, 100});
    // Set again after opening, so the check below does not depend on what opening a song does to
    // the key.
    testing::KeySpin(w).setValue(-3);
    w.Practice().FitButton().click();
    // The two notes lie 60 semitones apart and no key is found for both, so the user's key has to
    // stay.
    EXPECT_EQ(testing::KeySpin(w).value(), -3);
    EXPECT_TRUE(w.Practice().Message().toolTip().contains(QStringLiteral(" 1 音")));
}

TEST_F(MainWindowPracticeTest, TheLoopedMeasuresAreOutlinedOnTheirPage) {
    MainWindow& w = *window_;
    Open({60, 62, 64, 65, 67});
    EXPECT_TRUE(w.Practice().Outline().Cells().empty());
    ChooseLoop(2, 4, 70, 5, 0);
    // Measures 2 to 4 are cells 1 to 3 of the first page.
    const std::vector<PixelRect> expected = {w.View().CellRect(1), w.View().CellRect(2),
                                             w.View().CellRect(3)};
    EXPECT_EQ(w.Practice().Outline().Cells(), expected);
    EXPECT_TRUE(w.Practice().Outline().isVisible());
    // The spins keep to the song.
    w.Practice().LastSpin().setValue(99);
    // The song has five measures, so 99 is held to 5.
    EXPECT_EQ(w.Practice().LastSpin().value(), 5);
    w.Practice().LoopButton().setChecked(false);
    EXPECT_TRUE(w.Practice().Outline().Cells().empty());

    // Shift+clicks on the measures: the first picks one, the next move an end.
    struct Click {
        int cell;
        int first;
        int last;
    };
    // Each row builds on the range the row before left. Cell 3 starts a new range at measure 4,
    // cell 1 moves the first measure to 2 and cell 4 the last to 5. Cell 2 is measure 3, one from
    // the first and two from the last, and moves the first. Cell 10 lies past the song and changes
    // nothing.
    const Click clicks[] = {{3, 4, 4}, {1, 2, 4}, {4, 2, 5}, {2, 3, 5}, {10, 3, 5}};
    for (const Click& c : clicks) {
        QTest::mouseClick(&testing::CellControl(w, c.cell), Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(w.Practice().FirstSpin().value(), c.first) << c.cell;
        EXPECT_EQ(w.Practice().LastSpin().value(), c.last) << c.cell;
        // The loop was switched off above, so the first click has to switch it on again.
        EXPECT_TRUE(w.Practice().LoopOn());
    }
}

// Count-in, then measures 2-3 at 90 % and 100 %: no tint during the clicks,
// the tint walks 1, 2, 1, 2, the tempo field shows each repeat's tempo and
// comes back to the user's at the end.
TEST_F(MainWindowPracticeTest, CountInAndLadderLoopTintTheScoreMeasures) {
    MainWindow& w = *window_;
    Open({60, 62, 64, 65});
    w.Practice().CountInBox().setChecked(true);
    ChooseLoop(2, 3, 90, 10, 0);
    w.PlayOrStop();
    std::vector<int> tinted;
    std::vector<int> tempos;
    bool tintDuringClicks = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int cell = TintedCell(w);
            AddChange(tinted, cell);
            // The tempo is noted only while a cell is tinted, which leaves out what the field
            // shows before the first note and after the end.
            if (cell >= 0 && (tempos.empty() || tempos.back() != testing::TempoSpin(w).value())) {
                tempos.push_back(testing::TempoSpin(w).value());
            }
            if (tinted.empty() && cell >= 0 && cell != 1) tintDuringClicks = true;
            return !w.Playing();
        },
        20000));
    EXPECT_FALSE(tintDuringClicks);
    EXPECT_EQ(tinted, (std::vector<int>{1, 2, 1, 2}));
    // 90 % of 340 is 306; the second pass runs at the full 340.
    EXPECT_EQ(tempos, (std::vector<int>{306, 340}));
    EXPECT_EQ(testing::TempoSpin(w).value(), kTempoMax);

    services_.playback.Stop();
    const std::vector<RecordedMessage> messages = ReadMidiRecord(record_);
    int clicks = 0;
    std::vector<int> notes;
    for (const RecordedMessage& m : messages) {
        const Parsed p = Parse(m.bytes);
        // 0x99 is a note-on on channel 9, where the clicks go; the melody uses channel 0, status
        // 0x90.
        if (p.status == 0x99 && p.velocity > 0) ++clicks;
        if (p.status == 0x90 && p.velocity > 0) notes.push_back(p.note);
    }
    // One click for each beat of a single 4/4 measure: the count-in is not repeated before the
    // second pass.
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(notes, (std::vector<int>{62, 64, 62, 64}));
    ExpectNothingSounding(messages);
}

TEST_F(MainWindowPracticeTest, StopInTheMiddleOfARepeatLeavesNoNoteOn) {
    MainWindow& w = *window_;
    Open({60, 62, 64, 65});
    ChooseLoop(1, 2, 100, 5, 1);  // at full tempo, going on until stopped
    w.PlayOrStop();
    // The second pass through measure 2 has begun.
    int passes = 0;
    int last = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int cell = TintedCell(w);
            // Polling sees the same cell many times, so only the step into cell 1 from another
            // cell counts as a pass.
            if (cell != last && cell == 1) ++passes;
            last = cell;
            return passes >= 2;
        },
        20000));
    w.PlayOrStop();
    EXPECT_FALSE(w.Playing());
    services_.playback.Stop();
    ExpectNothingSounding(ReadMidiRecord(record_));
}

TEST_F(MainWindowPracticeTest, LegendShowsEveryDistinctNoteInPitchOrder) {
    MainWindow& w = *window_;
    Open({67, 62, 67, 65, 62});
    w.ShowFingeringLegend();
    ASSERT_NE(w.Legend(), nullptr);
    EXPECT_TRUE(w.Legend()->isVisible());
    // The song's five notes hold three different ones, listed once each from the lowest up.
    EXPECT_EQ(w.Legend()->Notes(), (std::vector<int>{62, 65, 67}));
    // The legend follows the key.
    testing::KeySpin(w).setValue(2);
    EXPECT_EQ(w.Legend()->Notes(), (std::vector<int>{64, 67, 69}));
    // The cast holds only while the chosen notation's legend is made of hole charts. Chart 0
    // belongs to the lowest note, 62 + 2 = 64.
    const auto& chart = static_cast<const HoleChart&>(w.Legend()->Chart(0));
    EXPECT_EQ(chart.States(), FingeringOf(FingeringSet::Shakuhachi, 64));
}

}  // namespace
}  // namespace kotoriba
