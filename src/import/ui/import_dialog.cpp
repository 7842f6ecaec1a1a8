#include "import/ui/import_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "controls/dialog_look.h"
#include "controls/dialog_units.h"
#include "controls/notice_line.h"
#include "import/channel_summary.h"
#include "import/import_pipeline.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"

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
constexpr int kDialogWidthUnits = 143, kDialogHeightUnits = 54;
constexpr int kListX = 7, kListY = 7, kListWidth = 64, kListDropHeight = 87;
constexpr int kListHeight = 20;

constexpr std::array<ButtonSpec, kImportButtonCount> kButtons = {{
    {kImportLabel, {20, 40, 108, 67}},
    {kCancelLabel, {140, 40, 228, 67}},
    {kPreviewPlayLabel, {140, 5, 228, 32}},
}};

}  // namespace

std::unique_ptr<SongData> ImportDialog::Run(QWidget* parent, std::unique_ptr<SongData> song,
                                            const std::filesystem::path& path) {
    if (!song) song = SongData::CreateEmpty();
    ImportDialog dialog(std::move(song), path, parent);
    dialog.exec();
    return dialog.TakeSong();
}

ImportDialog* ImportDialog::Instance() { return g_importDialog; }

ImportDialog::ImportDialog(std::unique_ptr<SongData> song, std::filesystem::path path,
                           QWidget* parent)
    : QDialog(parent), path_(std::move(path)), song_(std::move(song)) {
    OnInitDialog();
}

ImportDialog::~ImportDialog() { OnDestroy(); }

void ImportDialog::OnInitDialog() {
    ApplyDialogLook(*this, QStringLiteral("MIDI インポート"), kDialogWidthUnits,
                    kDialogHeightUnits);
    channelList_ = new QComboBox(this);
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
    noticeLine_->setGeometry(4, height() - 16, width() - 8, 14);
    previewSequence_ = std::make_unique<MidiFormat0>(MidiFormat0::Read(path_, kFileCapacity));
    FillChannelList();
}

void ImportDialog::CreateButtons() {
    buttons_ = std::make_unique<ButtonPicture>(ButtonLevel::Dialog);
    auto press = [](int index) {
        if (ImportDialog* dialog = Instance()) dialog->OnButtonPressed(index);
    };
    auto release = [](int index) {
        if (ImportDialog* dialog = Instance()) dialog->OnButtonReleased(index);
    };
    CreateButtonRows(*buttons_, press, release, *this, kButtons, buttonControls_);
    buttons_->SetEnabledTextColour(kImportButtonTextColour);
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
        channelList_->addItem(
            QString::fromStdString(ChannelRowText(channel, summary.channels[channel])), channel);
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
// (the analysis only chose the list's first selection).
void ImportDialog::RunImport() {
    if (!song_) return;  // deleted by the cancel button a moment ago
    const int selected = ChannelOfRow(channelList_->currentIndex());
    ChannelOverride useSelected;
    if (selected >= 0)
        useSelected = [selected](int& channel, const KaraokeMidiFile&) { channel = selected; };
    ImportMidiFile(path_, *song_, useSelected);
}

void ImportDialog::StartPreview() {
    const int channel = ChannelOfRow(channelList_->currentIndex());
    if (channel < 0) return;  // an empty list: nothing to listen to
    // One playback at a time: one still running (the main window's) ends now
    // rather than after the player's wait for it.
    if (PlaybackControl::Instance().HasPlayer()) worker_->Stop();

    playing_ = true;
    SetPlayLabel(kPreviewStopLabel);
    auto copy = std::make_shared<MidiFormat0>(MidiFormat0::Copy(*previewSequence_));
    copy->KeepChannel(channel);
    previewCopy_ = copy;
    const std::uint64_t preview = ++g_previewCount;
    preview_ = preview;
    // The end notice comes on the play thread; the dialog hears of it on the
    // UI thread, if it is still the dialog in use.
    worker_->Preview(previewCopy_, [preview] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [preview] {
                if (ImportDialog* dialog = Instance()) dialog->OnPreviewEnded(preview);
            },
            Qt::QueuedConnection);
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

void ImportDialog::OnDestroy() {
    if (playing_) StopPreview();
    if (buttons_) buttons_->DestroyAll();
    buttons_.reset();
    previewSequence_.reset();
    previewCopy_.reset();
    if (g_importDialog == this) g_importDialog = nullptr;
}

}  // namespace kotoriba
