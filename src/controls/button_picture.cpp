#include "controls/button_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "controls/keyboard_access.h"

namespace kotoriba {

struct ButtonPicture::Row {
    PictureSlot slot;
    bool pressed = false;
    QImage normalFace;
    QImage pressedFace;
    QString label;
    bool highlight = false;
};

struct ButtonPicture::Set {
    int count = 0;
    ButtonHandler pressHandler;
    ButtonHandler releaseHandler;
    QColor enabledTextColour = kDefaultEnabledTextColour;
    QColor disabledTextColour = kDefaultDisabledTextColour;
    std::array<Row, kMaxButtons> rows;
};

namespace {

using ButtonRow = ButtonPicture::Row;
using ButtonSet = ButtonPicture::Set;

// The labels' own leading spaces place them, so the font must be the one the
// labels were spaced for: a proportional Gothic at the size of a surface's
// default font.
const QFont& LabelFont() {
    // Built at the first call, since a QFont needs the application object to exist.
    static const QFont font = [] {
        QFont f(QStringLiteral("IPAPGothic"));
        f.setPixelSize(16);
        return f;
    }();
    return font;
}

// The label's box: left 2, top 2, right 210, bottom 28 (wider than the button,
// so a long label is cut at the surface's edge).
const QRect kLabelBox(2, 2, 208, 26);
// Room kept at each side of a centred label, and its smallest size.
constexpr int kLabelMargin = 4;
constexpr int kSmallestLabelPixels = 10;

// The labels of the program's own language carry the spaces that place them
// (a space or an ideographic space first).
bool IsSpacedLabel(const QString& label) {
    return label.isEmpty() || label.front() == u' ' || label.front() == u'\u3000';
}

// The label font, made smaller until label fits width.
QFont FittingLabelFont(const QString& label, int width) {
    QFont font = LabelFont();
    while (font.pixelSize() > kSmallestLabelPixels &&
           QFontMetrics(font).horizontalAdvance(label) > width) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

void Draw(const ButtonSet& set, ButtonRow& row) {
    QImage& surface = row.slot.image;
    if (surface.isNull()) return;
    QPainter painter(&surface);
    painter.fillRect(surface.rect(), Qt::white);
    painter.drawImage(0, 0, row.pressed ? row.pressedFace : row.normalFace);
    const bool enabled = row.slot.control && row.slot.control->isEnabled();
    QColor colour = set.disabledTextColour;
    if (enabled) colour = row.highlight ? kHighlightTextColour : set.enabledTextColour;
    painter.setPen(colour);
    if (IsSpacedLabel(row.label)) {
        painter.setFont(LabelFont());
        painter.drawText(kLabelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         row.label);
        return;
    }
    // A label without leading spaces (a translated one) is centred on the
    // face, in a smaller size where it would not fit.
    const QRect face =
        QRect(0, 0, row.slot.width, row.slot.height).adjusted(kLabelMargin, 0, -kLabelMargin, 0);
    painter.setFont(FittingLabelFont(row.label, face.width()));
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, row.label);
}

// The press and release routines every button control calls (id is the row):
// the face follows the pointer, then the owner hears of it. A control that
// outlives its button set does nothing.
void PointerRoutine(const std::weak_ptr<ButtonSet>& buttons, int id, bool press) {
    const std::shared_ptr<ButtonSet> held = buttons.lock();
    if (!held) return;
    ButtonSet& set = *held;
    if (id < 0 || id >= set.count) return;
    ButtonRow& row = set.rows[id];
    row.pressed = press;
    Draw(set, row);
    ShowPictureSlot(row.slot);
    // A copy: the handler may create the set anew.
    ButtonHandler handler = press ? set.pressHandler : set.releaseHandler;
    if (handler) handler(id);
}

}  // namespace

ButtonPicture::ButtonPicture(ButtonLevel level) : level_(level), set_(std::make_shared<Set>()) {}

ButtonPicture::~ButtonPicture() = default;

// A ratio of 1.5 takes the plain picture; 2.5 tries the sharp one, which is still marked 2 because
// that is its own scale, so 176 pixels draw 88 wide. Without a sharp picture the plain one serves
// every ratio.
QImage LoadBitmapResource(int id, qreal ratio) {
    if (ratio >= 2) {
        QImage sharp(QStringLiteral(":/bitmaps/%1@2x.png").arg(id));
        if (!sharp.isNull()) {
            sharp = sharp.convertToFormat(QImage::Format_RGB32);
            sharp.setDevicePixelRatio(2);
            return sharp;
        }
    }
    QImage picture(QStringLiteral(":/bitmaps/%1.png").arg(id));
    if (picture.isNull()) return picture;
    return picture.convertToFormat(QImage::Format_RGB32);
}

void ButtonPicture::Create(ButtonHandler pressHandler, ButtonHandler releaseHandler,
                           OffscreenControl& control, const PixelRect& rect, const QString& label,
                           int normalFaceId, int pressedFaceId, int idValue) {
    ButtonSet& set = *set_;
    for (ButtonRow& row : set.rows) row = ButtonRow{};
    set.count = 0;
    set.enabledTextColour = kDefaultEnabledTextColour;
    set.disabledTextColour = kDefaultDisabledTextColour;
    set.pressHandler = std::move(pressHandler);
    set.releaseHandler = std::move(releaseHandler);
    Add(control, rect, label, normalFaceId, pressedFaceId, idValue);
}

void ButtonPicture::Add(OffscreenControl& control, const PixelRect& rect, const QString& label,
                        int normalFaceId, int pressedFaceId, int idValue) {
    ButtonSet& set = *set_;
    if (set.count >= kMaxButtons) return;
    ButtonRow& row = set.rows[set.count];
    const std::weak_ptr<ButtonSet> buttons = set_;
    AttachPictureSlot(
        control, rect, [buttons](int, int, int id) { PointerRoutine(buttons, id, true); },
        [buttons](int, int, int id) { PointerRoutine(buttons, id, false); }, row.slot);
    row.normalFace = LoadBitmapResource(normalFaceId, row.slot.ratio);
    row.pressedFace = LoadBitmapResource(pressedFaceId, row.slot.ratio);
    row.label = label;
    control.setAccessibleName(SpokenLabel(label));
    control.SetControlId(idValue);
    row.pressed = false;
    row.highlight = false;
    ++set.count;
    Draw(set, row);
}

void ButtonPicture::SetLabel(int idValue, const QString& label) {
    ButtonSet& set = *set_;
    for (int i = 0; i < set.count; ++i) {
        ButtonRow& row = set.rows[i];
        if (row.slot.control && row.slot.control->ControlId() == idValue) {
            row.label = label;
            row.slot.control->setAccessibleName(SpokenLabel(label));
            Draw(set, row);
            return;
        }
    }
}

void ButtonPicture::DrawAll() {
    ButtonSet& set = *set_;
    for (int i = 0; i < set.count; ++i) Draw(set, set.rows[i]);
}

void ButtonPicture::ShowAll() {
    ButtonSet& set = *set_;
    for (int i = 0; i < set.count; ++i) ShowPictureSlot(set.rows[i].slot);
}

void ButtonPicture::SetEnabledTextColour(const QColor& colour) {
    set_->enabledTextColour = colour;
    DrawAll();
}

void ButtonPicture::SetHighlight(int index, bool highlight) {
    ButtonSet& set = *set_;
    if (index >= 0 && index < set.count) set.rows[index].highlight = highlight;
}

void ButtonPicture::Remove(int index, Reporter& reporter) {
    // Buttons are to be removed last first; another order is a caller's slip,
    // reported but carried out.
    if (index + 1 != set_->count) reporter.Error(message::kButtonPictureError);
    RemoveRow(index);
}

void ButtonPicture::RemoveRow(int index) {
    ButtonSet& set = *set_;
    if (index < 0 || index >= kMaxButtons) return;
    set.rows[index] = ButtonRow{};
    if (set.count > 0) --set.count;
}

void ButtonPicture::RemoveAll() {
    for (int i = set_->count - 1; i >= 0; --i) RemoveRow(i);
}

void ButtonPicture::DestroyAll() {
    ButtonSet& set = *set_;
    for (int i = 0; i < set.count; ++i) set.rows[i] = ButtonRow{};
}

int ButtonPicture::Count() const { return set_->count; }

bool ButtonPicture::IsPressed(int index) const {
    const ButtonSet& set = *set_;
    return index >= 0 && index < kMaxButtons && set.rows[index].pressed;
}

QString ButtonPicture::Label(int index) const {
    const ButtonSet& set = *set_;
    if (index < 0 || index >= kMaxButtons) return {};
    return set.rows[index].label;
}

const PictureSlot& ButtonPicture::Slot(int index) const {
    static const PictureSlot kNoSlot;
    const ButtonSet& set = *set_;
    if (index < 0 || index >= kMaxButtons) return kNoSlot;
    return set.rows[index].slot;
}

}  // namespace kotoriba
