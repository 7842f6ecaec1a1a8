#include "app/main_window.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include "app/about_dialog.h"
#include "app/data_folder.h"
#include "app/dialog_units.h"
#include "app/help_file.h"
#include "app/main_buttons.h"
#include "notation/notation_setup.h"

namespace kotoriba {

namespace {

CKotoribaDlg* g_mainWindow = nullptr;
bool g_initialisationComplete = false;

// The window menu's about item; desktops rarely let a program add to that
// menu, so the window's context menu offers it.
const char* const kAboutItemText = "Kotoriba のﾊﾞｰｼﾞｮﾝ情報(&A)...";
constexpr int kAboutCommand = 16;

// The quit button waits this long so that its sunken face is seen.
constexpr int kQuitDelayMs = 500;

const char* const kNotationItems[] = {"尺八(琴古流)", "尺八(都山流)", "篠笛", "大正琴(標準)",
                                      "大正琴(新形式)"};
const char* const kDisplaySizeItems[] = {"標準表示", "縮小表示"};
const char* const kLyricsItems[] = {"表示", "非表示"};
constexpr int kInitialNotation = 1;  // 尺八(都山流)

// Combos show one line; their drop-down height comes from their items.
constexpr int kComboHeight = 20;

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

// Ranges and positions are set by the initialisation.
QSpinBox* MakeSpin(QWidget* parent, QRect rect) {
    auto* spin = new QSpinBox(parent);
    spin->setGeometry(rect);
    spin->setGroupSeparatorShown(false);
    return spin;
}

}  // namespace

bool InitialisationComplete() { return g_initialisationComplete; }

CKotoribaDlg* CKotoribaDlg::Instance() { return g_mainWindow; }

CKotoribaDlg::CKotoribaDlg(CommandLine options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)) {
    OnInitDialog();
}

CKotoribaDlg::~CKotoribaDlg() { OnDestroy(); }

void CKotoribaDlg::OnInitDialog() {
    g_initialisationComplete = false;
    setWindowTitle(QStringLiteral("尺八・篠笛楽譜ソフト"));
    QFont dialogFont(QString::fromLatin1(kDialogFontFamily));
    dialogFont.setPixelSize(kDialogFontPixels);
    setFont(dialogFont);
    setFixedSize(DialogUnitsToPixelsX(619), DialogUnitsToPixelsY(479));
    CreateTemplateControls();

    setWindowIcon(QIcon(QPixmap::fromImage(LoadBitmapResource(128))));

    g_mainWindow = this;
    startFolder_ = QDir::currentPath();

    keyShift_ = 0;
    song_.reset();
    firstMeasure_ = 0;
    playing_ = false;
    lastTintedMeasure_ = 0;

    tempoSpin_->setRange(kTempoMin, kTempoMax);
    tempoSpin_->setValue(kTempoInitial);
    keySpin_->setRange(kKeyMin, kKeyMax);
    keySpin_->setValue(0);

    CreateCells();
    CreateButtons();
    FillCombos();

    g_initialisationComplete = true;
    chartCell_ = 0;

    CreateCharts();
    dataFolder_ = FindOrCreateDataFolder(QStringLiteral("ktb"));
}

// The controls that stay where the window's layout puts them (dialog units),
// in tab order.
void CKotoribaDlg::CreateTemplateControls() {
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
    pageScrollBar_ = new QScrollBar(Qt::Horizontal, this);
    pageScrollBar_->setGeometry(DialogUnitRect(491, 444, 121, 11));
    pageScrollBar_->setRange(0, 0);
    pageScrollBar_->setValue(0);

    connect(keySpin_, &QSpinBox::valueChanged, this, &CKotoribaDlg::OnKeyEditChanged);
}

// The cells in columns (cell 0 first, which creates the score view), the
// five notation tables and the Tozan glyphs loaded.
void CKotoribaDlg::CreateCells() {
    for (int i = 0; i < kCellCount; ++i) cellControls_[i] = new COffScreenControl(this);
    scoreView_ = std::make_unique<ScoreView>();
    SetUpScoreView(*scoreView_, cellControls_);
}

void CKotoribaDlg::CreateButtons() {
    buttons_ = std::make_unique<CButtonPicture>(ButtonLevel::MainWindow);
    auto press = [](int index) {
        if (CKotoribaDlg* window = Instance()) window->OnButtonPressed(index);
    };
    for (int i = 0; i < kMainButtonCount; ++i) {
        buttonControls_[i] = new COffScreenControl(this);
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

void CKotoribaDlg::FillCombos() {
    for (const char* item : kNotationItems) notationCombo_->addItem(QString::fromUtf8(item));
    for (const char* item : kDisplaySizeItems) displaySizeCombo_->addItem(QString::fromUtf8(item));
    for (const char* item : kLyricsItems) lyricsCombo_->addItem(QString::fromUtf8(item));
    notationCombo_->setCurrentIndex(kInitialNotation);
    displaySizeCombo_->setCurrentIndex(0);
    lyricsCombo_->setCurrentIndex(0);
}

// The fingering charts sit on the rectangle of cell 0 and are not shown until
// playback moves them: the five-hole column of the shakuhachi, and the keyboard.
void CKotoribaDlg::CreateCharts() {
    holeChartControl_ = new COffScreenControl(this);
    holeChart_ = std::make_unique<HoleChart>(*holeChartControl_, scoreView_->CellRect(0));
    holeChart_->SetHoleCount(5);
    holeChart_->DrawChart();
    holeChart_->SetChartShown(false);
    keyboardChartControl_ = new COffScreenControl(this);
    keyboardChart_ =
        std::make_unique<KeyboardChart>(*keyboardChartControl_, scoreView_->CellRect(0));
    keyboardChart_->DrawChart();
    keyboardChart_->SetChartShown(false);
}

void CKotoribaDlg::OnKeyEditChanged(int value) {
    // The spin reports its range and value while it is being set up.
    if (!g_initialisationComplete) return;
    keyShift_ = value;
}

void CKotoribaDlg::OnButtonPressed(int index) {
    switch (static_cast<MainButton>(index)) {
        case MainButton::Quit:
            QTimer::singleShot(kQuitDelayMs, this, [this] { done(QDialog::Accepted); });
            break;
        case MainButton::Help:
            OpenHelp(startFolder_);
            break;
        case MainButton::Open:
        case MainButton::PlayStop:
        case MainButton::Library:
        case MainButton::Output:
        case MainButton::Download:
            break;
    }
}

void CKotoribaDlg::ShowAboutBox() { CAboutDlg::Run(this); }

void CKotoribaDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), backgroundBrush_);
    // Surfaces painted since they were last shown reach the screen. A chart
    // keeps the picture it was last shown with.
    if (scoreView_) scoreView_->ShowAllCells();
    if (buttons_) buttons_->ShowAll();
}

void CKotoribaDlg::keyPressEvent(QKeyEvent* event) {
    // Enter closes the window as Esc does, from any control that passes it on.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void CKotoribaDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* about = menu.addAction(QString::fromUtf8(kAboutItemText));
    about->setData(kAboutCommand);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen && (chosen->data().toInt() & 0xFFF0) == kAboutCommand) ShowAboutBox();
}

// Stops what runs, then frees in this order: the score view (cell surfaces
// and glyphs), the buttons, the hole chart, the song, the keyboard chart.
void CKotoribaDlg::OnDestroy() {
    scoreView_.reset();
    if (buttons_) buttons_->RemoveAll();
    buttons_.reset();
    holeChart_.reset();
    song_.reset();
    keyboardChart_.reset();
    if (g_mainWindow == this) g_mainWindow = nullptr;
}

}  // namespace kotoriba
