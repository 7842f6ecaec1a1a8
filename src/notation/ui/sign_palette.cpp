/*
 * Shows the signs of one notation as a grid of buttons and reports the note of a clicked one. The
 * constructor installs the grid and then calls SetNotation, which can be called again to replace
 * the buttons. The note and button lists are built in step, and the lookup by note relies on that.
 */
#include "notation/ui/sign_palette.h"

#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <array>
#include <cmath>
#include <string>

#include "notation/notation_input.h"
#include "notation/ui/glyph_painter.h"

namespace kotoriba {
namespace {

constexpr int kSignPixels = 30;
constexpr int kColumns = 12;  // an octave a row

// Note 60 gives 60 % 12 = 0 and 60 / 12 - 1 = 4, thus C4. Black keys are named as sharps. The note
// must not be negative.
QString NoteName(int note) {
    static constexpr std::array<const char*, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                           "F#", "G",  "G#", "A",  "A#", "B"};
    return QString::fromLatin1(kNames[static_cast<std::size_t>(note % 12)]) +
           QString::number(note / 12 - 1);
}

}  // namespace

SignPalette::SignPalette(QWidget* parent) : QWidget(parent) {
    setObjectName(kSignPaletteName);
    setWindowTitle(tr("音符の記号"));
    new QGridLayout(this);
    SetNotation(notation_);
}

void SignPalette::SetNotation(Notation notation) {
    notation_ = notation;
    auto* grid = static_cast<QGridLayout*>(layout());
    // Deleting a button also takes it out of the grid and the parent widget.
    for (QToolButton* button : buttons_) delete button;
    buttons_.clear();
    notes_ = PaletteNotes(notation);
    const NotationTable& table = NotationTableOf(notation);
    // Rounded up so that the picture has enough pixels: at a ratio of 1.25 it is made 60 pixels
    // wide and shown as 30.
    const int ratio = static_cast<int>(std::ceil(devicePixelRatioF()));
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        const int note = notes_[i];
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("sign%1").arg(note));
        QImage picture = RenderGlyph(table[note], kSignPixels * ratio, kSignPixels * ratio);
        QPixmap pixmap = QPixmap::fromImage(picture);
        pixmap.setDevicePixelRatio(ratio);
        button->setIcon(QIcon(pixmap));
        button->setIconSize(QSize(kSignPixels, kSignPixels));
        button->setToolTip(NoteName(note));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, note] { emit noteChosen(note); });
        // Each octave on its own row, from C; the palette's lowest notes first.
        const int index = note - notes_.front() + notes_.front() % 12;
        grid->addWidget(button, index / kColumns, index % kColumns);
        buttons_.push_back(button);
    }
}

// Entry i of both lists belongs to the same note, so the index found in one serves for the other.
QToolButton* SignPalette::ButtonOf(int note) const {
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        if (notes_[i] == note) return buttons_[i];
    }
    return nullptr;
}

}  // namespace kotoriba
