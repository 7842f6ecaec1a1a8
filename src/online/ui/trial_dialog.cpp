#include "online/ui/trial_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <system_error>

#include "controls/dialog_units.h"
#include "online/preview.h"
#include "online/song_server.h"
#include "online/ui/online_look.h"
#include "online/ui/web_dialog.h"
#include "platform/file_access.h"
#include "platform/ui_post.h"
#include "playback/playback_control.h"
#include "report/error_codes.h"
#include "song/song_render.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {

namespace {

constexpr int kWidthUnits = 539, kHeightUnits = 465;
constexpr int kViewX = 7, kViewY = 7, kViewWidth = 525, kViewHeight = 435;
constexpr int kPreviewChannel = 0;

// The order must follow TrialButton, whose values index this array and buttonControls_ and come
// back as the pressed index.
constexpr std::array<ButtonSpec, kTrialButtonCount> kButtons = {{
    {kTrialBackLabel, {10, 665, 98, 692}},
    {kTrialPlayLabel, {800, 665, 888, 692}},
    {kOpenScoreLabel, {110, 665, 198, 692}},
}};

bool IsWebAddress(const QUrl& url) {
    return url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https");
}

// A window the page asks for (a link with a target): its first address goes
// to the rule of the store page, and the window itself never opens.
class NewWindowPage : public QWebEnginePage {
  public:
    NewWindowPage(QPointer<TrialDialog> dialog, QObject* parent)
        : QWebEnginePage(parent), dialog_(std::move(dialog)) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (dialog_) dialog_->OnLinkOutside(url);
        deleteLater();
        return false;
    }

  private:
    QPointer<TrialDialog> dialog_;
};

// Tells its dialog of every navigation of the main frame before it starts,
// and keeps every frame on the addresses the dialog allows.
class TrialPage : public QWebEnginePage {
  public:
    TrialPage(TrialDialog& dialog, QObject* parent) : QWebEnginePage(parent), dialog_(&dialog) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!dialog_) return false;
        if (!dialog_->IsAllowedAddress(url)) {
            // Another site opens in the desktop's browser; a frame of the page
            // that leads elsewhere simply does not load.
            if (isMainFrame) dialog_->OnLinkOutside(url);
            return false;
        }
        if (isMainFrame) dialog_->OnBeforeNavigate(url);
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        return new NewWindowPage(dialog_, this);
    }

  private:
    QPointer<TrialDialog> dialog_;
};

int DefaultPort(const QUrl& url) { return url.scheme() == QStringLiteral("https") ? 443 : 80; }

}  // namespace

std::optional<std::filesystem::path> TrialDialog::Run(QWidget* parent, const TrialSong& song,
                                                      const OnlineSettings& settings,
                                                      Reporter& reporter,
                                                      PlaybackControl& playback) {
    TrialDialog dialog(song, settings, reporter, playback, parent);
    dialog.exec();
    return dialog.SavedSong();
}

TrialDialog::TrialDialog(const TrialSong& song, const OnlineSettings& settings, Reporter& reporter,
                         PlaybackControl& playback, QWidget* parent)
    : SkinnedDialog(FromCp932(song.pageText), kWidthUnits, kHeightUnits, ButtonLevel::NestedDialog,
                    parent),
      song_(song.song),
      reporter_(reporter),
      playback_(playback),
      image_(song.image),
      fileKey_(song.fileKey),
      pageUrl_(QUrl(FromCp932(song.pageUrl))),
      serverUrl_(QUrl(QString::fromStdString(settings.server))),
      dataFolder_(settings.dataFolder),
      archiveFolder_(settings.archiveFolder),
      program_(settings.notation == Notation::TaishogotoStandard ? kTaishogotoProgram
                                                                 : kDefaultProgram),
      worker_(std::make_unique<PlaybackWorker>(playback)) {
    // A caption bar without a close box: the back button closes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    view_ = new QWebEngineView(this);
    view_->setPage(new TrialPage(*this, view_));
    view_->setGeometry(DialogUnitRect(kViewX, kViewY, kViewWidth, kViewHeight));
    // The store page's own links are the only way around: no back and forward.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setAccessibleName(tr("曲のページ"));
    // The page's own widget comes and goes with the page: the filter sits on
    // the application and looks for keys that reach the view.
    qApp->installEventFilter(this);
    Navigate();

    CreateButtons(kButtons, kTrialButtonTextColour);
    UpdateOpenScoreButton();
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    timer_->start(kBlinkMs);
}

bool TrialDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && view_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (widget && (key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
            (widget == view_ || view_->isAncestorOf(widget))) {
            focusNextPrevChild(key == Qt::Key_Tab);
            return true;
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

TrialDialog::~TrialDialog() {
    if (timer_) timer_->stop();
    previewSong_.reset();
    if (playing_) StopPreview();
    worker_.reset();  // lets the stop finish
    player_.reset();
}

// Our own visits of the song's page leave no history entry behind.
void TrialDialog::Navigate() {
    if (pageUrl_.isEmpty()) return;
    view_->load(pageUrl_);
    // The connection lives as long as this helper object. Deleting it after the first loadFinished
    // means that pages the user opens later keep their history.
    auto* once = new QObject(this);
    connect(view_, &QWebEngineView::loadFinished, once, [this, once] {
        view_->history()->clear();
        once->deleteLater();
    });
}

QUrl TrialDialog::LocationUrl() const { return view_->url(); }

bool TrialDialog::IsAllowedAddress(const QUrl& url) const {
    auto sameOrigin = [&url](const QUrl& other) {
        return !other.isEmpty() && url.scheme() == other.scheme() && url.host() == other.host() &&
               url.port(DefaultPort(url)) == other.port(DefaultPort(other));
    };
    // The song server's pages, and those of the site the store page is on.
    return IsWebAddress(url) && (sameOrigin(serverUrl_) || sameOrigin(pageUrl_));
}

void TrialDialog::OnLinkOutside(const QUrl& url) {
    OnBeforeNavigate(url);
    if (IsWebAddress(url)) QDesktopServices::openUrl(url);
}

void TrialDialog::OnTimer() {
    blinkPhase_ = !blinkPhase_;
    Buttons().SetHighlight(static_cast<int>(TrialButton::Preview), blinkPhase_);
    Buttons().DrawAll();
    Buttons().ShowAll();
}

void TrialDialog::OnButtonPressed(int index) {
    switch (static_cast<TrialButton>(index)) {
        case TrialButton::Back:
            // Whether a preview plays is checked in done, when the delay has passed, not at the
            // press.
            QTimer::singleShot(kCloseDelayMs, this, [this] { done(QDialog::Accepted); });
            break;
        case TrialButton::Preview:
            TogglePreview();
            break;
        case TrialButton::OpenScore:
            OpenScore();
            break;
    }
}

void TrialDialog::TogglePreview() {
    // Loading the song's page again does not itself stop a preview, since OnBeforeNavigate lets
    // pageUrl_ pass.
    if (LocationUrl() != pageUrl_) Navigate();
    if (playing_) {
        StopPreview();
        return;
    }
    StartPreview();
}

void TrialDialog::StartPreview() {
    previewMeasures_ =
        PreviewMeasureCount(song_.info.tempo, song_.beatsPerMeasure, song_.measureCount);
    previewSong_ = SongData::CopyMeasures(song_, 0, previewMeasures_);
    {
        // A file of this preview's own, gone once read back: two copies of the
        // program never share one.
        const ScratchFile file(dataFolder_, "trial", ".tmp");
        trialFile_ = file.Path();
        if (!file.Ok()) {
            reporter_.Error(gene::kCannotWriteFile, {file.Failure().Describe()});
            return;
        }
        RenderSong(file.Path(), program_, kPreviewChannel, previewSong_->info.tempo, *previewSong_,
                   reporter_);
        player_ = std::make_shared<MidiFormat0>(
            MidiFormat0::Read(file.Path(), reporter_, kTrialReadCapacity));
    }
    playing_ = true;
    SetPreviewLabel(kTrialStopLabel);

    // One playback at a time: the main window's, if it plays, ends now.
    if (playback_.HasPlayer()) worker_->Stop();
    const std::uint64_t preview = ++preview_;
    // The end comes on the play thread; the dialog hears of it on the UI
    // thread, if it is still open (the pointer is made here, on that thread).
    const QPointer<TrialDialog> dialog(this);
    worker_->Play(
        player_,
        [dialog, preview] {
            PostToUi([dialog, preview] {
                if (dialog) dialog->OnPreviewEnded(preview);
            });
        },
        [](std::int32_t, std::int32_t, MidiEvent*) {});
}

void TrialDialog::StopPreview() {
    worker_->Stop();
    playing_ = false;
    SetPreviewLabel(kTrialPlayLabel);
}

void TrialDialog::OnPreviewEnded(std::uint64_t preview) {
    // If preview 1 is stopped and preview 2 started, a late notice with 1 differs from preview_ =
    // 2 and leaves the new one playing.
    if (!playing_ || preview != preview_) return;
    playing_ = false;
    SetPreviewLabel(kTrialPlayLabel);
}

void TrialDialog::OnBeforeNavigate(const QUrl& url) {
    if (playing_ && url != pageUrl_) StopPreview();
}

void TrialDialog::SetPreviewLabel(const char* label) {
    Buttons().SetLabel(static_cast<int>(TrialButton::Preview), tr(label));
    UpdateOpenScoreButton();
}

void TrialDialog::UpdateOpenScoreButton() {
    const bool usable = !image_.empty() && song_.measureCount > 0;
    ButtonControl(TrialButton::OpenScore).setEnabled(usable && !playing_);
    Buttons().DrawAll();
    Buttons().ShowAll();
}

void TrialDialog::OpenScore() {
    if (playing_ || image_.empty()) return;
    FileFailure failure;
    saved_ = SaveSongImage(archiveFolder_, fileKey_, image_, &failure);
    if (!saved_) {
        reporter_.Error(message::kSaveFailed, {failure.Describe()});
        return;
    }
    done(QDialog::Accepted);
}

bool TrialDialog::CanClose() {
    if (!playing_) return true;
    reporter_.Error(message::kStopFirst);
    return false;
}

}  // namespace kotoriba
