#include "app/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/about_dialog.h"
#include "app/audio_input.h"
#include "app/data_folder.h"
#include "app/empty_score_hint.h"
#include "app/help_window.h"
#include "app/main_buttons.h"
#include "app/recent_files.h"
#include "app/sound_settings_dialog.h"
#include "controls/dialog_units.h"
#include "controls/notice_line.h"
#include "controls/text_fit.h"
#include "import/import_pipeline.h"
#include "import/musicxml_reader.h"
#include "import/ui/import_dialog.h"
#include "notation/ui/fill_view.h"
#include "notation/ui/notation_setup.h"
#include "notation/ui/sign_palette.h"
#include "platform/atomic_file_writer.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "song/song_file.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {

namespace {

// The about item: desktops rarely let a program add to the window menu, so
// the window's context menu offers it, and the sound settings above it.
const char* const kAboutItemText =
    QT_TRANSLATE_NOOP("kotoriba::MainWindow", "Kotoriba のﾊﾞｰｼﾞｮﾝ情報(&A)...");
const char* const kSoundSettingsItemText =
    QT_TRANSLATE_NOOP("kotoriba::MainWindow", "音の設定(&S)...");

// The caption until a song is opened.
const char* const kMainCaption = QT_TRANSLATE_NOOP("kotoriba::MainWindow", "尺八・篠笛楽譜ソフト");

// Right of 終了, under the accompaniment boxes.
const QRect kSoundSettingsButtonRect(1078, 688, 80, 24);

// How often a file handed while a dialog runs looks again.
constexpr int kHandedFileRetryMs = 300;

// The quit button waits this long so that its sunken face is seen.
constexpr int kQuitDelayMs = 500;

const char* const kNotationItems[] = {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "尺八(琴古流)"),
                                      QT_TRANSLATE_NOOP("kotoriba::MainWindow", "尺八(都山流)"),
                                      QT_TRANSLATE_NOOP("kotoriba::MainWindow", "篠笛"),
                                      QT_TRANSLATE_NOOP("kotoriba::MainWindow", "大正琴(標準)"),
                                      QT_TRANSLATE_NOOP("kotoriba::MainWindow", "大正琴(新形式)")};
const char* const kDisplaySizeItems[] = {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "標準表示"),
                                         QT_TRANSLATE_NOOP("kotoriba::MainWindow", "縮小表示")};
const char* const kLyricsItems[] = {QT_TRANSLATE_NOOP("kotoriba::MainWindow", "表示"),
                                    QT_TRANSLATE_NOOP("kotoriba::MainWindow", "非表示")};
constexpr int kInitialNotation = 1;  // 尺八(都山流)

// Combos show one line; their drop-down height comes from their items.
constexpr int kComboHeight = 20;

// The first filter shows the songs and MIDI files the program opens; scores
// from notation programs have their own.
const char* const kOpenFilter = QT_TRANSLATE_NOOP(
    "kotoriba::MainWindow",
    "楽譜ファイル (*.ksd *.mid *.midi *.kar);;MusicXML files (*.musicxml *.xml *.mxl);;midi files "
    "(*.mid *.midi *.kar);;Utaori files (*.ksd)");

// The notice line runs below the buttons, the window's last row.
constexpr int kNoticeLineHeight = 15;
constexpr int kNoticeLineTop = kMainButtonBottom + 1;

// The line arrows move one page, the areas beside the thumb two.
constexpr int kScrollLineStep = 1;
constexpr int kScrollPageStep = 2;

QString Numbered(const char* stem, int number) {
    return QString::fromLatin1(stem) + QString::number(number);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect rect) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Labels keep the default control colours; only the window is green.
    label->setAutoFillBackground(true);
    label->setGeometry(rect);
    return label;
}

QComboBox* MakeCombo(QWidget* parent, QRect rect) {
    auto* combo = new QComboBox(parent);
    combo->setGeometry(rect.x(), rect.y(), rect.width(), kComboHeight);
    return combo;
}

// An edit with its up-down. A typed number outside the range is taken while
// it is typed and brought to the nearest end of the range when the edit is
// left (400 becomes the highest tempo, not the 40 typed before the last
// digit); text that is no number is refused as it is typed.
class RangeSpinBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString& input, int& pos) const override {
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state != QValidator::Invalid) return state;
        bool number = false;
        input.trimmed().toLongLong(&number);
        return number ? QValidator::Intermediate : QValidator::Invalid;
    }

    void fixup(QString& input) const override {
        bool number = false;
        const qlonglong value = input.trimmed().toLongLong(&number);
        if (!number) {
            QSpinBox::fixup(input);
            return;
        }
        input = QString::number(std::clamp<qlonglong>(value, minimum(), maximum()));
    }
};

// The window's own controls (no cells, charts or bitmap buttons) whose
// middle lies within a few pixels of y's, left to right: one row of the layout.
std::vector<QWidget*> RowAt(QWidget& window, int y) {
    constexpr int kRowBand = 8;
    std::vector<QWidget*> row;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<OffscreenControl*>(child) || child->isWindow()) continue;
        if (std::abs(child->geometry().center().y() - y) <= kRowBand) row.push_back(child);
    }
    std::ranges::sort(row, {}, [](const QWidget* w) { return w->x(); });
    return row;
}

// Ranges and positions are set by the initialisation.
QSpinBox* MakeSpin(QWidget* parent, QRect rect) {
    auto* spin = new RangeSpinBox(parent);
    spin->setGeometry(rect);
    spin->setGroupSeparatorShown(false);
    return spin;
}

}  // namespace

QString CellControlName(int cell) { return Numbered("cell", cell); }
QString ButtonControlName(int button) { return Numbered("button", button); }

QString SongName(const SongData& song, const QString& path) {
    const QString title = FromCp932(FieldText(song.info.title)).trimmed();
    return title.isEmpty() ? QFileInfo(path).fileName() : title;
}

QString WindowTitleFor(const QString& songName) { return songName + QStringLiteral(" — Kotoriba"); }

MainWindow::MainWindow(const WindowServices& services, CommandLine options, QWidget* parent)
    : QDialog(parent),
      services_(services),
      options_(std::move(options)),
      song_(services),
      playback_(services.playback, services.reporter) {
    SetUpWindow();
}

MainWindow::~MainWindow() { ShutDown(); }

void MainWindow::SetUpWindow() {
    setWindowTitle(tr(kMainCaption));
    QFont dialogFont(QString::fromLatin1(kDialogFontFamily));
    dialogFont.setPixelSize(kDialogFontPixels);
    setFont(dialogFont);
    // Wider than the score by the fingering chart's own place at its right.
    // Taller than the layout's 479 units by the notice line below the buttons.
    static_assert(kStandardWindowSize.height() >= kNoticeLineTop + kNoticeLineHeight + 1);
    resize(std::max(DialogUnitsToPixelsX(619), ChartPanelRect().right + kChartPanelMargin),
           std::max(DialogUnitsToPixelsY(479), kStandardWindowSize.height()));
    setMinimumSize(kMinimumWindowSize);
    CreateFixedControls();
    CreatePageLabel();
    // Below the buttons: what the program repaired by itself, without a box.
    controls_.noticeLine = new NoticeLine(services_.notices, this);
    controls_.noticeLine->setGeometry(20, kNoticeLineTop, width() - 40, kNoticeLineHeight);

    // The icon file and its @2x drawing, for screens of either pixel ratio.
    setWindowIcon(QIcon(QStringLiteral(":/bitmaps/128.png")));

    startFolder_ = QDir::currentPath();

    keyShift_ = 0;
    firstMeasure_ = 0;

    controls_.tempo->setRange(kTempoMin, kTempoMax);
    controls_.tempo->setValue(kTempoInitial);
    controls_.key->setRange(kKeyMin, kKeyMax);
    controls_.key->setValue(0);

    CreateCells();
    CreateEmptyScoreHint();
    CreateButtons();
    FillCombos();
    // The player's callbacks reach this window through the UI poster that
    // the program installs where it starts (controls/queued_ui_poster.h).
    charts_ = std::make_unique<ChartPanel>(*this);
    // Made when the first playback writes into it.
    dataFolder_ = UserDataFolder();
    // What a killed run left in the program's own folders goes now.
    for (const QString& folder : {dataFolder_, UserArchiveFolder(), ArchiveFolder()})
        RemoveStaleTemporaries(folder.toStdString());
    ConnectControls();
    CreateKeyboardAccess();
    CreatePracticeControls();
    CreateListenControls();
    CreateSoundSettingsButton();
    CreateEditing();
    NameControls();
    OrderTabs();
    // A language's words may be longer than the Japanese the layout was made
    // for ("大正琴(新形式)" is already wider than the notation combo): each row
    // makes room for its texts.
    FitRowToTexts(RowAt(*this, controls_.notation->geometry().center().y()));
    FitRowToTexts(RowAt(*this, kMainButtonTop + (kMainButtonBottom - kMainButtonTop) / 2));
    RecordBottomControls();
    LayOutWindow();
}

// The controls that stay where the window's layout puts them (dialog units),
// in tab order.
void MainWindow::CreateFixedControls() {
    Controls& c = controls_;
    c.notation = MakeCombo(this, DialogUnitRect(10, 443, 54, 80));
    c.labels[0] = MakeLabel(this, tr("音符"), DialogUnitRect(67, 444, 26, 12));
    c.displaySize = MakeCombo(this, DialogUnitRect(95, 443, 43, 80));
    c.labels[1] = MakeLabel(this, tr("歌詞"), DialogUnitRect(139, 443, 26, 12));
    c.lyrics = MakeCombo(this, DialogUnitRect(167, 443, 43, 80));
    c.labels[2] = MakeLabel(this, tr("速さ"), DialogUnitRect(215, 444, 39, 12));
    // An edit with its up-down at the right edge, as one spin box.
    c.tempo = MakeSpin(this, DialogUnitRect(255, 443, 36, 13));
    c.labels[3] = MakeLabel(this, tr("主音"), DialogUnitRect(307, 443, 39, 12));
    c.key = MakeSpin(this, DialogUnitRect(347, 442, 36, 13));
    CreateAccompanimentControls();
    c.pageScrollBar = new QScrollBar(Qt::Horizontal, this);
    c.pageScrollBar->setGeometry(DialogUnitRect(491, 444, 121, 11));
    c.pageScrollBar->setRange(0, 0);
    c.pageScrollBar->setValue(0);
    c.pageScrollBar->setSingleStep(kScrollLineStep);
    c.pageScrollBar->setPageStep(kScrollPageStep);
    // A dragged thumb changes the page where it is released.
    c.pageScrollBar->setTracking(false);
    // Tab reaches it; its arrows then turn pages as they do on the window.
    c.pageScrollBar->setFocusPolicy(Qt::TabFocus);

    // Typed text that is not a value in range goes back into the range when
    // the edit is left; until then the last valid value holds.
    for (QSpinBox* spin : {c.tempo, c.key}) {
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }
    c.notation->setObjectName(kNotationComboName);
    c.displaySize->setObjectName(kDisplaySizeComboName);
    c.lyrics->setObjectName(kLyricsComboName);
    c.tempo->setObjectName(kTempoSpinName);
    c.key->setObjectName(kKeySpinName);
    c.pageScrollBar->setObjectName(kPageScrollBarName);
}

// After the combos are filled and the spins set up, so that setting them up
// changes nothing.
void MainWindow::ConnectControls() {
    connect(controls_.key, &QSpinBox::valueChanged, this, &MainWindow::OnKeyEditChanged);
    connect(controls_.notation, &QComboBox::currentIndexChanged, this,
            &MainWindow::OnNotationChanged);
    connect(controls_.displaySize, &QComboBox::currentIndexChanged, this,
            &MainWindow::OnDisplaySizeChanged);
    connect(controls_.lyrics, &QComboBox::currentIndexChanged, this, &MainWindow::OnLyricsChanged);
    // Mouse and keys give the scroll bar's own steps: one page a line, two a
    // page, the thumb's place when released, Home and End.
    connect(controls_.pageScrollBar, &QScrollBar::valueChanged, this, &MainWindow::ShowPage);
}

// The cells in columns (cell 0 first, which creates the score view), the
// five notation tables and the Tozan glyphs loaded.
void MainWindow::CreateCells() {
    for (int i = 0; i < kMaxScoreCells; ++i) {
        cellControls_[i] = new OffscreenControl(this);
        cellControls_[i]->setObjectName(CellControlName(i));
        // A larger window's further cells, made ready.
        if (i >= kCellCount) cellControls_[i]->hide();
    }
    scoreView_ = std::make_unique<ScoreView>();
    SetUpScoreView(*scoreView_, std::span(cellControls_).first(kCellCount));
}

void MainWindow::CreateButtons() {
    buttons_ = std::make_unique<ButtonPicture>(ButtonLevel::MainWindow);
    // The button set keeps its handler after the window has gone.
    auto press = [window = QPointer<MainWindow>(this)](int index) {
        if (window) window->OnButtonPressed(index);
    };
    for (int i = 0; i < kMainButtonCount; ++i) {
        buttonControls_[i] = new OffscreenControl(this);
        buttonControls_[i]->setObjectName(ButtonControlName(i));
        if (i == 0) {
            buttons_->Create(press, {}, *buttonControls_[i], MainButtonRect(i), MainButtonLabel(i),
                             kNormalFaceId, kPressedFaceId, -1);
        } else {
            buttons_->Add(*buttonControls_[i], MainButtonRect(i), MainButtonLabel(i), kNormalFaceId,
                          kPressedFaceId, -1);
        }
        buttonControls_[i]->SetControlId(i);
    }
    buttons_->ShowAll();
}

void MainWindow::FillCombos() {
    Controls& c = controls_;
    for (const char* item : kNotationItems) c.notation->addItem(tr(item));
    for (const char* item : kDisplaySizeItems) c.displaySize->addItem(tr(item));
    for (const char* item : kLyricsItems) c.lyrics->addItem(tr(item));
    c.notation->setCurrentIndex(kInitialNotation);
    c.displaySize->setCurrentIndex(0);
    c.lyrics->setCurrentIndex(0);
}

Notation MainWindow::CurrentNotation() const {
    const int selection = controls_.notation->currentIndex();
    return static_cast<Notation>(std::clamp(selection, 0, kNotationCount - 1));
}

QString MainWindow::ArchiveFolder() const {
    return QDir(startFolder_).filePath(QStringLiteral("Archive"));
}

void MainWindow::OnKeyEditChanged(int value) {
    keyShift_ = std::clamp(value, kKeyMin, kKeyMax);
    playback_.SetKeyShift(keyShift_);
    RefillView();
}

void MainWindow::OnNotationChanged(int selection) {
    if (selection < 0 || selection >= kNotationCount) return;
    // The chart of the new notation takes over at the next played note.
    if (Playing()) charts_->HideBoth();
    ApplyNotation(static_cast<Notation>(selection), *scoreView_, charts_->Holes(), scoreArea_);
    // A page of columns and one of rows hold different counts.
    LayOutScore(scoreArea_);
    if (palette_) palette_->SetNotation(CurrentNotation());
    if (Playing()) charts_->ChartOf(CurrentNotation()).SetChartShown(true);
    update();
}

void MainWindow::OnDisplaySizeChanged(int selection) {
    scoreView_->SetScale(selection == 1 ? kReducedScale : kStandardScale);
    scoreView_->PaintAllCells();
    update();
}

void MainWindow::OnLyricsChanged(int) { RefillView(); }

void MainWindow::RefillView() {
    UpdatePageLabel();
    ClearView(*scoreView_);
    if (SongData* song = Song()) {
        FillView(*scoreView_, *song,
                 {firstMeasure_, keyShift_, controls_.lyrics->currentIndex() == 0});
    }
    ShowEditCursor();
    UpdatePracticeView();
}

int MainWindow::LastPage() const {
    if (!Song()) return 0;
    const int measures = std::max(0, static_cast<int>(Song()->measureCount));
    const int perPage = MeasuresPerPage();
    return std::max(0, (measures + perPage - 1) / perPage - 1);
}

void MainWindow::ShowPage(int page) {
    if (!Song()) return;
    firstMeasure_ = MeasuresPerPage() * std::clamp(page, 0, LastPage());
    RefillView();
}

void MainWindow::OnHScroll(ScrollCode code, int position) {
    if (!Song()) return;
    const int last = LastPage();
    int page = controls_.pageScrollBar->value();
    switch (code) {
        case ScrollCode::LineLeft:
            page -= kScrollLineStep;
            break;
        case ScrollCode::LineRight:
            page += kScrollLineStep;
            break;
        case ScrollCode::PageLeft:
            page -= kScrollPageStep;
            break;
        case ScrollCode::PageRight:
            page += kScrollPageStep;
            break;
        case ScrollCode::ThumbPosition:
            page = position;
            break;
        case ScrollCode::LeftEnd:
            page = 0;
            break;
        case ScrollCode::RightEnd:
            page = last;
            break;
        case ScrollCode::ThumbTrack:
        case ScrollCode::EndScroll:
            break;
    }
    page = std::max(std::min(page, last), 0);
    {
        const QSignalBlocker blocker(controls_.pageScrollBar);
        controls_.pageScrollBar->setValue(page);
    }
    ShowPage(page);
}

void MainWindow::OpenSongPath(const QString& path) {
    if (!ConfirmDiscard()) return;
    // The old song's sound, tint and chart never reach the new score, nor
    // its takes' marks.
    if (Playing()) StopPlayback();
    listen_->Forget();
    const SongSession::Opened opened = song_.Open(path.toStdString(), this);
    UpdateAccompanimentBoxes();
    // A preview in the dialog ends the window's own playback: one plays at a time.
    if (opened.imported && Playing() && !services_.playback.HasPlayer()) StopPlayback();
    if (!opened.songLeft) {
        // The dialog's cancel button deleted the song: nothing of it stays on screen.
        ShowNoSong();
        return;
    }
    ShowNewSong(path);
    if (opened.fileMessage) services_.reporter.Report(*opened.fileMessage);
    if (!opened.importNotice.isEmpty()) {
        services_.reporter.Repair(message::kText, {opened.importNotice.toStdString()});
    }
}

void MainWindow::ShowNewSong(const QString& path) {
    StopEditing();
    {
        const QSignalBlocker blocker(controls_.pageScrollBar);
        controls_.pageScrollBar->setRange(0, LastPage());
        controls_.pageScrollBar->setValue(0);
    }
    firstMeasure_ = 0;
    RefillView();
    captionPath_ = path;
    UpdateCaption();
    shownSongTempo_ = static_cast<std::int16_t>(Song()->info.tempo & 0xFFFF);
    controls_.tempo->setValue(shownSongTempo_);
    emptyHint_->hide();
    if (!path.isEmpty()) RememberOpenedFile(path);
}

void MainWindow::ShowNoSong() {
    {
        const QSignalBlocker blocker(controls_.pageScrollBar);
        controls_.pageScrollBar->setRange(0, 0);
        controls_.pageScrollBar->setValue(0);
    }
    firstMeasure_ = 0;
    StopEditing();
    ClearView(*scoreView_);
    UpdatePageLabel();
    captionPath_.clear();
    setWindowTitle(tr(kMainCaption));
    emptyHint_->SetRecentFiles(RecentFiles());
    emptyHint_->show();
}

void MainWindow::ChooseAndOpenFile() {
    // The start folder's Archive, else the user's own, else the start folder
    // (given a missing folder, the dialog would offer its name as the file to open).
    // The folder last chosen from comes first.
    QString folder = LoadLastFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = ArchiveFolder();
    if (!QFileInfo(folder).isDir()) folder = UserArchiveFolder();
    if (!QFileInfo(folder).isDir()) folder = startFolder_;
    QFileDialog dialog(this, QString(), folder, tr(kOpenFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("mid"));
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    SaveLastFolder(QFileInfo(chosen.front()).absolutePath());
    OpenSongPath(chosen.front());
}

void MainWindow::OpenChosenFile(const QString& path) {
    if (QFileInfo(path).isFile()) {
        OpenSongPath(path);
        return;
    }
    services_.reporter.Error(message::kCannotOpenStartFile, {path.toStdString()});
    ForgetRecentFile(path);
    if (!Song()) emptyHint_->SetRecentFiles(RecentFiles());
}

void MainWindow::TakeHandedFile(const QString& path) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    if (path.isEmpty()) return;
    // A dialog of this window runs its own loop: the file waits until it has gone.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        QTimer::singleShot(kHandedFileRetryMs, this, [this, path] { TakeHandedFile(path); });
        return;
    }
    QTimer::singleShot(0, this, [this, path] { OpenChosenFile(path); });
}

QStringList MainWindow::RecentFiles() const {
    return options_.screenshot.empty() ? LoadRecentFiles() : QStringList();
}

void MainWindow::RememberOpenedFile(const QString& path) {
    if (options_.screenshot.empty()) RememberRecentFile(path);
}

void MainWindow::CreateEmptyScoreHint() {
    emptyHint_ = new EmptyScoreHint(this);
    connect(emptyHint_, &EmptyScoreHint::FileChosen, this, &MainWindow::OpenChosenFile);
    emptyHint_->SetRecentFiles(RecentFiles());
    emptyHint_->raise();
    setAcceptDrops(true);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && IsScoreFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
    }
}

// The first score among the dropped files opens, as 読込 would open it.
void MainWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile() || !IsScoreFile(url.toLocalFile())) continue;
        event->acceptProposedAction();
        const QString path = url.toLocalFile();
        // After the drop has ended: the import dialog may run its own loop.
        QTimer::singleShot(0, this, [this, path] { OpenChosenFile(path); });
        return;
    }
}

void MainWindow::ApplyStartOptions() {
    if (!options_.file.empty()) {
        // The song loader would give an empty song without a word; a name
        // typed on the command line may simply be wrong.
        std::error_code error;
        if (std::filesystem::is_regular_file(options_.file, error)) {
            OpenSongPath(QString::fromStdString(options_.file));
        } else {
            services_.reporter.Error(message::kCannotOpenStartFile, {options_.file});
        }
    }
    if (options_.notation) controls_.notation->setCurrentIndex(*options_.notation);
    if (options_.reducedDisplay) controls_.displaySize->setCurrentIndex(1);
    if (options_.key) controls_.key->setValue(*options_.key);
    if (options_.page) OnHScroll(ScrollCode::ThumbPosition, *options_.page);
}

void MainWindow::OnButtonPressed(int index) {
    switch (static_cast<MainButton>(index)) {
        case MainButton::Quit:
            QTimer::singleShot(kQuitDelayMs, this, &MainWindow::Quit);
            break;
        case MainButton::Help:
            ShowHelp();
            break;
        case MainButton::Open:
            ChooseAndOpenFile();
            break;
        case MainButton::PlayStop:
            PlayOrStop();
            break;
        case MainButton::Download:
            DownloadSongs();
            break;
        case MainButton::Library:
            OpenLibrary();
            break;
        case MainButton::Output:
            RunOutputDialog();
            break;
    }
}

void MainWindow::ShowAboutBox() { AboutDialog::Run(this); }

void MainWindow::CreateSoundSettingsButton() {
    auto* button = new QPushButton(tr("音の設定"), this);
    button->setObjectName(QString::fromLatin1(kSoundSettingsButtonName));
    // As wide as its label needs, in either language.
    button->setGeometry(kSoundSettingsButtonRect.x(), kSoundSettingsButtonRect.y(),
                        std::max(kSoundSettingsButtonRect.width(), button->sizeHint().width()),
                        kSoundSettingsButtonRect.height());
    button->setAutoDefault(false);
    button->setToolTip(tr("音を出す先、SoundFont、聴くときのマイクを選ぶ"));
    button->setAccessibleDescription(button->toolTip());
    connect(button, &QPushButton::clicked, this, &MainWindow::ShowSoundSettings);
    controls_.soundSettings = button;
}

void MainWindow::ShowSoundSettings() {
    const QString inputBefore = LoadAudioInputSetting();
    const std::optional<SoundSettings> chosen = EditSoundSettings(this, options_, services_.sound);
    if (chosen && chosen->audioInput != inputBefore) SwitchAudioInput(chosen->audioInput);
}

void MainWindow::Quit() {
    if (MayClose()) done(QDialog::Accepted);
}

void MainWindow::reject() {
    if (MayClose()) QDialog::reject();
}

// An unsaved change is asked about by done() (ConfirmDiscard), however the
// window closes.
bool MainWindow::MayClose() {
    if (!Playing()) return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("終了"), tr("終了しますか？") + u'\n' + tr("演奏が止まります。"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

HelpWindow* MainWindow::Help() const { return help_; }

void MainWindow::ShowHelp() {
    if (!help_) help_ = new HelpWindow(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), backgroundBrush_);
    // Surfaces painted since they were last shown reach the screen. A chart
    // keeps the picture it was last shown with.
    if (scoreView_) scoreView_->ShowAllCells();
    if (buttons_) buttons_->ShowAll();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    AddEditItems(menu);
    menu.addSeparator();
    AddRecentFilesMenu(menu);
    QAction* sound = menu.addAction(tr(kSoundSettingsItemText));
    QAction* about = menu.addAction(tr(kAboutItemText));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == sound) ShowSoundSettings();
    if (chosen == about) ShowAboutBox();
}

void MainWindow::AddRecentFilesMenu(QMenu& menu) {
    QMenu* recent = menu.addMenu(tr("最近使ったファイル(&R)"));
    const QStringList files = RecentFiles();
    recent->setEnabled(!files.isEmpty());
    for (int row = 0; row < files.size(); ++row) {
        const QString path = files[row];
        // &1 to &9, then &0: one key each.
        const QString text =
            QStringLiteral("&%1 %2")
                .arg((row + 1) % 10)
                .arg(QFileInfo(path).fileName().replace(u'&', QStringLiteral("&&")));
        QAction* action = recent->addAction(text);
        action->setToolTip(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, path] {
            // After the menu has gone.
            QTimer::singleShot(0, this, [this, path] { OpenChosenFile(path); });
        });
    }
    recent->setToolTipsVisible(true);
    menu.addSeparator();
}

// Stops what runs, then frees the score view (cell surfaces and glyphs), the
// buttons and the charts; the sessions go with the window.
void MainWindow::ShutDown() {
    // No callback of the player may reach a window that is going.
    if (Playing()) StopPlayback();
    listen_.reset();  // its marks read the score view
    scoreView_.reset();
    if (buttons_) buttons_->RemoveAll();
    buttons_.reset();
    charts_.reset();
}

}  // namespace kotoriba
