#include "app/main_window.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <algorithm>

#include "app/about_dialog.h"
#include "app/data_folder.h"
#include "app/help_window.h"
#include "app/main_buttons.h"
#include "app/sound_settings_dialog.h"
#include "controls/dialog_units.h"
#include "controls/notice_line.h"
#include "import/import_pipeline.h"
#include "import/musicxml_reader.h"
#include "import/ui/import_dialog.h"
#include "notation/ui/fill_view.h"
#include "notation/ui/notation_setup.h"
#include "platform/atomic_file_writer.h"
#include "platform/error_box.h"
#include "playback/midi_player.h"
#include "playback/playback_control.h"
#include "song/song_file.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {

namespace {

// The about item: desktops rarely let a program add to the window menu, so
// the window's context menu offers it, and the sound settings above it.
const char* const kAboutItemText = "Kotoriba のﾊﾞｰｼﾞｮﾝ情報(&A)...";
const char* const kSoundSettingsItemText = "音の設定(&S)...";

// The caption until a song is opened.
const char* const kMainCaption = "尺八・篠笛楽譜ソフト";

// The quit button waits this long so that its sunken face is seen.
constexpr int kQuitDelayMs = 500;

const char* const kNotationItems[] = {"尺八(琴古流)", "尺八(都山流)", "篠笛", "大正琴(標準)",
                                      "大正琴(新形式)"};
const char* const kDisplaySizeItems[] = {"標準表示", "縮小表示"};
const char* const kLyricsItems[] = {"表示", "非表示"};
constexpr int kInitialNotation = 1;  // 尺八(都山流)

// Combos show one line; their drop-down height comes from their items.
constexpr int kComboHeight = 20;
// Room kept beside a combo's text, and between a widened combo and its label.
constexpr int kComboTextMargin = 2;
constexpr int kComboLabelGap = 4;

// A song file that cannot be read opens as 32 empty measures of 4/4 in C.
constexpr int kOpenMeasures = 32;
constexpr int kOpenBeats = 4;
constexpr int kOpenKey = 0;

// The first filter shows the songs and MIDI files the program opens; scores
// from notation programs have their own.
const char* const kOpenFilter =
    "楽譜ファイル (*.ksd *.mid *.midi *.kar);;MusicXML files (*.musicxml *.xml *.mxl);;midi files "
    "(*.mid *.midi *.kar);;Utaori files (*.ksd)";

// The notice line runs below the buttons, the window's last row.
constexpr int kNoticeLineHeight = 15;
constexpr int kNoticeLineTop = kMainButtonBottom + 1;

// The line arrows move one page, the areas beside the thumb two.
constexpr int kScrollLineStep = 1;
constexpr int kScrollPageStep = 2;

QString Numbered(const char* stem, int number) {
    return QString::fromLatin1(stem) + QString::number(number);
}

QLabel* MakeLabel(QWidget* parent, const char* text, QRect rect) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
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

// Widens combo, if need be, until its longest item shows whole ("大正琴(新形式)"
// is wider than the notation combo's field); the label to its right then
// starts a few pixels after it and keeps its right edge.
void FitComboToItems(QComboBox& combo, QLabel& labelRight) {
    const QFontMetrics metrics(combo.font());
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(combo.itemText(i)));
    }
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.rect = QRect(QPoint(0, 0), combo.size());
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    const int missing = widest + kComboTextMargin - field.width();
    if (missing <= 0) return;
    combo.resize(combo.width() + missing, combo.height());
    const int labelLeft = combo.geometry().right() + 1 + kComboLabelGap;
    if (labelRight.x() < labelLeft) {
        const QRect old = labelRight.geometry();
        labelRight.setGeometry(QRect(QPoint(labelLeft, old.top()), old.bottomRight()));
    }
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

QString SongCaption(const SongData& song, const QString& path) {
    const QString title = FromCp932(FieldText(song.info.title));
    const QString composer = FromCp932(FieldText(song.info.composer));
    const QString lyricist = FromCp932(FieldText(song.info.lyricist));
    // Empty fields leave no bare "作曲：" behind; a song without any is named by its file.
    if (title.isEmpty() && composer.isEmpty() && lyricist.isEmpty()) {
        return QFileInfo(path).completeBaseName();
    }
    QString caption = title;
    if (!composer.isEmpty()) caption += QStringLiteral(" 作曲：") + composer;
    if (!lyricist.isEmpty()) caption += QStringLiteral(" 作詞：") + lyricist;
    return caption;
}

MainWindow::MainWindow(CommandLine options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)) {
    SetUpWindow();
}

MainWindow::~MainWindow() { ShutDown(); }

void MainWindow::SetUpWindow() {
    setWindowTitle(QString::fromUtf8(kMainCaption));
    QFont dialogFont(QString::fromLatin1(kDialogFontFamily));
    dialogFont.setPixelSize(kDialogFontPixels);
    setFont(dialogFont);
    // Wider than the score by the fingering chart's own place at its right.
    // Taller than the layout's 479 units by the notice line below the buttons.
    setFixedSize(std::max(DialogUnitsToPixelsX(619), ChartPanelRect().right + kChartPanelMargin),
                 std::max(DialogUnitsToPixelsY(479), kNoticeLineTop + kNoticeLineHeight + 1));
    CreateFixedControls();
    CreatePageLabel();
    // Below the buttons: what the program repaired by itself, without a box.
    noticeLine_ = new NoticeLine(this);
    noticeLine_->setGeometry(20, kNoticeLineTop, width() - 40, kNoticeLineHeight);

    // The icon file and its @2x drawing, for screens of either pixel ratio.
    setWindowIcon(QIcon(QStringLiteral(":/bitmaps/128.png")));

    startFolder_ = QDir::currentPath();

    keyShift_ = 0;
    playbackShared_->transposer.SetKeyShift(0);
    song_.reset();
    firstMeasure_ = 0;
    playing_ = false;
    player_.reset();

    tempoSpin_->setRange(kTempoMin, kTempoMax);
    tempoSpin_->setValue(kTempoInitial);
    keySpin_->setRange(kKeyMin, kKeyMax);
    keySpin_->setValue(0);

    CreateCells();
    CreateButtons();
    FillCombos();
    chartPlace_ = {};

    CreateCharts();
    // Made when the first playback writes into it.
    dataFolder_ = UserDataFolder();
    // What a killed run left in the program's own folders goes now.
    for (const QString& folder : {dataFolder_, UserArchiveFolder(), ArchiveFolder()})
        RemoveStaleTemporaries(folder.toStdString());
    ConnectControls();
    CreateKeyboardAccess();
    CreatePracticeControls();
    CreateListenControls();

    // The player's callbacks reach this window through the UI poster that
    // the program installs where it starts (controls/queued_ui_poster.h).
    playbackWorker_ = std::make_unique<PlaybackWorker>();
}

// The controls that stay where the window's layout puts them (dialog units),
// in tab order.
void MainWindow::CreateFixedControls() {
    notationCombo_ = MakeCombo(this, DialogUnitRect(10, 443, 54, 80));
    labels_[0] = MakeLabel(this, "音符", DialogUnitRect(67, 444, 26, 12));
    displaySizeCombo_ = MakeCombo(this, DialogUnitRect(95, 443, 43, 80));
    labels_[1] = MakeLabel(this, "歌詞", DialogUnitRect(139, 443, 26, 12));
    lyricsCombo_ = MakeCombo(this, DialogUnitRect(167, 443, 43, 80));
    labels_[2] = MakeLabel(this, "速さ", DialogUnitRect(215, 444, 39, 12));
    // An edit with its up-down at the right edge, as one spin box.
    tempoSpin_ = MakeSpin(this, DialogUnitRect(255, 443, 36, 13));
    labels_[3] = MakeLabel(this, "主音", DialogUnitRect(307, 443, 39, 12));
    keySpin_ = MakeSpin(this, DialogUnitRect(347, 442, 36, 13));
    CreateAccompanimentControls();
    pageScrollBar_ = new QScrollBar(Qt::Horizontal, this);
    pageScrollBar_->setGeometry(DialogUnitRect(491, 444, 121, 11));
    pageScrollBar_->setRange(0, 0);
    pageScrollBar_->setValue(0);
    pageScrollBar_->setSingleStep(kScrollLineStep);
    pageScrollBar_->setPageStep(kScrollPageStep);
    // A dragged thumb changes the page where it is released.
    pageScrollBar_->setTracking(false);

    // Typed text that is not a value in range goes back into the range when
    // the edit is left; until then the last valid value holds.
    for (QSpinBox* spin : {tempoSpin_, keySpin_}) {
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }
    notationCombo_->setObjectName(kNotationComboName);
    displaySizeCombo_->setObjectName(kDisplaySizeComboName);
    lyricsCombo_->setObjectName(kLyricsComboName);
    tempoSpin_->setObjectName(kTempoSpinName);
    keySpin_->setObjectName(kKeySpinName);
    pageScrollBar_->setObjectName(kPageScrollBarName);
}

// After the combos are filled and the spins set up, so that setting them up
// changes nothing.
void MainWindow::ConnectControls() {
    connect(keySpin_, &QSpinBox::valueChanged, this, &MainWindow::OnKeyEditChanged);
    connect(notationCombo_, &QComboBox::currentIndexChanged, this, &MainWindow::OnNotationChanged);
    connect(displaySizeCombo_, &QComboBox::currentIndexChanged, this,
            &MainWindow::OnDisplaySizeChanged);
    connect(lyricsCombo_, &QComboBox::currentIndexChanged, this, &MainWindow::OnLyricsChanged);
    // Mouse and keys give the scroll bar's own steps: one page a line, two a
    // page, the thumb's place when released, Home and End.
    connect(pageScrollBar_, &QScrollBar::valueChanged, this, &MainWindow::ShowPage);
}

// The cells in columns (cell 0 first, which creates the score view), the
// five notation tables and the Tozan glyphs loaded.
void MainWindow::CreateCells() {
    for (int i = 0; i < kCellCount; ++i) {
        cellControls_[i] = new OffscreenControl(this);
        cellControls_[i]->setObjectName(CellControlName(i));
    }
    scoreView_ = std::make_unique<ScoreView>();
    SetUpScoreView(*scoreView_, cellControls_);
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
    for (const char* item : kNotationItems) notationCombo_->addItem(QString::fromUtf8(item));
    for (const char* item : kDisplaySizeItems) displaySizeCombo_->addItem(QString::fromUtf8(item));
    for (const char* item : kLyricsItems) lyricsCombo_->addItem(QString::fromUtf8(item));
    FitComboToItems(*notationCombo_, *labels_[0]);
    FitComboToItems(*displaySizeCombo_, *labels_[1]);
    FitComboToItems(*lyricsCombo_, *labels_[2]);
    notationCombo_->setCurrentIndex(kInitialNotation);
    displaySizeCombo_->setCurrentIndex(0);
    lyricsCombo_->setCurrentIndex(0);
}

// The fingering charts sit on the rectangle of cell 0 and are not shown until
// playback moves them: the five-hole column of the shakuhachi, and the keyboard.
void MainWindow::CreateCharts() {
    holeChartControl_ = new OffscreenControl(this);
    holeChartControl_->setObjectName(kHoleChartControlName);
    holeChart_ = std::make_unique<HoleChart>(*holeChartControl_, ChartPanelRect());
    holeChart_->SetHoleCount(5);
    holeChart_->DrawChart();
    holeChart_->SetChartShown(false);
    keyboardChartControl_ = new OffscreenControl(this);
    keyboardChartControl_->setObjectName(kKeyboardChartControlName);
    keyboardChart_ = std::make_unique<KeyboardChart>(*keyboardChartControl_, ChartPanelRect());
    keyboardChart_->DrawChart();
    keyboardChart_->SetChartShown(false);
}

Notation MainWindow::CurrentNotation() const {
    const int selection = notationCombo_->currentIndex();
    return static_cast<Notation>(std::clamp(selection, 0, kNotationCount - 1));
}

QString MainWindow::ArchiveFolder() const {
    return QDir(startFolder_).filePath(QStringLiteral("Archive"));
}

void MainWindow::OnKeyEditChanged(int value) {
    // Notes sounding with the old shift would never get their note-off.
    if (playing_) PlaybackControl::Instance().AllNotesOff();
    keyShift_ = std::clamp(value, kKeyMin, kKeyMax);
    playbackShared_->transposer.SetKeyShift(keyShift_);
    RefillView();
}

void MainWindow::OnNotationChanged(int selection) {
    if (selection < 0 || selection >= kNotationCount) return;
    if (playing_) {
        // The chart of the new notation takes over at the next played note.
        holeChart_->SetChartShown(false);
        keyboardChart_->SetChartShown(false);
        chartPlace_ = {};
    }
    ApplyNotation(static_cast<Notation>(selection), *scoreView_, *holeChart_);
    if (playing_) CurrentChart().SetChartShown(true);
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
    if (song_) {
        FillView(*scoreView_, *song_,
                 {firstMeasure_, keyShift_, lyricsCombo_->currentIndex() == 0});
    }
    UpdatePracticeView();
}

int MainWindow::LastPage() const {
    if (!song_) return 0;
    const int measures = std::max(0, static_cast<int>(song_->measureCount));
    return std::max(0, (measures + kMeasuresPerPage - 1) / kMeasuresPerPage - 1);
}

void MainWindow::ShowPage(int page) {
    if (!song_) return;
    firstMeasure_ = kMeasuresPerPage * std::clamp(page, 0, LastPage());
    RefillView();
}

void MainWindow::OnHScroll(ScrollCode code, int position) {
    if (!song_) return;
    const int last = LastPage();
    int page = pageScrollBar_->value();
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
        const QSignalBlocker blocker(pageScrollBar_);
        pageScrollBar_->setValue(page);
    }
    ShowPage(page);
}

void MainWindow::OpenSongPath(const QString& path) {
    // The old song's sound, tint and chart never reach the new score, nor
    // its takes' marks.
    if (playing_) StopPlayback();
    listen_->Forget();
    QString fileMessage;   // plain words on a file read with trouble, after it is shown
    QString importNotice;  // what the import simplified, told once after it
    // A MIDI file (karaoke files, .kar, are MIDI files too) or a MusicXML score
    // is imported through the import dialog.
    if (const std::filesystem::path file(path.toStdString());
        IsMidiFilePath(file) || IsMusicXmlPath(file)) {
        if (!ImportMidiFile(path, fileMessage, importNotice)) return;
    } else {
        song_ = LoadFromFile(std::filesystem::path(path.toStdString()), kOpenMeasures, kOpenBeats,
                             kOpenKey);
        // A song file holds the melody alone.
        SetAccompaniment(std::nullopt);
    }
    if (!song_) return;
    {
        const QSignalBlocker blocker(pageScrollBar_);
        pageScrollBar_->setRange(0, LastPage());
        pageScrollBar_->setValue(0);
    }
    firstMeasure_ = 0;
    RefillView();
    setWindowTitle(SongCaption(*song_, path));
    tempoSpin_->setValue(static_cast<std::int16_t>(song_->info.tempo & 0xFFFF));
    if (!fileMessage.isEmpty()) ShowErrorBox(fileMessage.toStdString());
    if (!importNotice.isEmpty()) ShowNoticeLine(importNotice.toStdString());
}

bool MainWindow::ImportMidiFile(const QString& path, QString& fileMessage, QString& importNotice) {
    if (!song_) song_ = SongData::CreateEmpty();
    const std::filesystem::path file(path.toStdString());
    ImportDialogOutcome outcome;
    song_ = ImportDialog::Run(this, std::move(song_), file, &outcome);
    fileMessage = outcome.fileMessage;
    importNotice = outcome.simplificationNotice;
    // The file's other channels stay with the song while it is open. A dialog
    // closed without importing leaves the song, and its accompaniment, as they were.
    if (outcome.importedChannel) {
        // The dialog has shown what reading the file says; a third time would
        // only repeat it.
        ScopedReportCollector quiet;
        std::optional<Accompaniment> accompaniment =
            ReadAccompaniment(file, *outcome.importedChannel);
        if (accompaniment) accompaniment->delay = outcome.musicDelay;
        SetAccompaniment(std::move(accompaniment));
    } else if (!song_ || IsMusicXmlPath(file)) {
        SetAccompaniment(std::nullopt);
    }
    // A preview in the dialog ends the window's own playback: one plays at a time.
    if (playing_ && !PlaybackControl::Instance().HasPlayer()) StopPlayback();
    if (!song_) {
        // The dialog's cancel button deleted the song: nothing of it stays on screen.
        const QSignalBlocker blocker(pageScrollBar_);
        pageScrollBar_->setRange(0, 0);
        pageScrollBar_->setValue(0);
        firstMeasure_ = 0;
        ClearView(*scoreView_);
        UpdatePageLabel();
        setWindowTitle(QString::fromUtf8(kMainCaption));
    }
    return song_ != nullptr;
}

void MainWindow::ChooseAndOpenFile() {
    // The start folder's Archive, else the user's own, else the start folder
    // (given a missing folder, the dialog would offer its name as the file to open).
    QString folder = ArchiveFolder();
    if (!QFileInfo(folder).isDir()) folder = UserArchiveFolder();
    if (!QFileInfo(folder).isDir()) folder = startFolder_;
    QFileDialog dialog(this, QString(), folder, QString::fromUtf8(kOpenFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("mid"));
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) OpenSongPath(chosen.front());
}

void MainWindow::ApplyStartOptions() {
    if (!options_.file.empty()) {
        // The song loader would give an empty song without a word; a name
        // typed on the command line may simply be wrong.
        std::error_code error;
        if (std::filesystem::is_regular_file(options_.file, error)) {
            OpenSongPath(QString::fromStdString(options_.file));
        } else {
            ShowErrorBox("ファイルを開けません: " + options_.file);
        }
    }
    if (options_.notation) notationCombo_->setCurrentIndex(*options_.notation);
    if (options_.reducedDisplay) displaySizeCombo_->setCurrentIndex(1);
    if (options_.key) keySpin_->setValue(*options_.key);
    if (options_.page) OnHScroll(ScrollCode::ThumbPosition, *options_.page);
}

void MainWindow::OnButtonPressed(int index) {
    switch (static_cast<MainButton>(index)) {
        case MainButton::Quit:
            QTimer::singleShot(kQuitDelayMs, this, [this] { done(QDialog::Accepted); });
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

void MainWindow::ShowSoundSettings() { EditSoundSettings(this, options_); }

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
    QAction* sound = menu.addAction(QString::fromUtf8(kSoundSettingsItemText));
    QAction* about = menu.addAction(QString::fromUtf8(kAboutItemText));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == sound) ShowSoundSettings();
    if (chosen == about) ShowAboutBox();
}

// Stops what runs, then frees in this order: the score view (cell surfaces
// and glyphs), the buttons, the hole chart, the song, the playback
// sequence, the keyboard chart.
void MainWindow::ShutDown() {
    // No callback of the player may reach a window that is going.
    if (playing_) StopPlayback();
    listen_.reset();          // its marks read the score view
    playbackWorker_->Stop();  // also a play thread that is just ending
    ++playback_;
    playbackWorker_.reset();
    scoreView_.reset();
    if (buttons_) buttons_->RemoveAll();
    buttons_.reset();
    holeChart_.reset();
    song_.reset();
    player_.reset();
    keyboardChart_.reset();
}

}  // namespace kotoriba
