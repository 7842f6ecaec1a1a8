/*
 * Shows a song's information in a modal form and reads it back as a new SongInformation. The
 * constructor fills the controls from the values given; Chosen turns them back and checks that the
 * texts fit the song file. That check runs when OK is pressed, where a failure keeps the dialog
 * open, and again in Run to fetch the result. The combo rows stand for values by their position,
 * so filling, selecting and reading must use the same order.
 */
#include "app/song_information_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "song/song_tables.h"
#include "song/ui/cp932_text.h"

namespace kotoriba {
namespace {

constexpr int kFieldWidth = 280;

QLineEdit* MakeField(QWidget* parent, const char* name, const std::string& cp932) {
    // The text comes in as CP932 bytes and is edited as Unicode; Chosen makes the way back.
    auto* field = new QLineEdit(FromCp932(cp932), parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimumWidth(kFieldWidth);
    return field;
}

}  // namespace

void FillMetreCombo(QComboBox& combo) {
    // The row is beats - kMinBeatsPerMeasure, which the constructor and Chosen both count on: with
    // a minimum of 1, 3/4 is row 2.
    for (int beats = kMinBeatsPerMeasure; beats <= kMaxBeatsPerMeasure; ++beats)
        combo.addItem(QStringLiteral("%1/4").arg(beats));
}

void FillKeyCombo(QComboBox& combo) {
    // Rows follow the table's order, so a row number is the keyIndex itself.
    for (const KeyRow& key : KeyTable) {
        // A free function has no tr(), so the class's context is named to find the translations
        // beside the dialog's own.
        const QString mode =
            key.mode == KeyMode::Major
                ? QCoreApplication::translate("kotoriba::SongInformationDialog", "長調")
                : QCoreApplication::translate("kotoriba::SongInformationDialog", "短調");
        combo.addItem(QStringLiteral("%1 %2").arg(
            QString::fromLatin1(key.name.data(), static_cast<int>(key.name.size())), mode));
    }
}

void AddCaptionedRow(QFormLayout& form, const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption, control->parentWidget());
    // The buddy makes the caption's Alt key work: for a caption with &T, Alt+T moves the focus to
    // control.
    label->setBuddy(control);
    form.addRow(label, control);
}

QDialogButtonBox* MakeOkCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // accept is virtual, so the connection reaches a subclass's override; this is how OK runs the
    // check in SongInformationDialog::accept.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

std::optional<SongInformation> SongInformationDialog::Run(QWidget* parent,
                                                          const SongInformation& current) {
    SongInformationDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The same controls have just passed the check in accept, so this gives a value.
    return dialog.Chosen();
}

SongInformationDialog::SongInformationDialog(const SongInformation& current, QWidget* parent)
    : QDialog(parent), current_(current) {
    setWindowTitle(tr("曲の情報"));
    title_ = MakeField(this, kTitleEditName, current.title);
    composer_ = MakeField(this, kComposerEditName, current.composer);
    lyricist_ = MakeField(this, kLyricistEditName, current.lyricist);
    tempo_ = new QSpinBox(this);
    tempo_->setObjectName(QString::fromLatin1(kSongTempoSpinName));
    tempo_->setRange(kMinSongTempo, kMaxSongTempo);
    // A tempo outside the range is shown as the nearest limit, and OK then returns that limit even
    // if the field was not touched.
    tempo_->setValue(std::clamp(current.tempo, kMinSongTempo, kMaxSongTempo));
    metre_ = new QComboBox(this);
    metre_->setObjectName(QString::fromLatin1(kMetreComboName));
    FillMetreCombo(*metre_);
    // The combo must be filled first, as an empty one has no row to select.
    metre_->setCurrentIndex(current.beatsPerMeasure - kMinBeatsPerMeasure);
    key_ = new QComboBox(this);
    key_->setObjectName(QString::fromLatin1(kSongKeyComboName));
    FillKeyCombo(*key_);
    key_->setCurrentIndex(current.keyIndex);

    // Made without a parent; the dialog's layout takes it over in addLayout below.
    auto* form = new QFormLayout;
    auto addRow = [form](const QString& caption, QWidget* control) {
        AddCaptionedRow(*form, caption, control);
    };
    addRow(tr("曲名(&T)"), title_);
    addRow(tr("作曲(&C)"), composer_);
    addRow(tr("作詞(&L)"), lyricist_);
    addRow(tr("速さ(&S)"), tempo_);
    addRow(tr("拍子(&M)"), metre_);
    addRow(tr("調(&K)"), key_);
    auto* metreNote = new QLabel(tr("拍子を変えると、音はそのままで小節線を引き直します。"), this);
    metreNote->setWordWrap(true);
    problem_ = new QLabel(this);
    problem_->setObjectName(QString::fromLatin1(kInformationProblemName));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #a02020;"));
    // Hidden until Chosen has a reason to show.
    problem_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(metreNote);
    layout->addWidget(problem_);
    layout->addWidget(MakeOkCancel(*this));
}

std::optional<SongInformation> SongInformationDialog::Chosen() {
    // Starts from the values given, so whatever has no control here passes through unchanged.
    SongInformation chosen = current_;
    struct Text {
        QLineEdit* field;
        std::string* target;
        std::size_t maxBytes;
        QString name;
    };
    // Each row ties a field to its place in chosen and its limit. They are checked in this order,
    // and the first that fails gets the message and the focus.
    const Text texts[] = {{title_, &chosen.title, kMaxTitleBytes, tr("曲名")},
                          {composer_, &chosen.composer, kMaxComposerBytes, tr("作曲")},
                          {lyricist_, &chosen.lyricist, kMaxLyricistBytes, tr("作詞")}};
    for (const Text& text : texts) {
        const QString typed = text.field->text();
        const std::string cp932 = ToCp932(typed);
        // A character CP932 lacks does not survive the way there and back, so a difference shows
        // that the text would be damaged in the file.
        if (FromCp932(cp932) != typed) {
            problem_->setText(tr("%1に、楽譜ファイルに書けない文字があります。").arg(text.name));
            problem_->show();
            text.field->setFocus();
            return std::nullopt;
        }
        // The limit counts bytes, not characters: a full-width character takes two, a half-width
        // one takes one. A limit of 40 would be reported as 20 full-width or 40 half-width
        // characters.
        if (cp932.size() > text.maxBytes) {
            problem_->setText(tr("%1が長すぎます（全角 %2 文字、半角 %3 文字まで）。")
                                  .arg(text.name)
                                  .arg(text.maxBytes / 2)
                                  .arg(text.maxBytes));
            problem_->show();
            text.field->setFocus();
            return std::nullopt;
        }
        *text.target = cp932;
    }
    // The spin box and combos offer just the values in their ranges, so no message is needed for
    // them.
    chosen.tempo = tempo_->value();
    chosen.beatsPerMeasure = metre_->currentIndex() + kMinBeatsPerMeasure;
    chosen.keyIndex = key_->currentIndex();
    return chosen;
}

void SongInformationDialog::accept() {
    // Without the call to the base class the dialog stays open, its message showing, and exec in
    // Run goes on waiting.
    if (Chosen()) QDialog::accept();
}

}  // namespace kotoriba
