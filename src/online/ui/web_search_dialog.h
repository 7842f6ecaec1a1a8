#pragma once
// WebSearchDialog: asks for the word that narrows the online song list
// ("検索語", an edit field and the "　 検  索" button; Enter searches too).

#include <QColor>
#include <string>

#include "controls/skinned_dialog.h"

class QLineEdit;

namespace kotoriba {

// At most this many characters of the field are taken.
inline constexpr int kMaxSearchCharacters = 1022;
inline constexpr const char* kSearchButtonLabel =
    QT_TRANSLATE_NOOP("kotoriba::WebSearchDialog", "　 検  索");

// The colour of the buttons' labels.
inline const QColor kSearchTextColour{0, 64, 0};

class WebSearchDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // The typed word in UTF-8 (cut to kMaxSearchCharacters characters);
    // empty when the dialog was cancelled or the field left empty.
    static std::string Run(QWidget* parent);

    explicit WebSearchDialog(QWidget* parent = nullptr);

    void OnButtonPressed(int index) override;
    const std::string& Word() const { return word_; }
    QLineEdit& Field() { return *field_; }
    OffscreenControl& SearchButton() { return ButtonControlAt(0); }

  public slots:
    // The OK action: takes the field's text as the word, then closes.
    void accept() override;

  private:
    std::string word_;
    QLineEdit* field_ = nullptr;
};

}  // namespace kotoriba
