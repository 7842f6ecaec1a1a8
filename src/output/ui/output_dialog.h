#pragma once
// OutputDialog: the small dialog of the picture/print button. Its two buttons
// choose between saving the score as a picture and printing it, its two
// combos the paper of the print and the resolution of the picture; the
// dialog closes on the press and the main window carries the command out
// once the dialog has gone:
//
//     const OutputChoice choice = OutputDialog::Run(this, options_);
//     options_ = choice.options;
//     // post SavePicture or PrintScore for choice.command

#include <QCoreApplication>
#include <array>

#include "controls/skinned_dialog.h"
#include "output/output_layout.h"

class QComboBox;

namespace kotoriba {

enum class OutputButton { SavePicture = 0, Print = 1 };
inline constexpr int kOutputButtonCount = 2;

enum class OutputCommand { None, SavePicture, Print };

// The picture resolutions offered, in dots per inch; 96 is a pixel a cell pixel.
inline constexpr std::array<int, 4> kPictureDpiChoices = {96, 150, 300, 600};

struct OutputOptions {
    PaperChoice paper = PaperChoice::A4;
    int pictureDpi = 96;
};
// The paper of the locale and pictures a pixel a cell pixel.
OutputOptions DefaultOutputOptions();

struct OutputChoice {
    OutputCommand command = OutputCommand::None;
    OutputOptions options;
};

inline constexpr const char* kOutputDialogCaption =
    QT_TRANSLATE_NOOP("kotoriba::OutputDialog", "画像出力・印刷");
inline constexpr const char* kSavePictureLabel =
    QT_TRANSLATE_NOOP("kotoriba::OutputDialog", "  画像出力");
inline constexpr const char* kPrintLabel = QT_TRANSLATE_NOOP("kotoriba::OutputDialog", "   印　刷");
inline constexpr const char* kPaperLabel = QT_TRANSLATE_NOOP("kotoriba::OutputDialog", "用紙");
inline constexpr const char* kPictureDpiLabel =
    QT_TRANSLATE_NOOP("kotoriba::OutputDialog", "画像の解像度");

class OutputDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally over parent with options shown; the chosen
    // command (None when it was closed otherwise: Esc, the close box) and
    // the options as the user left them.
    static OutputChoice Run(QWidget* parent, const OutputOptions& options);

    explicit OutputDialog(QWidget* parent = nullptr, const OutputOptions& options = {});

    // The button set's press handler: index is the button's row (OutputButton).
    void OnButtonPressed(int index) override;
    OutputCommand Command() const { return command_; }
    OutputOptions Options() const;
    QComboBox& PaperCombo() { return *paperCombo_; }
    QComboBox& PictureDpiCombo() { return *dpiCombo_; }

    OffscreenControl& ButtonControl(OutputButton button) {
        return ButtonControlAt(static_cast<int>(button));
    }

  private:
    void CreateOptions(const OutputOptions& options);

    OutputCommand command_ = OutputCommand::None;
    QComboBox* paperCombo_ = nullptr;
    QComboBox* dpiCombo_ = nullptr;
};

}  // namespace kotoriba
