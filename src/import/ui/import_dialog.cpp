#include "import/ui/import_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "controls/dialog_units.h"
#include "controls/text_fit.h"
#include "import/channel_summary.h"
#include "import/import_pipeline.h"
#include "import/musicxml_import.h"
#include "language/report_text.h"
#include "platform/ui_post.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "report/error_codes.h"
#include "song/bar_lines.h"
#include "song/song_tables.h"

namespace kotoriba {

namespace {

// A button that closes the dialog waits this long after its release, so that
// the face is seen come back up.
constexpr int kCloseDelayMs = 100;

// The template's size and its channel list, in dialog units; the list shows
// one line, its drop-down the template's height.
constexpr int kDialogWidthUnits = 143, kDialogHeightUnits = 132;
constexpr int kListX = 7, kListY = 7, kListWidth = 64, kListDropHeight = 87;
constexpr int kListHeight = 20;

// Below the buttons: the findings, then metre, tempo and key, then the first
// bar line (dialog units), then the notice line (pixels).
constexpr int kFindingsY = 51, kFindingsHeight = 38;
constexpr int kChoiceY = 92, kChoiceHeight = 12;
constexpr int kBarLineY = 107;
constexpr int kSixteenthsPerBeat = 4;
constexpr int kNoticeLineHeight = 14;

constexpr std::array<ButtonSpec, kImportButtonCount> kButtons = {{
    {kImportLabel, {20, 40, 108, 67}},
    {kCancelLabel, {140, 40, 228, 67}},
    {kPreviewPlayLabel, {140, 5, 228, 32}},
}};

}  // namespace

QString ImportFindingsText(const ImportResult& f) {
    const int numerator = f.timeSignature >> 8;
    const int denominator = f.timeSignature & 0xFF;
    const QString signature = QStringLiteral("%1/%2").arg(numerator).arg(denominator);
    QString metre = f.timeSignature == 0
                        ? ImportDialog::tr("拍子指定なし (4/4)")
                        : ImportDialog::tr("%1 (%2拍)").arg(signature).arg(f.beats);
    if (f.metre.fit == MetreFit::TwoMeasuresInOne) {
        metre = ImportDialog::tr("%1 (2小節で%2拍)").arg(signature).arg(f.metre.beats);
    }
    QString text = ImportDialog::tr("拍子 %1・テンポ %2%3\n調 %4・Channel %5")
                       .arg(metre)
                       .arg(f.fileTempo.bpm)
                       .arg(f.fileTempo.found ? QString() : ImportDialog::tr(" (指定なし)"))
                       .arg(QString::fromStdString(f.foundKey))
                       .arg(f.melodyChannel + 1);
    if (f.runnerUp >= 0 && f.runnerUp != f.melodyChannel) {
        text += ImportDialog::tr("（次点 Channel %1）").arg(f.runnerUp + 1);
    }
    if (f.metre.fit == MetreFit::Fallback && f.timeSignature != 0) {
        text += ImportDialog::tr("\n%1 は 4/4 で読み込みます。").arg(signature);
    }
    if (f.metreChanges) {
        text += ImportDialog::tr("\n拍子は途中で変わります。");
    }
    return text;
}

std::unique_ptr<SongData> ImportDialog::Run(QWidget* parent, std::unique_ptr<SongData> song,
                                            const std::filesystem::path& path,
                                            const ImportDialogServices& services,
                                            ImportDialogOutcome* outcome) {
    if (!song) song = SongData::CreateEmpty();
    ImportDialog dialog(std::move(song), path, services, parent);
    dialog.exec();
    if (outcome) {
        outcome->importedChannel = dialog.Song() ? dialog.ImportedChannel() : std::nullopt;
        outcome->fileMessage = dialog.Song() ? dialog.FileMessage() : std::nullopt;
        outcome->simplificationNotice =
            dialog.Song() ? dialog.SimplificationNoticeText() : QString();
        outcome->musicDelay = dialog.MusicDelay();
    }
    return dialog.TakeSong();
}

namespace {

// Findings of a reading that tell of a file's ways, not of damage: a master
// volume set or found twice, a long event (a voice setting may be one).
bool IsRoutineReport(const Diagnostic& found) {
    static constexpr ReportCode kRoutine[] = {
        m1dt::kSeveralMasterVolumes, m1dt::kMasterVolumeAdded, mdtk::kSharedFlag,
        mdtk::kSeveralMasterVolumes, mdtk::kLargeEvent,        muev::kDataTooLarge,
    };
    return std::ranges::find(kRoutine, found.code) != std::end(kRoutine);
}

Diagnostic Said(ReportCode code, std::vector<std::string> arguments = {}) {
    return {code, Severity::Error, std::move(arguments)};
}

}  // namespace

std::optional<Diagnostic> ImportDialog::FileMessage() const {
    if (!song_ || !importedChannel_) return std::nullopt;
    const Diagnostics& found = readingReports_;
    if (std::ranges::all_of(found, IsRoutineReport)) return std::nullopt;
    if (Contains(found, gene::kCannotOpenFile)) return Said(message::kMidiNotOpened);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    if (Contains(found, m1dt::kTooLarge) ||
        (!error && size > static_cast<std::uintmax_t>(kFileCapacity))) {
        return Said(message::kMidiTooLarge);
    }
    if (song_->measureCount <= 0) return Said(message::kNotAMidiFile);
    return Said(message::kDamagedMidi, {std::to_string(song_->measureCount)});
}

void ImportDialog::ShowAsNotices(const Diagnostics& found) {
    for (const Diagnostic& diagnostic : found) {
        // A master volume put where the file had none changes nothing the
        // player hears: it is no news.
        if (diagnostic.code == m1dt::kMasterVolumeAdded) continue;
        if (!shownNotices_.insert(Describe(diagnostic)).second) continue;
        Diagnostic notice = diagnostic;
        if (notice.severity == Severity::Error) notice.severity = Severity::Repair;
        reporter_.Report(std::move(notice));
    }
}

QString ImportButtonControlName(ImportButton button) {
    return QStringLiteral("importButton") + QString::number(static_cast<int>(button));
}

ImportDialog::ImportDialog(std::unique_ptr<SongData> song, std::filesystem::path path,
                           const ImportDialogServices& services, QWidget* parent)
    : SkinnedDialog(IsMusicXmlPath(path) ? tr("MusicXML インポート") : tr("MIDI インポート"),
                    kDialogWidthUnits, kDialogHeightUnits, ButtonLevel::Dialog, parent),
      path_(std::move(path)),
      song_(std::move(song)),
      reporter_(services.reporter),
      notices_(services.notices),
      playback_(services.playback),
      worker_(std::make_unique<PlaybackWorker>(services.playback)) {
    SetUpDialog();
}

ImportDialog::~ImportDialog() { ShutDown(); }

void ImportDialog::SetUpDialog() {
    scoreFile_ = IsMusicXmlPath(path_);
    channelList_ = new QComboBox(this);
    channelList_->setObjectName(kChannelListName);
    KeepDefaultColours(*channelList_);
    const QRect list = DialogUnitRect(kListX, kListY, kListWidth, kListDropHeight);
    channelList_->setGeometry(list.x(), list.y(), list.width(), kListHeight);
    channelList_->setMaxVisibleItems(kChannelCount);
    channelList_->setAccessibleName(scoreFile_ ? tr("パート") : tr("チャンネル"));
    channelList_->setAccessibleDescription(tr("旋律として取り込むもの"));

    previewSequence_.reset();
    previewCopy_.reset();
    playing_ = false;

    CreateButtons(kButtons, kImportButtonTextColour);
    for (int i = 0; i < kImportButtonCount; ++i) {
        ButtonControlAt(i).setObjectName(ImportButtonControlName(static_cast<ImportButton>(i)));
    }
    // The program's notices (the import's among them) show here too.
    noticeLine_ = new NoticeLine(notices_, this);
    const QRect barLine = DialogUnitRect(kListX, kBarLineY, 0, kChoiceHeight);
    noticeLine_->setGeometry(4, barLine.bottom() + 2, width() - 8, kNoticeLineHeight);
    CreateBarLineControl();
    if (scoreFile_) {
        // A score that cannot be read has been reported; its list stays empty.
        score_ = LoadMusicXmlScore(path_, reporter_);
        FillPartList();
        ShowScoreUpbeat();
        return;
    }
    {
        // Reading the file says what is wrong with it; the window sums it up
        // after the import (FileMessage).
        DiagnosticCollector reading;
        Reporter readingReporter(reading);
        previewSequence_ =
            std::make_unique<MidiFormat0>(MidiFormat0::Read(path_, readingReporter, kFileCapacity));
        readingReports_ = reading.Take();
    }
    ShowAsNotices(readingReports_);
    FillChannelList();
    CreateChoiceControls();
    ShowFindings();
}

void ImportDialog::CreateChoiceControls() {
    findingsLabel_ = new QLabel(this);
    findingsLabel_->setObjectName(kFindingsLabelName);
    findingsLabel_->setWordWrap(true);
    findingsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    findingsLabel_->setGeometry(DialogUnitRect(kListX, kFindingsY, 129, kFindingsHeight));

    auto caption = [this](const QString& text, int x, int width) {
        auto* label = new QLabel(text, this);
        label->setGeometry(DialogUnitRect(x, kChoiceY + 2, width, kChoiceHeight - 2));
        return label;
    };
    QLabel* beatsCaption = caption(tr("拍子"), kListX, 14);
    beatsSpin_ = new QSpinBox(this);
    beatsSpin_->setAccessibleName(tr("拍子"));
    beatsSpin_->setObjectName(kBeatsSpinName);
    beatsSpin_->setRange(kMinMeasureBeats, kMaxMeasureBeats);
    beatsSpin_->setSuffix(tr("拍"));
    beatsSpin_->setGeometry(DialogUnitRect(21, kChoiceY, 24, kChoiceHeight));

    QLabel* tempoCaption = caption(tr("テンポ"), 48, 20);
    tempoSpin_ = new QSpinBox(this);
    tempoSpin_->setObjectName(kImportTempoSpinName);
    tempoSpin_->setAccessibleName(tr("テンポ"));
    tempoSpin_->setRange(kImportTempoMin, kImportTempoMax);
    tempoSpin_->setGeometry(DialogUnitRect(68, kChoiceY, 26, kChoiceHeight));

    QLabel* keyCaption = caption(tr("調"), 97, 8);
    keyList_ = new QComboBox(this);
    keyList_->setObjectName(kKeyListName);
    keyList_->setAccessibleName(tr("調"));
    for (const KeyRow& row : KeyTable)
        keyList_->addItem(QString::fromUtf8(row.name.data(), static_cast<int>(row.name.size())));
    keyList_->setGeometry(DialogUnitRect(105, kChoiceY, 31, kChoiceHeight));
    keyList_->setMaxVisibleItems(kKeyCount);
    for (QWidget* control : std::initializer_list<QWidget*>{beatsSpin_, tempoSpin_, keyList_}) {
        KeepDefaultColours(*control);
    }
    // Words of another language may need more room than the Japanese.
    QWidget* const row[] = {beatsCaption, beatsSpin_, tempoCaption,
                            tempoSpin_,   keyCaption, keyList_};
    FitRowToTexts(row);
    // Where they still do not fit, the dialog grows to keep its margin.
    const int right = keyList_->geometry().right() + 1 + DialogUnitsToPixelsX(kListX);
    if (right > width()) setFixedWidth(right);
    // Measures of another length hold another upbeat.
    connect(beatsSpin_, &QSpinBox::valueChanged, this,
            [this](int beats) { SetUpbeatRange(beats); });
}

// The first bar line: how many sixteenths of the music come before it. The
// import finds it; the player may move it before the score is written.
void ImportDialog::CreateBarLineControl() {
    auto* caption = new QLabel(tr("弱起"), this);
    caption->setGeometry(DialogUnitRect(kListX, kBarLineY + 2, 14, kChoiceHeight - 2));
    upbeatSpin_ = new QSpinBox(this);
    upbeatSpin_->setObjectName(kUpbeatSpinName);
    upbeatSpin_->setAccessibleName(tr("弱起"));
    upbeatSpin_->setSuffix(QStringLiteral("/16"));
    upbeatSpin_->setToolTip(
        tr("最初の小節線の前にある音の長さ（16分音符いくつ分）。16分音符ずつ動かせます。"));
    upbeatSpin_->setGeometry(DialogUnitRect(21, kBarLineY, 30, kChoiceHeight));
    upbeatSpin_->setAccessibleDescription(upbeatSpin_->toolTip());
    KeepDefaultColours(*upbeatSpin_);
    SetUpbeatRange(kFallbackBeats);
    QWidget* const row[] = {caption, upbeatSpin_};
    FitRowToTexts(row);
}

void ImportDialog::SetUpbeatRange(int beats) {
    upbeatSpin_->setRange(0, std::max(0, beats * kSixteenthsPerBeat - 1));
}

void ImportDialog::ShowScoreUpbeat() {
    if (!score_) return;
    const SongMetre metre = MapMetre(score_->beats, score_->beatType);
    SetUpbeatRange(metre.beats);
    const double pickup = score_->pickup > 0 && score_->pickup < metre.beats ? score_->pickup : 0;
    foundUpbeat_ = static_cast<int>(std::lround(pickup * kSixteenthsPerBeat));
    upbeatSpin_->setValue(foundUpbeat_);
}

// A first import into a scratch song finds what the dialog offers; its reports
// wait for the real import, which shows them.
void ImportDialog::ShowFindings() {
    {
        DiscardingSink quiet;
        Reporter quietReporter(quiet);
        std::unique_ptr<SongData> scratch = SongData::CreateEmpty();
        findings_ = ImportMidiFile(path_, *scratch, quietReporter);
    }

    findingsLabel_->setText(ImportFindingsText(findings_));
    SetUpbeatRange(findings_.beats);
    foundUpbeat_ = findings_.upbeatSixteenths;
    upbeatSpin_->setValue(foundUpbeat_);
    beatsSpin_->setValue(findings_.beats);
    tempoSpin_->setValue(findings_.tempo);
    keyList_->setCurrentIndex(SongData::KeyIndexOf(findings_.keyName));
}

ImportChoices ImportDialog::Choices() const {
    ImportChoices choices;
    choices.beats = beatsSpin_->value();
    choices.tempo = tempoSpin_->value();
    choices.keyIndex = keyList_->currentIndex();
    return choices;
}

// One row per part, in the file's order, with its note count and range; the
// part the import would choose is selected.
void ImportDialog::FillPartList() {
    if (!score_) return;
    const MusicXmlPartRanking ranking = RankMusicXmlParts(*score_);
    for (std::size_t i = 0; i < score_->parts.size(); ++i) {
        QString row = QString::fromStdString(PartLabel(score_->parts[i]));
        if (static_cast<int>(i) == ranking.runnerUp) row += tr(kRunnerUpMark);
        channelList_->addItem(row, static_cast<int>(i));
    }
    if (ranking.best >= 0) channelList_->setCurrentIndex(ranking.best);
    // A part's name is longer than "Channel 16": the drop-down shows it whole.
    constexpr int kPopupMargin = 24;
    channelList_->view()->setMinimumWidth(channelList_->view()->sizeHintForColumn(0) +
                                          kPopupMargin);
}

// One row per channel that carries channel events and is not a drum channel,
// "Channel 1" for channel 0 with its instrument and range; the row's data is
// the channel. The list starts on the melody the analysis finds.
void ImportDialog::FillChannelList() {
    const MidiTrack* track = previewSequence_->Track();
    if (!track) return;
    const SequenceSummary summary = SummariseSequence(*previewSequence_, reporter_);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (!previewSequence_->HasChannel(channel, reporter_) || track->IsDrumChannel(channel)) {
            continue;
        }
        const ChannelSummary& found = summary.channels[channel];
        const QString instrument = QCoreApplication::translate(
            kGmProgramContext, std::string(GmProgramName(found.program)).c_str());
        QString row =
            QString::fromStdString(ChannelRowText(channel, found, instrument.toStdString()));
        if (channel == summary.runnerUp) row += tr(kRunnerUpMark);
        channelList_->addItem(row, channel);
    }
    const int melodyRow = channelList_->findData(summary.melodyChannel);
    if (channelList_->count() > 0) channelList_->setCurrentIndex(std::max(melodyRow, 0));
}

int ImportDialog::ChannelOfRow(int row) const {
    if (row < 0 || row >= channelList_->count()) return -1;
    return channelList_->itemData(row).toInt();
}

void ImportDialog::OnButtonPressed(int index) {
    switch (static_cast<ImportButton>(index)) {
        case ImportButton::Import:
            RunImport();
            break;
        case ImportButton::Cancel:
            song_.reset();
            break;
        case ImportButton::PlayStop:
            if (playing_) {
                StopPreview();
            } else {
                StartPreview();
            }
            break;
    }
}

void ImportDialog::OnButtonReleased(int index) {
    int result = -1;
    if (index == static_cast<int>(ImportButton::Import)) result = QDialog::Accepted;
    if (index == static_cast<int>(ImportButton::Cancel)) result = QDialog::Rejected;
    if (result < 0) return;
    QTimer::singleShot(kCloseDelayMs, this, [this, result] { done(result); });
}

// The whole import: the karaoke file rescaled to 96 ticks per quarter, the
// channel roles, and the selected channel written into the song as the melody
// (the analysis only chose the list's first selection), in the metre, tempo
// and key the user kept or chose.
void ImportDialog::RunImport() {
    if (!song_) return;  // deleted by the cancel button a moment ago
    if (scoreFile_) {
        // A score that could not be read leaves the song as it was.
        if (!score_) return;
        const MusicXmlImport result =
            ImportMusicXml(*score_, ChannelOfRow(channelList_->currentIndex()), *song_, reporter_);
        simplificationNotice_ =
            QString::fromStdString(SimplificationNotice(result.simplified, ProgramWords()));
        upbeatSpin_->interpretText();
        MoveBarLines(*song_, upbeatSpin_->value() - foundUpbeat_);
        return;
    }
    beatsSpin_->interpretText();
    tempoSpin_->interpretText();
    const int selected = ChannelOfRow(channelList_->currentIndex());
    ChannelOverride useSelected;
    if (selected >= 0)
        useSelected = [selected](int& channel, const KaraokeMidiFile&) { channel = selected; };
    // The import reads the file again: what the reading said has been shown.
    // Its own notices join them; an error that is not the reading's is an error.
    DiagnosticCollector importing;
    Reporter importingReporter(importing);
    const ImportResult result =
        ImportMidiFile(path_, *song_, importingReporter, useSelected, Choices());
    importedChannel_ = result.melodyChannel;
    // The bar lines where the player put them; the file's other channels follow the music.
    upbeatSpin_->interpretText();
    const int moved = MoveBarLines(*song_, upbeatSpin_->value() - result.upbeatSixteenths);
    musicDelay_ = result.musicDelay + std::int64_t{moved} * kImportResolution / 4;
    simplificationNotice_ =
        QString::fromStdString(SimplificationNotice(result.simplified, ProgramWords()));
    for (Diagnostic& found : importing.Take()) {
        if (found.severity != Severity::Error || shownNotices_.contains(Describe(found))) {
            ShowAsNotices({found});
        } else {
            reporter_.Report(std::move(found));
        }
    }
}

void ImportDialog::StartPreview() {
    const int channel = ChannelOfRow(channelList_->currentIndex());
    if (channel < 0) return;  // an empty list: nothing to listen to
    // One playback at a time: one still running (the main window's) ends now
    // rather than after the player's wait for it.
    if (playback_.HasPlayer()) worker_->Stop();

    playing_ = true;
    SetPlayLabel(kPreviewStopLabel);
    std::shared_ptr<MidiFormat0> copy;
    if (score_) {
        copy = std::make_shared<MidiFormat0>(MusicXmlPreview(*score_, channel, reporter_));
    } else {
        copy = std::make_shared<MidiFormat0>(MidiFormat0::Copy(*previewSequence_, reporter_));
        copy->KeepChannel(channel);
    }
    previewCopy_ = copy;
    const std::uint64_t preview = ++preview_;
    // The end notice comes on the play thread; the dialog hears of it on the
    // UI thread, if it is still open (the pointer is made here, on that thread).
    const QPointer<ImportDialog> dialog(this);
    worker_->Preview(previewCopy_, [dialog, preview] {
        PostToUi([dialog, preview] {
            if (dialog) dialog->OnPreviewEnded(preview);
        });
    });
}

void ImportDialog::StopPreview() {
    worker_->Stop();
    SetPlayLabel(kPreviewPlayLabel);
    playing_ = false;
}

void ImportDialog::OnPreviewEnded(std::uint64_t preview) {
    if (!playing_ || preview != preview_) return;
    playing_ = false;
    SetPlayLabel(kPreviewPlayLabel);
}

void ImportDialog::SetPlayLabel(const char* label) {
    Buttons().SetLabel(static_cast<int>(ImportButton::PlayStop), tr(label));
    Buttons().ShowAll();
}

void ImportDialog::OnClosing() {
    if (playing_) StopPreview();
}

void ImportDialog::ShutDown() {
    if (playing_) StopPreview();
    previewSequence_.reset();
    previewCopy_.reset();
    score_.reset();
}

}  // namespace kotoriba
