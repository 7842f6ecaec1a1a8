#pragma once
// SearchDialog: asks for the one word the library list is narrowed by. It
// only collects the word; the library matches it.
//
//     const std::string word = SearchDialog::Run(this);  // UTF-8; empty: show every song

#include <string>

#include "controls/skinned_dialog.h"

class QLabel;
class QLineEdit;

namespace kotoriba {

// The word's buffer holds 255 bytes of CP932 and a terminating zero.
inline constexpr int kMaxSearchWordBytes = 255;
// The source texts of their translations.
inline constexpr const char* kSearchPrompt = QT_TRANSLATE_NOOP(
    "kotoriba::SearchDialog", "キーワードを入力してください。複合検索はできません。");
inline constexpr const char* kEnterLabel = QT_TRANSLATE_NOOP("kotoriba::SearchDialog", "　入　力");

class SearchDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally over parent: the typed word in UTF-8 (cut to the
    // whole characters whose CP932 form fits kMaxSearchWordBytes) after "　入　力"
    // or Enter; empty after Escape or the close box, whatever the field holds.
    static std::string Run(QWidget* parent);

    explicit SearchDialog(QWidget* parent = nullptr);

    // The button set's press handler: button 0 takes the word and closes.
    void OnButtonPressed(int index) override;

    const std::string& Word() const { return word_; }
    QLineEdit& Field() { return *field_; }
    QLabel& Prompt() { return *prompt_; }
    OffscreenControl& EnterButton() { return ButtonControlAt(0); }

  public slots:
    // The OK action (Enter) takes the word as the button does.
    void accept() override;

  private:
    void TakeWord();

    std::string word_;
    QLabel* prompt_ = nullptr;
    QLineEdit* field_ = nullptr;
};

}  // namespace kotoriba
