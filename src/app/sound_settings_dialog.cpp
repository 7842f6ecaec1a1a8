/*
 * Builds the sound settings dialog, checks what the user chose and puts it to use. The controls
 * themselves hold the state: Show fills them from a SoundSettings, Chosen reads them back, and
 * UpdateControls enables the fields that matter for the chosen output. OK passes through accept,
 * which closes the dialog only when Problem finds nothing. EditSoundSettings wraps this for the
 * running program: it loads the kept settings, runs the dialog, saves the choice and selects the
 * output.
 */
#include "app/sound_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/audio_input.h"
#include "app/install_paths.h"
#include "platform/rtmidi_output.h"

namespace kotoriba {
namespace {

// The rows of the output combo, in SoundOutput order.
const char* const kOutputItems[] = {
    QT_TRANSLATE_NOOP("kotoriba::SoundSettingsDialog", "シンセサイザー（スピーカーから鳴らす）"),
    QT_TRANSLATE_NOOP("kotoriba::SoundSettingsDialog", "MIDI ポート（つないだ音源に送る）"),
    QT_TRANSLATE_NOOP("kotoriba::SoundSettingsDialog", "WAV ファイル（演奏をファイルに書く）")};

const char* const kSoundFontFilter = QT_TRANSLATE_NOOP(
    "kotoriba::SoundSettingsDialog", "SoundFont (*.sf2 *.sf3);;すべてのファイル (*)");
const char* const kWavFilter =
    QT_TRANSLATE_NOOP("kotoriba::SoundSettingsDialog", "WAV ファイル (*.wav)");

constexpr int kPathFieldWidth = 320;

// Auto-default is turned off because a QDialog's push buttons have it on by default, and Enter in
// a path field could then open the file dialog instead of pressing OK.
QPushButton* MakeBrowseButton(QWidget* parent, const char* objectName, const QString& description) {
    auto* button = new QPushButton(SoundSettingsDialog::tr("参照..."), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    button->setAccessibleName(SoundSettingsDialog::tr("参照"));
    button->setAccessibleDescription(description);
    return button;
}

// A field and its 参照 button on one row.
QWidget* PathRow(QWidget* parent, QLineEdit* field, QPushButton* button) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    field->setMinimumWidth(kPathFieldWidth);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

}  // namespace

// The choice is read after exec returns but while the dialog still lives, since Chosen asks the
// controls.
std::optional<SoundSettings> SoundSettingsDialog::Run(QWidget* parent, const SoundSettings& current,
                                                      const std::vector<std::string>& ports,
                                                      bool overridden, const QStringList& inputs) {
    SoundSettingsDialog dialog(current, ports, overridden, inputs, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

// The controls must exist before Show fills them. UpdateControls is called once more by hand
// because the signals come only on a change: with Synthesizer and an empty SoundFont, Show changes
// neither the output row nor the text, and nothing else would set the enabled states.
SoundSettingsDialog::SoundSettingsDialog(const SoundSettings& current,
                                         const std::vector<std::string>& ports, bool overridden,
                                         const QStringList& inputs, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("音の設定"));
    CreateControls(ports, inputs, overridden);
    Show(current);
    UpdateControls();
}

void SoundSettingsDialog::CreateControls(const std::vector<std::string>& ports,
                                         const QStringList& inputs, bool overridden) {
    CreateOutputControls(ports);
    CreateSoundFontControls();
    CreateInputControls(inputs);
    problem_ = new QLabel(this);
    problem_->setObjectName(QString::fromLatin1(kSoundProblemLabelName));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #a02020;"));
    problem_->hide();
    LayOutControls(overridden);

    // Connected only after all controls are built. A combo box signals its first item as a change
    // of index, and UpdateControls would then use fields that are still null.
    connect(output_, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(soundFont_, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(wavButton_, &QPushButton::clicked, this, [this] { ChooseWavFile(); });
    connect(soundFontButton_, &QPushButton::clicked, this, [this] { ChooseSoundFont(); });
}

void SoundSettingsDialog::CreateOutputControls(const std::vector<std::string>& ports) {
    output_ = new QComboBox(this);
    output_->setObjectName(QString::fromLatin1(kOutputComboName));
    // The row number is cast to and from SoundOutput, so kOutputItems and the enum must keep the
    // same order.
    for (const char* item : kOutputItems) output_->addItem(tr(item));
    output_->setAccessibleDescription(tr("音をどこに出すか"));

    port_ = new QComboBox(this);
    port_->setObjectName(QString::fromLatin1(kPortComboName));
    for (const std::string& name : ports) port_->addItem(QString::fromStdString(name));
    // This row stands in for a port, so the combo is never empty and Chosen reads port 0 instead
    // of the index -1.
    if (ports.empty()) port_->addItem(tr("（MIDI ポートがありません）"));
    port_->setAccessibleDescription(tr("音を送る MIDI ポート"));

    wavFile_ = new QLineEdit(this);
    wavFile_->setObjectName(QString::fromLatin1(kWavFileEditName));
    wavFile_->setPlaceholderText(tr("書き出す WAV ファイルの名前"));
    wavButton_ = MakeBrowseButton(this, kWavFileButtonName, tr("書き出す WAV ファイルを選ぶ"));
}

void SoundSettingsDialog::CreateSoundFontControls() {
    soundFont_ = new QLineEdit(this);
    soundFont_->setObjectName(QString::fromLatin1(kSoundFontEditName));
    // The placeholder is more than a hint: UpdateControls and ChooseSoundFont read it back as the
    // path in use while the field is empty. With no installed SoundFont found, it shows the
    // default name.
    const QString installed = InstalledSoundFont(SharedDataFolder());
    soundFont_->setPlaceholderText(installed.isEmpty() ? QString::fromUtf8(kDefaultSoundFont)
                                                       : QFileInfo(installed).canonicalFilePath());
    soundFont_->setAccessibleDescription(
        tr("シンセサイザーの音色のファイル。空のときは一緒に入れた SoundFont"));
    soundFontButton_ =
        MakeBrowseButton(this, kSoundFontButtonName, tr("SoundFont のファイルを選ぶ"));
    soundFontInUse_ = new QLabel(this);
    soundFontInUse_->setWordWrap(true);
}

// The desktop's default input first, each input found, then none; the item's
// data is the device name kept in the settings.
void SoundSettingsDialog::CreateInputControls(const QStringList& inputs) {
    audioInput_ = new QComboBox(this);
    audioInput_->setObjectName(QString::fromLatin1(kAudioInputComboName));
    audioInput_->addItem(tr("既定のマイク"), QString::fromLatin1(kDefaultAudioInput));
    for (const QString& name : inputs) audioInput_->addItem(name, name);
    // Must stay the last row, because Show inserts an input that is not offered just before it.
    audioInput_->addItem(tr("使わない"), QString::fromLatin1(kNoAudioInput));
    audioInput_->setAccessibleDescription(tr("「聴く」で吹く音を聞き取るマイク"));
}

void SoundSettingsDialog::LayOutControls(bool overridden) {
    auto* form = new QFormLayout;
    // Each caption with its Alt key names its control for screen readers too.
    auto addRow = [&](const QString& caption, const QString& name, QWidget* field,
                      QWidget* control) {
        auto* label = new QLabel(caption, this);
        // The buddy is the control itself and not the row around it, so that Alt+W, for example,
        // puts the focus in the WAV field and not on the widget that holds the field and its
        // button.
        label->setBuddy(control);
        control->setAccessibleName(name);
        form->addRow(label, field);
    };
    addRow(tr("出力(&O)"), tr("出力"), output_, output_);
    addRow(tr("MIDI ポート(&P)"), tr("MIDI ポート"), port_, port_);
    addRow(tr("WAV ファイル(&W)"), tr("WAV ファイル"), PathRow(this, wavFile_, wavButton_),
           wavFile_);
    addRow(tr("SoundFont(&S)"), QStringLiteral("SoundFont"),
           PathRow(this, soundFont_, soundFontButton_), soundFont_);
    form->addRow(QString(), soundFontInUse_);
    addRow(tr("マイク(&M)"), tr("マイク"), audioInput_, audioInput_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
    // QDialog::accept is virtual, so this connection runs the dialog's own accept with its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (overridden) {
        layout->addWidget(new QLabel(
            tr("起動のときの --midi-out / --soundfont / --audio-in（または KOTORIBA_MIDI_OUT / "
               "KOTORIBA_SOUNDFONT / KOTORIBA_AUDIO_IN）の指定が、この設定より優先されています。"),
            this));
    }
    // Hidden until accept finds a problem, and a hidden widget takes no room in the layout.
    layout->addWidget(problem_);
    layout->addWidget(buttons);

    // Tab goes down the rows, each field before its 参照, then OK and cancel.
    QWidget* const order[] = {output_,
                              port_,
                              wavFile_,
                              wavButton_,
                              soundFont_,
                              soundFontButton_,
                              audioInput_,
                              buttons->button(QDialogButtonBox::Ok),
                              buttons->button(QDialogButtonBox::Cancel)};
    // Each call places one control after the one before it, so the pairs have to be linked from
    // first to last.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void SoundSettingsDialog::Show(const SoundSettings& settings) {
    output_->setCurrentIndex(static_cast<int>(settings.output));
    // Rows are added up to the missing number so that the row stays equal to the port number. With
    // one port present and port 3 kept, rows 1, 2 and 3 are added and row 3 is chosen. With no
    // ports, the row that says so counts as row 0.
    if (settings.port >= port_->count() && settings.output == SoundOutput::MidiPort) {
        // A port that is not there now (unplugged) stays chosen by its number.
        for (int missing = port_->count(); missing <= settings.port; ++missing)
            port_->addItem(tr("ポート %1（見つかりません）").arg(missing));
    }
    // The limit matters for the other outputs, where no rows were added: a port number past the
    // end then falls on the last row.
    port_->setCurrentIndex(std::min(settings.port, port_->count() - 1));
    wavFile_->setText(settings.wavFile);
    soundFont_->setText(settings.soundFont);
    // A kept input that is not offered now (unplugged, a recording) stays chosen.
    int input = audioInput_->findData(settings.audioInput);
    // The new row goes before the last one. With three rows it is inserted at 2, the count becomes
    // 4, and 4 - 2 gives its index again.
    if (input < 0) {
        audioInput_->insertItem(audioInput_->count() - 1, settings.audioInput, settings.audioInput);
        input = audioInput_->count() - 2;
    }
    audioInput_->setCurrentIndex(input);
}

// Reads every control whether enabled or not, so the result can hold a WAV name while another
// output is chosen. Paths lose the spaces around them, and a field of spaces alone counts as
// empty. The audio input comes from the item's data, since the text shown may be a translated
// caption.
SoundSettings SoundSettingsDialog::Chosen() const {
    SoundSettings settings;
    settings.output = static_cast<SoundOutput>(output_->currentIndex());
    settings.port = port_->currentIndex();
    settings.wavFile = wavFile_->text().trimmed();
    settings.soundFont = soundFont_->text().trimmed();
    settings.audioInput = audioInput_->currentData().toString();
    return settings;
}

void SoundSettingsDialog::UpdateControls() {
    const auto output = static_cast<SoundOutput>(output_->currentIndex());
    port_->setEnabled(output == SoundOutput::MidiPort);
    wavFile_->setEnabled(output == SoundOutput::WavFile);
    wavButton_->setEnabled(output == SoundOutput::WavFile);
    // A MIDI port plays with the sounds of its own instrument.
    const bool synthesized = output != SoundOutput::MidiPort;
    // The SoundFont stays open to change for a WAV file as well, because that output is
    // synthesized too.
    soundFont_->setEnabled(synthesized);
    soundFontButton_->setEnabled(synthesized);
    const QString path =
        Chosen().soundFont.isEmpty() ? soundFont_->placeholderText() : Chosen().soundFont;
    // Checked again at each change of the text, so the line tells while the user types whether the
    // path names a file.
    soundFontInUse_->setText(QFileInfo(path).isFile()
                                 ? tr("使う SoundFont: %1").arg(path)
                                 : tr("SoundFont が見つかりません: %1").arg(path));
    soundFontInUse_->setEnabled(synthesized);
}

// Starts in the folder of the name already in the field. Cancelling leaves the field as it was.
void SoundSettingsDialog::ChooseWavFile() {
    QFileDialog dialog(this, tr("WAV ファイル"), QFileInfo(wavFile_->text()).path(),
                       tr(kWavFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added to a name typed without an ending: "take" becomes "take.wav".
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    if (!wavFile_->text().isEmpty()) dialog.selectFile(wavFile_->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        wavFile_->setText(dialog.selectedFiles().front());
}

void SoundSettingsDialog::ChooseSoundFont() {
    // With an empty field the file dialog opens in the folder of the SoundFont in use, taken from
    // the placeholder.
    const QString shown =
        Chosen().soundFont.isEmpty() ? soundFont_->placeholderText() : Chosen().soundFont;
    QFileDialog dialog(this, QStringLiteral("SoundFont"), QFileInfo(shown).path(),
                       tr(kSoundFontFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Setting the text signals a change, which makes UpdateControls refresh the line that shows
    // the SoundFont in use.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        soundFont_->setText(dialog.selectedFiles().front());
}

// Gives one reason at a time, the missing WAV name before the SoundFont.
QString SoundSettingsDialog::Problem() const {
    const SoundSettings chosen = Chosen();
    if (chosen.output == SoundOutput::WavFile && chosen.wavFile.isEmpty())
        return tr("WAV ファイルの名前を入れてください。");
    // An empty SoundFont passes, as it stands for the installed one. With a MIDI port a wrong path
    // is no obstacle, because the SoundFont is not used there.
    if (chosen.output != SoundOutput::MidiPort && !chosen.soundFont.isEmpty() &&
        !QFileInfo(chosen.soundFont).isFile())
        return tr("SoundFont「%1」が見つかりません。ほかのファイルを選ぶか、空にしてください。")
            .arg(chosen.soundFont);
    return {};
}

// With a problem QDialog::accept is not called, so the dialog stays open, shows the reason and
// moves the focus to the field to correct.
void SoundSettingsDialog::accept() {
    const QString problem = Problem();
    if (problem.isEmpty()) {
        QDialog::accept();
        return;
    }
    problem_->setText(problem);
    problem_->show();
    const SoundSettings chosen = Chosen();
    // Repeats the first test of Problem to find the field the message is about. The two must keep
    // the same order: any reason other than the WAV name sends the focus to the SoundFont field.
    if (chosen.output == SoundOutput::WavFile && chosen.wavFile.isEmpty()) {
        wavFile_->setFocus();
    } else {
        soundFont_->setFocus();
    }
}

std::optional<SoundSettings> EditSoundSettings(QWidget* parent, const CommandLine& options,
                                               MidiOutputChoice& sound) {
    const bool overridden =
        !options.midiOut.empty() || !options.soundfont.empty() || !options.audioIn.empty();
    // The dialog starts from the kept settings, not from the command line's, so pressing OK does
    // not store a device given for this run alone.
    const std::optional<SoundSettings> chosen = SoundSettingsDialog::Run(
        parent, LoadSoundSettings(), MidiOutputPortNames(), overridden, AudioInputDeviceNames());
    // On cancel nothing is saved and the output stays as it is.
    if (!chosen) return std::nullopt;
    SaveSoundSettings(*chosen);
    // Ports open now stay usable until they close: the next playback plays
    // through the new choice.
    static_cast<void>(sound.Select(StartSoundSetting(options, *chosen)));
    // This is the choice as saved, without the command line's values that were laid over it for
    // the output.
    return chosen;
}

}  // namespace kotoriba
