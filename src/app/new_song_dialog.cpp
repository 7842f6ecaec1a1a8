/*
 * Asks for the shape of a new song in a modal dialog and hands it back as plain values, or nothing
 * when the user cancels. The widgets hold the state: the metre's row sets how many measures may be
 * entered, and the choice is read from them after acceptance.
 */
#include "app/new_song_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/song_information_dialog.h"
#include "song/song_data.h"

namespace kotoriba {
namespace {

constexpr NewSongChoice kStart;  // 32 measures of 4/4 in C, as an unreadable file opens

}  // namespace

std::optional<NewSongChoice> NewSongDialog::Run(QWidget* parent) {
    NewSongDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

NewSongDialog::NewSongDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("新しい楽譜"));
    metre_ = new QComboBox(this);
    metre_->setObjectName(QString::fromLatin1(kNewMetreComboName));
    FillMetreCombo(*metre_);
    // Rows count up from the smallest metre, so row and beats differ by that constant.
    metre_->setCurrentIndex(kStart.beatsPerMeasure - kMinBeatsPerMeasure);
    measures_ = new QSpinBox(this);
    measures_->setObjectName(QString::fromLatin1(kNewMeasuresSpinName));
    measures_->setMinimum(1);
    // Needs the metre's row already set, and comes before the value so that the start length is
    // checked against the right maximum.
    LimitMeasures();
    measures_->setValue(kStart.measures);
    key_ = new QComboBox(this);
    key_->setObjectName(QString::fromLatin1(kNewKeyComboName));
    FillKeyCombo(*key_);
    key_->setCurrentIndex(kStart.keyIndex);
    // Connected only now: the slot uses measures_, which did not exist while the metre combo was
    // being filled.
    connect(metre_, &QComboBox::currentIndexChanged, this, &NewSongDialog::LimitMeasures);

    auto* form = new QFormLayout;
    AddCaptionedRow(*form, tr("拍子(&M)"), metre_);
    AddCaptionedRow(*form, tr("小節数(&N)"), measures_);
    AddCaptionedRow(*form, tr("調(&K)"), key_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeOkCancel(*this));
}

// Whole measures only, the division rounding down: 4 beats allow 1024 / 4 = 256, 3 beats 341.
// Lowering the maximum also cuts a larger count already entered, and going back to a shorter metre
// does not restore it.
void NewSongDialog::LimitMeasures() {
    measures_->setMaximum(kMaxBeats / (metre_->currentIndex() + kMinBeatsPerMeasure));
}

NewSongChoice NewSongDialog::Chosen() const {
    return {metre_->currentIndex() + kMinBeatsPerMeasure, measures_->value(), key_->currentIndex()};
}

}  // namespace kotoriba
