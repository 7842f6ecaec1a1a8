#pragma once
// SongInformationDialog: the song's title, composer, lyricist, tempo, metre
// and key, edited in one plain Qt dialog. Texts are kept in the song file as
// CP932: a text that has a character CP932 lacks, or that is longer than
// its field holds, is named in the dialog and not taken.
//
//     if (auto chosen = SongInformationDialog::Run(this, InformationOf(song)))
//         editor.SetInformation(*chosen);

#include <QDialog>
#include <optional>

#include "song/song_edit.h"

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kotoriba {

inline constexpr const char* kTitleEditName = "titleEdit";
inline constexpr const char* kComposerEditName = "composerEdit";
inline constexpr const char* kLyricistEditName = "lyricistEdit";
inline constexpr const char* kSongTempoSpinName = "songTempoSpin";
inline constexpr const char* kMetreComboName = "metreCombo";
inline constexpr const char* kSongKeyComboName = "songKeyCombo";
inline constexpr const char* kInformationProblemName = "informationProblem";

// The metres of a song (1/4 to 8/4) and its keys (the key table's 30 rows),
// as combo rows; the row of a metre is its beats - 1, of a key its index.
void FillMetreCombo(QComboBox& combo);
void FillKeyCombo(QComboBox& combo);

// A row of form: caption (with its Alt key) naming control.
void AddCaptionedRow(QFormLayout& form, const QString& caption, QWidget* control);
// OK and Cancel buttons that accept and reject dialog.
QDialogButtonBox* MakeOkCancel(QDialog& dialog);

class SongInformationDialog : public QDialog {
    Q_OBJECT

  public:
    // The information chosen, or nothing when the dialog was cancelled.
    static std::optional<SongInformation> Run(QWidget* parent, const SongInformation& current);

    explicit SongInformationDialog(const SongInformation& current, QWidget* parent = nullptr);

    // What the controls hold now, or nothing (with the reason shown) when a
    // text cannot be kept.
    std::optional<SongInformation> Chosen();
    void accept() override;

  private:
    SongInformation current_;
    QLineEdit* title_ = nullptr;
    QLineEdit* composer_ = nullptr;
    QLineEdit* lyricist_ = nullptr;
    QSpinBox* tempo_ = nullptr;
    QComboBox* metre_ = nullptr;
    QComboBox* key_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace kotoriba
