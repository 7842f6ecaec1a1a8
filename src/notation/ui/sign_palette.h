#pragma once
// SignPalette: every sign of a notation as a button, low to high, so that a
// note is typed by its sign with all its forms (meri and kari, the octave
// dots, the upper register) in view. A click chooses the note.

#include <QWidget>
#include <vector>

#include "notation/notation_tables.h"

class QToolButton;

namespace kotoriba {

inline constexpr const char* kSignPaletteName = "signPalette";

class SignPalette : public QWidget {
    Q_OBJECT

  public:
    explicit SignPalette(QWidget* parent = nullptr);

    // The notation whose signs the buttons show.
    void SetNotation(Notation notation);
    Notation CurrentNotation() const { return notation_; }
    // The button of note, or null when the notation has no sign for it.
    QToolButton* ButtonOf(int note) const;

  signals:
    void noteChosen(int note);

  private:
    Notation notation_ = Notation::TozanShakuhachi;
    std::vector<QToolButton*> buttons_;
    std::vector<int> notes_;
};

}  // namespace kotoriba
