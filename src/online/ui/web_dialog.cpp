#include "online/ui/web_dialog.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include "controls/dialog_units.h"
#include "online/song_server.h"
#include "online/ui/online_look.h"
#include "online/ui/trial_dialog.h"
#include "online/ui/web_search_dialog.h"
#include "song/song_file.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {

namespace {

constexpr int kWidthUnits = 187, kHeightUnits = 297;
constexpr QRect kListRect{10, 10, 307, 383};

// The order must match WebButton: a button's index here is what OnButtonPressed casts back to the
// enum.
constexpr std::array<ButtonSpec, kWebButtonCount> kButtons = {{
    {kBackLabel, {220, 403, 308, 430}},
    {kShowPageLabel, {10, 403, 98, 430}},
    {kSearchEnterLabel, {110, 403, 198, 430}},
}};

}  // namespace

std::optional<std::filesystem::path> WebDialog::Run(QWidget* parent, const OnlineSettings& settings,
                                                    Reporter& reporter, PlaybackControl& playback) {
    WebDialog dialog(settings, reporter, playback, parent);
    dialog.exec();
    return dialog.ChosenSong();
}

WebDialog::WebDialog(OnlineSettings settings, Reporter& reporter, PlaybackControl& playback,
                     QWidget* parent)
    : SkinnedDialog(tr("WEBサイト"), kWidthUnits, kHeightUnits, ButtonLevel::Dialog, parent),
      settings_(std::move(settings)),
      reporter_(reporter),
      playback_(playback) {
    list_ = new QListWidget(this);
    list_->setGeometry(kListRect);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setAccessibleName(tr("曲の一覧"));
    KeepDefaultColours(*list_);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });

    CreateButtons(kButtons, kWebButtonTextColour);
    list_->addItem(tr(kLoadingRow));
    // Queued: the dialog is on screen before loading begins.
    QMetaObject::invokeMethod(
        this, [this] { StartLoading(); }, Qt::QueuedConnection);
}

WebDialog::~WebDialog() {
    cancelled_ = true;
    JoinWorkers();
    if (downloading_) QApplication::restoreOverrideCursor();
}

void WebDialog::JoinWorkers() {
    if (loader_.joinable()) loader_.join();
    if (downloader_.joinable()) downloader_.join();
}

void WebDialog::StartLoading() {
    if (loader_.joinable() || cancelled_) return;  // once per dialog
    // The worker reports as it goes: the report sink never holds it, so the
    // dialog may close (and wait for it) at any moment.
    loader_ = std::thread([this, url = SongListUrl(settings_.server), limits = settings_.limits] {
        Internet internet(kHtmlCapacity, limits);
        internet.CancelWhen(cancelled_);
        const bool answered = internet.GetHtml(url);
        // A list longer than the reader takes is read as far as it came.
        if (internet.Cut()) reporter_.Error(message::kBufferFull);
        if (internet.Size() != 0) {
            songList_ = ParseSongList(internet.Data(), reporter_);
        } else if (!cancelled_) {
            reporter_.Error(answered ? message::kEmptyList : message::kConnectFailed);
        }
        loaded_.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(
            this, [this] { OnLoaded(); }, Qt::QueuedConnection);
    });
}

void WebDialog::OnLoaded() {
    if (loader_.joinable()) loader_.join();
    FillList();
}

void WebDialog::FillList() {
    list_->clear();
    if (Loaded()) {
        for (int row : ShownRows(songList_, searchWord_)) {
            auto* item = new QListWidgetItem(FromCp932(songList_[row].title));
            item->setData(Qt::UserRole, row);
            list_->addItem(item);
        }
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    Buttons().SetLabel(static_cast<int>(WebButton::Search),
                       tr(searchWord_.empty() ? kSearchEnterLabel : kSearchClearLabel));
    Buttons().ShowAll();
}

int WebDialog::ListRowOf(int row) const {
    const QListWidgetItem* item = list_->item(row);
    if (!item || !item->data(Qt::UserRole).isValid()) return -1;
    return item->data(Qt::UserRole).toInt();
}

void WebDialog::OnButtonPressed(int index) {
    switch (static_cast<WebButton>(index)) {
        case WebButton::Back:
            // The delay lets the press callback return before the dialog closes. With this as
            // context, the timer does nothing if the dialog is destroyed first.
            QTimer::singleShot(kCloseDelayMs, this, [this] { done(QDialog::Accepted); });
            break;
        case WebButton::ShowPage:
            OpenSelected();
            break;
        case WebButton::Search:
            if (searchWord_.empty()) {
                RunSearch();
            } else {
                searchWord_.clear();
                FillList();
            }
            break;
    }
}

void WebDialog::RunSearch() {
    if (!Loaded() || songList_.empty() || downloading_) return;
    // Cancelling or leaving the field empty gives an empty word, and FillList then shows the full
    // list.
    searchWord_ = WebSearchDialog::Run(this);
    FillList();
}

void WebDialog::OpenSelected() {
    if (downloading_) return;
    if (!Loaded()) {
        reporter_.Error(message::kStillLoading);
        return;
    }
    const int row = ListRowOf(list_->currentRow());
    if (row < 0 || row >= static_cast<int>(songList_.size())) {
        ++beeps_;
        QApplication::beep();
        return;
    }
    // The server may take its time: the window stays alive meanwhile, with
    // its buttons held until the song is here.
    downloading_ = true;
    HoldControls(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (downloader_.joinable()) downloader_.join();
    downloader_ = std::thread([this, row, server = settings_.server, key = songList_[row].fileKey,
                               limits = settings_.limits] {
        FetchedSong fetched = FetchSongImage(server, key, limits, &cancelled_);
        QMetaObject::invokeMethod(
            this,
            [this, fetched = std::move(fetched), row]() mutable {
                OnSongDownloaded(std::move(fetched), row);
            },
            Qt::QueuedConnection);
    });
}

void WebDialog::OnSongDownloaded(FetchedSong fetched, int row) {
    if (downloader_.joinable()) downloader_.join();
    QApplication::restoreOverrideCursor();
    HoldControls(false);
    downloading_ = false;
    if (cancelled_) return;  // the dialog is closing: no store page

    // Only a whole song image reaches the store page's "楽譜を開く"; for
    // anything else the user reads what came back, and the page opens with an
    // empty song (an image of another size or shape is reported by the song
    // reader).
    std::unique_ptr<SongData> song;
    if (fetched.outcome == SongDownload::Song || fetched.outcome == SongDownload::NotASong) {
        song = FromDownload(fetched.image, reporter_);
    } else {
        if (fetched.problem) reporter_.Report(*fetched.problem);
        song = SongData::CreateEmpty();
    }
    const SongListRow& entry = songList_[row];
    TrialSong trial{*song, std::move(fetched.image), entry.fileKey,
                    StorePageUrl(settings_.server, entry.page), entry.page};
    chosen_ = TrialDialog::Run(this, trial, settings_, reporter_, playback_);
    if (chosen_) done(QDialog::Accepted);
}

void WebDialog::HoldControls(bool hold) {
    for (int i = 0; i < kWebButtonCount; ++i) ButtonControlAt(i).setEnabled(!hold);
    list_->setEnabled(!hold);
    Buttons().DrawAll();
    Buttons().ShowAll();
}

void WebDialog::OnClosing() {
    // Every way of closing (the back button, Enter, Esc, the close box) ends
    // here; a transfer still running ends soon, and the dialog waits for its
    // worker as it goes.
    cancelled_ = true;
}

}  // namespace kotoriba
