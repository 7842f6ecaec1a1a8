#pragma once
// OutputDialog: the small dialog of the picture/print button. Its two buttons
// choose between saving the score as a picture and printing it; the dialog
// closes on the press and the main window carries the command out once the
// dialog has gone:
//
//     const OutputCommand command = OutputDialog::Run(this);
//     // post SavePicture or PrintScore for command

#include "controls/skinned_dialog.h"

namespace kotoriba {

enum class OutputButton { SavePicture = 0, Print = 1 };
inline constexpr int kOutputButtonCount = 2;

enum class OutputCommand { None, SavePicture, Print };

inline constexpr const char* kOutputDialogCaption = "画像出力・印刷";
inline constexpr const char* kSavePictureLabel = "  画像出力";
inline constexpr const char* kPrintLabel = "   印　刷";

class OutputDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally over parent; the chosen command, None when it
    // was closed otherwise (Esc, the close box).
    static OutputCommand Run(QWidget* parent);

    explicit OutputDialog(QWidget* parent = nullptr);

    // The button set's press handler: index is the button's row (OutputButton).
    void OnButtonPressed(int index) override;
    OutputCommand Command() const { return command_; }

    OffscreenControl& ButtonControl(OutputButton button) {
        return ButtonControlAt(static_cast<int>(button));
    }

  private:
    OutputCommand command_ = OutputCommand::None;
};

}  // namespace kotoriba
