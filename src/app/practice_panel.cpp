/*
 * Builds the practice controls as children of the main window and turns their state into the
 * settings a playback starts with. The widgets themselves hold the state: Settings and ChosenRange
 * read them at the moment of the call, so nothing has to be kept in step. Measures count from 1 in
 * the spins and from 0 in the ranges handed out. The listening tolerance and the passes are not
 * part of Settings and are read from their spins. Two event filters make the loop's menu usable
 * from the keyboard, and a click-through overlay frames the looped cells.
 */
#include "app/practice_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

namespace kotoriba {
namespace {

// Pixels of the main window: the count-in and the loop between the listen
// button (beside the play button) and the picture button, the key fit, the legend and the message
// in the top row between the key spin and the page scroll bar.
const QRect kCountInRect(476, 690, 64, 20);
const QRect kLoopRect(540, 688, 56, 24);
const QRect kFitRect(676, 664, 44, 20);
const QRect kLegendRect(722, 664, 44, 20);
const QRect kMessageRect(692, 690, 164, 20);

constexpr QRgb kOutlineColour = qRgb(32, 96, 208);
constexpr int kOutlineWidth = 3;

// The order matters: Settings takes index 1 as going on and any other index as stopping.
const char* const kTopItems[] = {QT_TRANSLATE_NOOP("kotoriba::PracticePanel", "100%で終わる"),
                                 QT_TRANSLATE_NOOP("kotoriba::PracticePanel", "100%で続ける")};

// The range is set before the value because a spin box clamps to its current range, by default 0
// to 99: a value of 100 set first would become 99.
QSpinBox* MakePercentSpin(QWidget* parent, int low, int high, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setValue(value);
    spin->setSuffix(QStringLiteral(" %"));
    return spin;
}

}  // namespace

LoopOutline::LoopOutline(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Lies over the whole parent from (0, 0), so cell positions in the parent's pixels are also
    // its own. The size is taken once, here.
    setGeometry(parent->rect());
    hide();
}

void LoopOutline::SetCells(std::vector<PixelRect> cells) {
    cells_ = std::move(cells);
    setVisible(!cells_.empty());
    // Sibling widgets created later would otherwise lie over the frame.
    raise();
    update();
}

void LoopOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen{QColor(kOutlineColour)};
    pen.setWidth(kOutlineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const PixelRect& cell : cells_) {
        // The cell's right and bottom are taken as one past its last pixel, while a QRect made
        // from two points includes both: 10 to 50 becomes 10 to 49. The sides then move in by one,
        // to 11 and 48, because the wide pen is centred on the line.
        painter.drawRect(QRect(QPoint(cell.left, cell.top), QPoint(cell.right - 1, cell.bottom - 1))
                             .adjusted(1, 1, -1, -1));
    }
}

MenuKeys::MenuKeys(QToolButton* button) : QObject(button), button_(button) {}

// Returning true swallows the key, so the button does not handle it as well; everything else
// passes through. Modifiers are not looked at, which is why Alt+Down works like Down.
bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != button_ || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Down && key != Qt::Key_F4) return false;
    button_->showMenu();
    return true;
}

// The inner widgets of a field, such as a spin box's line edit, are watched too, since a key may
// arrive there. They are gathered once, so the fields must be complete by now.
CycleTabs::CycleTabs(QObject* parent, std::vector<QWidget*> fields)
    : QObject(parent), fields_(std::move(fields)) {
    for (QWidget* field : fields_) {
        field->installEventFilter(this);
        for (QWidget* part : field->findChildren<QWidget*>()) part->installEventFilter(this);
    }
}

bool CycleTabs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    const auto here = std::find_if(fields_.begin(), fields_.end(), [widget](QWidget* field) {
        return field == widget || field->isAncestorOf(widget);
    });
    if (here == fields_.end()) return false;
    const auto count = static_cast<std::ptrdiff_t>(fields_.size());
    // Going back is done as count - 1 steps forward, because % of a negative number stays negative
    // in C++. With 7 fields, Shift+Tab on index 0 gives (0 + 6) % 7 = 6, the last one.
    const std::ptrdiff_t step = key == Qt::Key_Tab ? 1 : count - 1;
    fields_[static_cast<std::size_t>((here - fields_.begin() + step) % count)]->setFocus(
        key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Each widget gets a Qt parent that deletes it, so the panel only borrows the pointers and must
// not be used once the window has gone.
PracticePanel::PracticePanel(QWidget* window) {
    countIn_ = new QCheckBox(tr("カウント"), window);
    countIn_->setGeometry(kCountInRect);
    countIn_->setToolTip(tr("最初の音の前に 1 小節クリックを鳴らす"));

    loop_ = new QToolButton(window);
    loop_->setText(tr("ループ"));
    loop_->setCheckable(true);
    loop_->setPopupMode(QToolButton::MenuButtonPopup);
    loop_->setGeometry(kLoopRect);

    // The loop's settings open from the button's arrow.
    auto* menu = new QMenu(loop_);
    auto* form = new QWidget(menu);
    auto* layout = new QFormLayout(form);
    first_ = new QSpinBox(form);
    last_ = new QSpinBox(form);
    // Only measure 1 can be chosen until SetMeasureCount widens the range.
    for (QSpinBox* spin : {first_, last_}) {
        spin->setRange(1, 1);
        spin->setValue(1);
    }
    start_ =
        MakePercentSpin(form, kLadderMinPercent, kLadderMaxPercent, TempoLadder{}.startPercent);
    step_ = MakePercentSpin(form, kLadderMinStep, kLadderMaxStep, TempoLadder{}.stepPercent);
    top_ = new QComboBox(form);
    for (const char* item : kTopItems) top_->addItem(tr(item));
    // While the program listens, a step's tempo comes again until it has
    // been passed cleanly this often, every note within this many cents.
    tolerance_ = new QSpinBox(form);
    tolerance_->setRange(kMinToleranceCents, kMaxToleranceCents);
    tolerance_->setValue(static_cast<int>(kDefaultInTuneCents));
    tolerance_->setPrefix(QStringLiteral("± "));
    tolerance_->setSuffix(tr(" セント"));
    passes_ = new QSpinBox(form);
    passes_->setRange(kMinPassesPerStep, kMaxPassesPerStep);
    passes_->setValue(kMinPassesPerStep);
    passes_->setSuffix(tr(" 回"));
    layout->addRow(tr("から"), first_);
    layout->addRow(tr("まで"), last_);
    layout->addRow(tr("最初の速さ"), start_);
    layout->addRow(tr("くり返しごとに"), step_);
    layout->addRow(top_);
    layout->addRow(tr("聴くとき 合格の幅"), tolerance_);
    layout->addRow(tr("各段の合格回数"), passes_);
    // Each field is named by its caption; the ladder's top by its items.
    for (int row = 0; row < layout->rowCount(); ++row) {
        QLayoutItem* field = layout->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem* caption = layout->itemAt(row, QFormLayout::LabelRole);
        // The row of top_ was added without a caption, so label is null there and the row is
        // skipped.
        auto* label = caption ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
        if (field && field->widget() && label) field->widget()->setAccessibleName(label->text());
    }
    top_->setAccessibleName(tr("100%のあと"));
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(form);
    menu->addAction(action);
    loop_->setMenu(menu);
    // The keyboard opens the settings with Down (as a combo opens), Alt+Down or F4.
    loop_->installEventFilter(new MenuKeys(loop_));
    new CycleTabs(form, {first_, last_, start_, step_, top_, tolerance_, passes_});
    // The last measure never comes before the first.
    QObject::connect(first_, &QSpinBox::valueChanged, last_, [this](int value) {
        // The two handlers cannot call each other endlessly, as each acts only when the order is
        // broken. With first raised to 5 and last at 3, last becomes 5, and its handler then finds
        // nothing to change.
        if (last_->value() < value) last_->setValue(value);
    });
    QObject::connect(last_, &QSpinBox::valueChanged, first_, [this](int value) {
        if (first_->value() > value) first_->setValue(value);
    });

    fit_ = new QPushButton(tr("音域"), window);
    fit_->setGeometry(kFitRect);
    fit_->setToolTip(tr("全ての音が楽器の音域に入るキーを選ぶ"));
    legend_ = new QPushButton(tr("運指"), window);
    legend_->setGeometry(kLegendRect);
    legend_->setToolTip(tr("曲の全ての音の運指を並べて表示する"));
    message_ = new QLabel(window);
    message_->setGeometry(kMessageRect);

    outline_ = new LoopOutline(window);
}

// The ladder's values are filled in even while the loop is off; only the range is left out then.
PracticeSettings PracticePanel::Settings() const {
    PracticeSettings settings;
    settings.countIn = countIn_->isChecked() ? CountIn::On : CountIn::Off;
    if (LoopOn()) settings.loop = ChosenRange();
    settings.ladder.startPercent = start_->value();
    settings.ladder.stepPercent = step_->value();
    settings.ladder.top = top_->currentIndex() == 1 ? LadderTop::GoOn : LadderTop::Stop;
    return settings;
}

// Spins at 3 and 5 give measures 2 to 4. The max keeps the range from running backwards even if
// last_ is below first_, as 3 and 2 give 2 to 2.
LoopRange PracticePanel::ChosenRange() const {
    return {first_->value() - 1, std::max(first_->value(), last_->value()) - 1};
}

bool PracticePanel::LoopOn() const { return loop_->isChecked(); }

void PracticePanel::SetMeasureCount(int measureCount) {
    // A count of 0 still leaves the valid range 1 to 1. Lowering the maximum also pulls down a
    // larger value: 12 becomes 8 for a song of 8 measures, and a longer song does not bring it
    // back.
    const int top = std::max(1, measureCount);
    for (QSpinBox* spin : {first_, last_}) spin->setMaximum(top);
}

void PracticePanel::SetMessage(const QString& text) {
    // One line: what does not fit the label is in its tip.
    message_->setToolTip(text);
    message_->setText(message_->fontMetrics().elidedText(text, Qt::ElideRight, message_->width()));
    // The full text, since the label's own text may have been shortened.
    message_->setAccessibleName(text);
}

}  // namespace kotoriba
