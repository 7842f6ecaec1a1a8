#pragma once
// WebSearchDialog: asks for the word that narrows the online song list
// ("検索語", an edit field and the "　 検  索" button; Enter searches too).

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "controls/button_picture.h"
#include "controls/offscreen_control.h"

class QLineEdit;

namespace kotoriba {

// At most this many characters of the field are taken.
inline constexpr int kMaxSearchCharacters = 1022;
inline constexpr const char* kSearchButtonLabel = "　 検  索";

class WebSearchDialog : public QDialog {
    Q_OBJECT

  public:
    // The typed word in UTF-8 (cut to kMaxSearchCharacters characters);
    // empty when the dialog was cancelled or the field left empty.
    static std::string Run(QWidget* parent);

    explicit WebSearchDialog(QWidget* parent = nullptr);
    ~WebSearchDialog() override;
    static WebSearchDialog* Instance();

    void OnButtonPressed(int index);
    const std::string& Word() const { return word_; }
    QLineEdit& Field() { return *field_; }
    OffscreenControl& SearchButton() { return *buttonControl_; }

  public slots:
    // The OK action: takes the field's text as the word, then closes.
    void accept() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string word_;
    std::unique_ptr<ButtonPicture> buttons_;
    OffscreenControl* buttonControl_ = nullptr;
    QLineEdit* field_ = nullptr;
};

}  // namespace kotoriba
