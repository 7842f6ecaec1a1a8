#include "import/ui/import_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "controls/dialog_look.h"
#include "controls/dialog_units.h"
#include "controls/notice_line.h"
#include "import/channel_summary.h"
#include "import/import_pipeline.h"
#include "import/musicxml_import.h"
#include "platform/error_box.h"
#include "platform/ui_post.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "report/error_codes.h"
#include "song/bar_lines.h"
#include "song/song_tables.h"

namespace kotoriba {

namespace {

ImportDialog* g_importDialog = nullptr;

// Counts the previews started in the program, so that the end notice of one
// that was stopped (or of an earlier dialog's) changes nothing. UI thread only.
std::uint64_t g_previewCount = 0;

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
    QString metre = f.timeSignature == 0 ? QStringLiteral("拍子指定なし (4/4)")
                                         : QStringLiteral("%1 (%2拍)").arg(signature).arg(f.beats);
    if (f.metre.fit == MetreFit::TwoMeasuresInOne) {
        metre = QStringLiteral("%1 (2小節で%2拍)").arg(signature).arg(f.metre.beats);
    }
    QString text = QStringLiteral("拍子 %1・テンポ %2%3\n調 %4・Channel %5")
                       .arg(metre)
                       .arg(f.fileTempo.bpm)
                       .arg(f.fileTempo.found ? QString() : QStringLiteral(" (指定なし)"))
                       .arg(QString::fromStdString(f.foundKey))
                       .arg(f.melodyChannel + 1);
    if (f.runnerUp >= 0 && f.runnerUp != f.melodyChannel) {
        text += QStringLiteral("（次点 Channel %1）").arg(f.runnerUp + 1);
    }
    if (f.metre.fit == MetreFit::Fallback && f.timeSignature != 0) {
        text += QStringLiteral("\n%1 は 4/4 で読み込みます。").arg(signature);
    }
    if (f.metreChanges) {
        text += QStringLiteral("\n拍子は途中で変わります。");
    }
    return text;
}

std::unique_ptr<SongData> ImportDialog::Run(QWidget* parent, std::unique_ptr<SongData> song,
                                            const std::filesystem::path& path,
                                            ImportDialogOutcome* outcome) {
    if (!song) song = SongData::CreateEmpty();
    ImportDialog dialog(std::move(song), path, parent);
    dialog.exec();
    if (outcome) {
        outcome->importedChannel = dialog.Song() ? dialog.ImportedChannel() : std::nullopt;
        outcome->fileMessage = dialog.Song() ? dialog.FileMessage() : QString();
        outcome->simplificationNotice =
            dialog.Song() ? dialog.SimplificationNoticeText() : QString();
        outcome->musicDelay = dialog.MusicDelay();
    }
    return dialog.TakeSong();
}

namespace {

// Lines of a reading that tell of a file's ways, not of damage: a master
// volume set or found twice, a long event (a voice setting may be one).
bool IsRoutineReport(const std::string& line) {
    struct Report {
        ErrorModule module;
        ErrorCode code;
    };
    static constexpr Report kRoutine[] = {
        {ErrorModule::MidiFormat1, 0x03000006},  // several master volumes
        {ErrorModule::MidiFormat1, 0x03000016},  // a master volume set
        {ErrorModule::MidiTrack, 0x0D000009},    // several master volumes (the generic text)
        {ErrorModule::MidiTrack, 0x0D000011},    // several master volumes
        {ErrorModule::MidiTrack, 0x0D00000B},    // an event of 256 bytes or more
        {ErrorModule::MusicEvent, 0x06000001},   // the same, stored
    };
    return std::ranges::any_of(kRoutine,
                               [&](const Report& r) { return IsReportOf(line, r.module, r.code); });
}

bool AnyReportOf(const std::vector<std::string>& lines, ErrorModule module, ErrorCode code) {
    return std::ranges::any_of(
        lines, [&](const std::string& line) { return IsReportOf(line, module, code); });
}

}  // namespace

QString ImportDialog::FileMessage() const {
    if (!song_ || !importedChannel_) return {};
    const std::vector<std::string>& lines = readingReports_;
    if (std::ranges::all_of(lines, IsRoutineReport)) return {};
    if (AnyReportOf(lines, ErrorModule::General, gene::kCannotOpenFile)) {
        return QString::fromUtf8(kMidiNotOpenedMessage);
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    constexpr ErrorCode kFormat1TooLarge = 0x03000019;
    if (AnyReportOf(lines, ErrorModule::MidiFormat1, kFormat1TooLarge) ||
        (!error && size > static_cast<std::uintmax_t>(kFileCapacity))) {
        return QString::fromUtf8(kMidiTooLargeMessage);
    }
    if (song_->measureCount <= 0) return QString::fromUtf8(kNotAMidiFileMessage);
    return QString::fromUtf8(kDamagedMidiMessage).arg(song_->measureCount);
}

void ImportDialog::ShowAsNotices(const std::vector<std::string>& lines) {
    constexpr ErrorCode kMasterVolumeAdded = 0x03000016;
    for (const std::string& line : lines) {
        // A master volume put where the file had none changes nothing the
        // player hears: it is no news.
        if (IsReportOf(line, ErrorModule::MidiFormat1, kMasterVolumeAdded)) continue;
        if (shownNotices_.insert(line).second) ShowNoticeLine(line);
    }
}

QString ImportButtonControlName(ImportButton button) {
    return QStringLiteral("importButton") + QString::number(static_cast<int>(button));
}

ImportDialog* ImportDialog::Instance() { return g_importDialog; }

ImportDialog::ImportDialog(std::unique_ptr<SongData> song, std::filesystem::path path,
                           QWidget* parent)
    : QDialog(parent), path_(std::move(path)), song_(std::move(song)) {
    SetUpDialog();
}

ImportDialog::~ImportDialog() { ShutDown(); }

void ImportDialog::SetUpDialog() {
    scoreFile_ = IsMusicXmlPath(path_);
    ApplyDialogLook(
        *this,
        scoreFile_ ? QStringLiteral("MusicXML インポート") : QStringLiteral("MIDI インポート"),
        kDialogWidthUnits, kDialogHeightUnits);
    channelList_ = new QComboBox(this);
    channelList_->setObjectName(kChannelListName);
    KeepDefaultColours(*channelList_);
    const QRect list = DialogUnitRect(kListX, kListY, kListWidth, kListDropHeight);
    channelList_->setGeometry(list.x(), list.y(), list.width(), kListHeight);
    channelList_->setMaxVisibleItems(kChannelCount);

    g_importDialog = this;
    previewSequence_.reset();
    previewCopy_.reset();
    playing_ = false;

    CreateButtons();
    // The program's notices (the import's among them) show here too.
    noticeLine_ = new NoticeLine(this);
    const QRect barLine = DialogUnitRect(kListX, kBarLineY, 0, kChoiceHeight);
    noticeLine_->setGeometry(4, barLine.bottom() + 2, width() - 8, kNoticeLineHeight);
    CreateBarLineControl();
    if (scoreFile_) {
        // A score that cannot be read has been reported; its list stays empty.
        score_ = LoadMusicXmlScore(path_);
        FillPartList();
        ShowScoreUpbeat();
        return;
    }
    {
        // Reading the file says what is wrong with it; the window sums it up
        // after the import (FileMessage).
        ScopedReportCollector reading;
        previewSequence_ = std::make_unique<MidiFormat0>(MidiFormat0::Read(path_, kFileCapacity));
        readingReports_ = reading.Lines();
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
    };
    caption(QStringLiteral("拍子"), kListX, 14);
    beatsSpin_ = new QSpinBox(this);
    beatsSpin_->setObjectName(kBeatsSpinName);
    beatsSpin_->setRange(kMinMeasureBeats, kMaxMeasureBeats);
    beatsSpin_->setSuffix(QStringLiteral("拍"));
    beatsSpin_->setGeometry(DialogUnitRect(21, kChoiceY, 24, kChoiceHeight));

    caption(QStringLiteral("テンポ"), 48, 20);
    tempoSpin_ = new QSpinBox(this);
    tempoSpin_->setObjectName(kImportTempoSpinName);
    tempoSpin_->setRange(kImportTempoMin, kImportTempoMax);
    tempoSpin_->setGeometry(DialogUnitRect(68, kChoiceY, 26, kChoiceHeight));

    caption(QStringLiteral("調"), 97, 8);
    keyList_ = new QComboBox(this);
    keyList_->setObjectName(kKeyListName);
    for (const KeyRow& row : KeyTable)
        keyList_->addItem(QString::fromUtf8(row.name.data(), static_cast<int>(row.name.size())));
    keyList_->setGeometry(DialogUnitRect(105, kChoiceY, 31, kChoiceHeight));
    keyList_->setMaxVisibleItems(kKeyCount);
    for (QWidget* control : std::initializer_list<QWidget*>{beatsSpin_, tempoSpin_, keyList_}) {
        KeepDefaultColours(*control);
    }
    // Measures of another length hold another upbeat.
    connect(beatsSpin_, &QSpinBox::valueChanged, this,
            [this](int beats) { SetUpbeatRange(beats); });
}

// The first bar line: how many sixteenths of the music come before it. The
// import finds it; the player may move it before the score is written.
void ImportDialog::CreateBarLineControl() {
    auto* caption = new QLabel(QStringLiteral("弱起"), this);
    caption->setGeometry(DialogUnitRect(kListX, kBarLineY + 2, 14, kChoiceHeight - 2));
    upbeatSpin_ = new QSpinBox(this);
    upbeatSpin_->setObjectName(kUpbeatSpinName);
    upbeatSpin_->setSuffix(QStringLiteral("/16"));
    upbeatSpin_->setToolTip(QStringLiteral(
        "最初の小節線の前にある音の長さ（16分音符いくつ分）。16分音符ずつ動かせます。"));
    upbeatSpin_->setGeometry(DialogUnitRect(21, kBarLineY, 30, kChoiceHeight));
    KeepDefaultColours(*upbeatSpin_);
    SetUpbeatRange(kFallbackBeats);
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
        ScopedReportCollector quiet;
        std::unique_ptr<SongData> scratch = SongData::CreateEmpty();
        findings_ = ImportMidiFile(path_, *scratch);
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
        if (static_cast<int>(i) == ranking.runnerUp) row += QString::fromUtf8(kRunnerUpMark);
        channelList_->addItem(row, static_cast<int>(i));
    }
    if (ranking.best >= 0) channelList_->setCurrentIndex(ranking.best);
    // A part's name is longer than "Channel 16": the drop-down shows it whole.
    constexpr int kPopupMargin = 24;
    channelList_->view()->setMinimumWidth(channelList_->view()->sizeHintForColumn(0) +
                                          kPopupMargin);
}

void ImportDialog::CreateButtons() {
    buttons_ = std::make_unique<ButtonPicture>(ButtonLevel::Dialog);
    // The button set keeps its handlers after the dialog has gone.
    const QPointer<ImportDialog> dialog(this);
    auto press = [dialog](int index) {
        if (dialog) dialog->OnButtonPressed(index);
    };
    auto release = [dialog](int index) {
        if (dialog) dialog->OnButtonReleased(index);
    };
    CreateButtonRows(*buttons_, press, release, *this, kButtons, buttonControls_);
    buttons_->SetEnabledTextColour(kImportButtonTextColour);
    for (int i = 0; i < kImportButtonCount; ++i) {
        buttonControls_[i]->setObjectName(ImportButtonControlName(static_cast<ImportButton>(i)));
    }
}

// One row per channel that carries channel events and is not a drum channel,
// "Channel 1" for channel 0 with its instrument and range; the row's data is
// the channel. The list starts on the melody the analysis finds.
void ImportDialog::FillChannelList() {
    const MidiTrack* track = previewSequence_->Track();
    if (!track) return;
    const SequenceSummary summary = SummariseSequence(*previewSequence_);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (!previewSequence_->HasChannel(channel) || track->IsDrumChannel(channel)) continue;
        QString row = QString::fromStdString(ChannelRowText(channel, summary.channels[channel]));
        if (channel == summary.runnerUp) row += QString::fromUtf8(kRunnerUpMark);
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
            ImportMusicXml(*score_, ChannelOfRow(channelList_->currentIndex()), *song_);
        simplificationNotice_ = QString::fromStdString(SimplificationNotice(result.simplified));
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
    // Its own notices join them; a box that is not the reading's stays a box.
    std::vector<RecordedLine> reports;
    {
        ScopedReportCollector importing;
        const ImportResult result = ImportMidiFile(path_, *song_, useSelected, Choices());
        importedChannel_ = result.melodyChannel;
        // The bar lines where the player put them; the file's other channels follow the music.
        upbeatSpin_->interpretText();
        const int moved = MoveBarLines(*song_, upbeatSpin_->value() - result.upbeatSixteenths);
        musicDelay_ = result.musicDelay + std::int64_t{moved} * kImportResolution / 4;
        simplificationNotice_ = QString::fromStdString(SimplificationNotice(result.simplified));
        reports = importing.Take();
    }
    for (const RecordedLine& report : reports) {
        if (report.notice || shownNotices_.contains(report.text)) {
            ShowAsNotices({report.text});
        } else {
            ShowErrorBox(report.text);
        }
    }
}

void ImportDialog::StartPreview() {
    const int channel = ChannelOfRow(channelList_->currentIndex());
    if (channel < 0) return;  // an empty list: nothing to listen to
    // One playback at a time: one still running (the main window's) ends now
    // rather than after the player's wait for it.
    if (PlaybackControl::Instance().HasPlayer()) worker_->Stop();

    playing_ = true;
    SetPlayLabel(kPreviewStopLabel);
    std::shared_ptr<MidiFormat0> copy;
    if (score_) {
        copy = std::make_shared<MidiFormat0>(MusicXmlPreview(*score_, channel));
    } else {
        copy = std::make_shared<MidiFormat0>(MidiFormat0::Copy(*previewSequence_));
        copy->KeepChannel(channel);
    }
    previewCopy_ = copy;
    const std::uint64_t preview = ++g_previewCount;
    preview_ = preview;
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
    buttons_->SetLabel(static_cast<int>(ImportButton::PlayStop), QString::fromUtf8(label));
    buttons_->ShowAll();
}

void ImportDialog::done(int result) {
    if (playing_) StopPreview();
    QDialog::done(result);
}

void ImportDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kDialogBackground);
    if (buttons_) buttons_->ShowAll();
}

void ImportDialog::ShutDown() {
    if (playing_) StopPreview();
    if (buttons_) buttons_->DestroyAll();
    buttons_.reset();
    previewSequence_.reset();
    previewCopy_.reset();
    score_.reset();
    if (g_importDialog == this) g_importDialog = nullptr;
}

}  // namespace kotoriba
