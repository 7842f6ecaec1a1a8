/*
 * Checks the sound settings dialog from the keyboard up to a WAV file written by playback. The
 * tests fill or walk the controls, accept or cancel, and read the choice from Chosen() or from the
 * stored settings. A choice that cannot be used keeps the dialog open with a reason. Key presses
 * go to whichever widget has the focus, so a dialog must be shown and active before the first one.
 * Settings and data live in temporary folders that the fixture sets up before each test.
 */
#include "app/sound_settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "app/settings.h"
#include "controls/gui_test_app.h"
#include "file_dialog_answer.h"
#include "playback/playback_control.h"
#include "support/song_writer.h"
#include "support/window_services.h"

namespace kotoriba {
namespace {

// The place in this list is the port number the settings keep: port 1 is "USB Synth".
const std::vector<std::string> kPorts = {"Midi Through Port-0", "USB Synth"};

// Finds a control by type and object name, and reports the missing name as a test failure.
template <typename T>
T& Control(QWidget& dialog, const char* name) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!control) ADD_FAILURE() << "no control " << name;
    return *control;
}

class SoundSettingsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid() && dataHome_.isValid());
        // Sends the native user settings to the temporary folder, so that saving in a test does
        // not touch the real ones and each test starts with none.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
    }
    // The folder goes away with the fixture, so the variable must not keep pointing to it.
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    // The dialog on screen and active, the focus on its first control.
    void Show(SoundSettingsDialog& dialog) {
        dialog.show();
        // Without an active window there is no focus widget, and the key presses below would have
        // no target.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Control<QComboBox>(dialog, kOutputComboName).setFocus();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    }
    // The controls Tab visits from the focus on, until it comes back.
    // Each by its object name, a button without one by its text.
    static std::vector<std::string> TabWalk() {
        // The starting control is written down first and not repeated when the focus returns to
        // it. The limit of 20 names ends the walk if Tab never comes back to the start.
        std::vector<std::string> names;
        QWidget* first = QApplication::focusWidget();
        QWidget* focus = first;
        do {
            auto* button = qobject_cast<QPushButton*>(focus);
            // Buttons without an object name go by their text, with the & that marks the shortcut
            // letter taken out.
            const QString name = focus->objectName().isEmpty() && button
                                     ? button->text().remove(u'&')
                                     : focus->objectName();
            names.push_back(name.toStdString());
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
        } while (focus && focus != first && names.size() < 20);
        return names;
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    QTemporaryDir config_;
    QTemporaryDir dataHome_;
};

// Tab reaches every control that applies to the output chosen, in the order
// they stand; the keyboard alone chooses a WAV file and takes the choice.
TEST_F(SoundSettingsDialogTest, TheKeyboardAloneChoosesAWavFile) {
    SoundSettingsDialog dialog(SoundSettings{}, kPorts, false);
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    EXPECT_EQ(TabWalk(),
              (std::vector<std::string>{kOutputComboName, kSoundFontEditName, kSoundFontButtonName,
                                        kAudioInputComboName, "OK", "キャンセル"}));
    // A full walk ends where it began, so the focus is on the output combo again and Down changes
    // the output.
    Press(Qt::Key_Down);  // the output combo: MIDI port
    EXPECT_EQ(TabWalk(), (std::vector<std::string>{kOutputComboName, kPortComboName,
                                                   kAudioInputComboName, "OK", "キャンセル"}));
    Press(Qt::Key_Down);  // WAV file
    // A WAV file is rendered with a SoundFont, so this output shows the fields for both, while a
    // MIDI port needs neither.
    EXPECT_EQ(TabWalk(),
              (std::vector<std::string>{kOutputComboName, kWavFileEditName, kWavFileButtonName,
                                        kSoundFontEditName, kSoundFontButtonName,
                                        kAudioInputComboName, "OK", "キャンセル"}));
    // One Tab from the output combo leads to the WAV file name, as the walk above showed.
    Press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "/tmp/practice.wav");
    // Return in the text field accepts the dialog without going to OK first.
    Press(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Chosen(),
              (SoundSettings{SoundOutput::WavFile, 0, QStringLiteral("/tmp/practice.wav"), {}}));
}

// The microphone: the default, each input found, none, and a kept input that
// is not there now, each chosen as the device name the settings keep.
TEST_F(SoundSettingsDialogTest, TheMicrophoneIsChosenByItsDeviceName) {
    const QStringList inputs = {QStringLiteral("USB Mic")};
    struct Case {
        const char* kept;
        int rows;
        int downs;  // Down presses in the combo
        const char* chosen;
    };
    // Three rows are the default, the one input found and none, in that order, so two presses of
    // Down reach "none". A kept input that is not among those found adds a fourth row, already
    // chosen, and is given back unchanged.
    const Case cases[] = {
        {"default", 3, 0, "default"},
        {"default", 3, 1, "USB Mic"},
        {"default", 3, 2, "none"},
        {"file:/tmp/take.wav", 4, 0, "file:/tmp/take.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + " " + c.chosen);
        SoundSettings kept;
        kept.audioInput = QString::fromUtf8(c.kept);
        SoundSettingsDialog dialog(kept, kPorts, false, inputs);
        ASSERT_NO_FATAL_FAILURE(Show(dialog));
        QComboBox& combo = Control<QComboBox>(dialog, kAudioInputComboName);
        EXPECT_EQ(combo.count(), c.rows);
        // Show() leaves the focus on the output combo; without this, Down would change the output.
        combo.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo.hasFocus(); }));
        for (int i = 0; i < c.downs; ++i) Press(Qt::Key_Down);
        Press(Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Chosen().audioInput, QString::fromUtf8(c.chosen));
    }
    // The device name also has to survive being saved and loaded again.
    SoundSettings chosen;
    chosen.audioInput = QStringLiteral("USB Mic");
    SaveSoundSettings(chosen);
    EXPECT_EQ(LoadSoundSettings().audioInput, QStringLiteral("USB Mic"));
}

TEST_F(SoundSettingsDialogTest, EscCancelsAndEveryControlHasAName) {
    SoundSettingsDialog dialog(SoundSettings{SoundOutput::MidiPort, 1, {}, {}}, kPorts, false);
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    EXPECT_EQ(Control<QComboBox>(dialog, kPortComboName).currentText(), "USB Synth");
    // A screen reader names every control Tab can reach (a button by its text).
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        // Controls hidden for the chosen output are left out, as Tab cannot reach them.
        // isVisibleTo asks about the control within the dialog, whatever the state of the screen.
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(&dialog)) continue;
        auto* button = qobject_cast<QPushButton*>(control);
        const QString name = control->accessibleName().isEmpty() && button
                                 ? button->text()
                                 : control->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << control->metaObject()->className();
    }
    Press(Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// A choice that cannot play stays in the dialog with the reason, the focus on
// the field to mend; 参照 fills the SoundFont's field from a file dialog.
TEST_F(SoundSettingsDialogTest, AChoiceThatCannotPlayIsNotTaken) {
    SoundSettingsDialog dialog(SoundSettings{SoundOutput::WavFile, 0, {}, {}}, kPorts, false);
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    // WAV output with an empty file name: accept() must leave the dialog open.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(
        Control<QLabel>(dialog, kSoundProblemLabelName).text().contains("WAV ファイルの名前"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Control<QLineEdit>(dialog, kWavFileEditName).hasFocus(); }));

    // Mends the first problem, so that the next accept() gets as far as the SoundFont path.
    Control<QLineEdit>(dialog, kWavFileEditName).setText(dataHome_.filePath("a.wav"));
    Control<QLineEdit>(dialog, kSoundFontEditName).setText("/nonexistent/gm.sf2");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(
        Control<QLabel>(dialog, kSoundProblemLabelName).text().contains("/nonexistent/gm.sf2"));

    const QString soundFont = dataHome_.filePath("mine.sf2");
    QFile file(soundFont);
    // An empty file is enough here: the dialog takes a SoundFont path whose file exists and does
    // not look into its content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The click below does not return while the file dialog is open. The timer runs inside that
    // dialog's event loop, looks every 5 ms until the dialog is the active modal window, then
    // stops itself and answers.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            user.stop();
            testing::AnswerFileDialog(*files, soundFont);
        }
    });
    user.start(5);
    Control<QPushButton>(dialog, kSoundFontButtonName).click();
    EXPECT_EQ(Control<QLineEdit>(dialog, kSoundFontEditName).text(), soundFont);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The sound settings of the window are kept and play at the next playback:
// a WAV file chosen there is written by the next press of play.
TEST_F(SoundSettingsDialogTest, TheChoiceIsKeptAndPlaysNext) {
    // Rendering needs a real SoundFont, so a machine without one skips the test.
    if (!std::filesystem::exists(kDefaultSoundFont)) GTEST_SKIP() << "no SoundFont";
    test::TestServices services;
    const test::Findings& errors = services.findings;
    MainWindow window(test::WindowServicesOf(services));
    test::SongImageWriter writer = test::SongImageWriter::FullFile();
    writer.Cell(0, 69, slot::Hold, slot::TwoPart).Trailer(1, 4, 0, 0).Tempo(120);
    window.OpenSongPath(QString::fromStdString(writer.WriteFile("wav.ksd").string()));
    // The highest tempo keeps the playback short.
    testing::TempoSpin(window).setValue(kTempoMax);

    const QString wav = dataHome_.filePath("played.wav");
    // Plays the user in the same way: ShowSoundSettings() blocks until its dialog closes, so the
    // timer must be running before the call.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SoundSettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        user.stop();
        // Row 2 is the WAV file, after the synthesizer and the MIDI port.
        Control<QComboBox>(*dialog, kOutputComboName).setCurrentIndex(2);
        Control<QLineEdit>(*dialog, kWavFileEditName).setText(wav);
        dialog->accept();
    });
    user.start(5);
    window.ShowSoundSettings();
    // Accepting has two effects: the choice is stored for later starts, and the running sound
    // service gets the new device at once.
    EXPECT_EQ(LoadSoundSettings().wavFile, wav);
    EXPECT_EQ(services.sound.Device(), "wav:" + wav.toStdString());

    window.PlayOrStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Playing(); }, 10000));
    // Playing() turning false is not enough to read the file. The play thread has to end and the
    // playback has to stop before the size is checked.
    services.playback.WaitForPlayThread();
    services.playback.Stop();
    // A plain PCM WAV header takes 44 bytes, so a larger file holds samples too.
    EXPECT_GT(QFileInfo(wav).size(), 44);
    EXPECT_TRUE(errors.Lines().empty());
}

}  // namespace
}  // namespace kotoriba
