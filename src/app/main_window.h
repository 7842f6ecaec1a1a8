#pragma once
// CKotoribaDlg: the main window. It holds the 64 score cells, the seven
// buttons, the notation, display-size and lyrics combos, the tempo and key
// spins, the page scroll bar and the two (hidden) fingering-chart controls,
// and owns the current song.

#include <QBrush>
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "app/command_line.h"
#include "controls/button_picture.h"
#include "controls/offscreen_control.h"
#include "controls/picture_slot.h"
#include "notation/fingering_chart.h"
#include "notation/score_view.h"
#include "song/song_data.h"

class QComboBox;
class QLabel;
class QScrollBar;
class QSpinBox;

namespace kotoriba {

inline constexpr int kCellCount = kScoreCellCount;

// The window's background; its controls keep their default colours.
inline const QColor kDialogBackground{172, 205, 172};

inline constexpr int kTempoMin = 30, kTempoMax = 340, kTempoInitial = 120;
inline constexpr int kKeyMin = -12, kKeyMax = 12;

// False while the main window sets up its controls: handlers of their change
// notifications do nothing until then.
bool InitialisationComplete();

class CKotoribaDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CKotoribaDlg(CommandLine options = {}, QWidget* parent = nullptr);
    ~CKotoribaDlg() override;

    // The running main window, for handlers that reach it from elsewhere; null when none.
    static CKotoribaDlg* Instance();

    // The seven buttons' press handler: index is the button's row (MainButton).
    void OnButtonPressed(int index);
    // The about box (the window menu's command 16).
    void ShowAboutBox();

    const CommandLine& Options() const { return options_; }
    const QString& StartFolder() const { return startFolder_; }
    const QString& DataFolder() const { return dataFolder_; }
    int KeyShift() const { return keyShift_; }
    int FirstMeasure() const { return firstMeasure_; }
    bool Playing() const { return playing_; }
    CSongData* Song() const { return song_.get(); }
    ScoreView& View() { return *scoreView_; }
    HoleChart& Holes() { return *holeChart_; }
    KeyboardChart& Keyboard() { return *keyboardChart_; }

    COffScreenControl& CellControl(int i) { return *cellControls_[i]; }
    COffScreenControl& ButtonControl(int index) { return *buttonControls_[index]; }
    COffScreenControl& HoleChartControl() { return *holeChartControl_; }
    COffScreenControl& KeyboardChartControl() { return *keyboardChartControl_; }
    CButtonPicture& Buttons() { return *buttons_; }
    QComboBox& NotationCombo() { return *notationCombo_; }
    QComboBox& DisplaySizeCombo() { return *displaySizeCombo_; }
    QComboBox& LyricsCombo() { return *lyricsCombo_; }
    QSpinBox& TempoSpin() { return *tempoSpin_; }
    QSpinBox& KeySpin() { return *keySpin_; }
    QScrollBar& PageScrollBar() { return *pageScrollBar_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnInitDialog();
    void CreateTemplateControls();
    void CreateCells();
    void CreateButtons();
    void FillCombos();
    void CreateCharts();
    void OnKeyEditChanged(int value);
    void OnDestroy();

    CommandLine options_;
    QString startFolder_;
    QString dataFolder_;
    int firstMeasure_ = 0;
    bool playing_ = false;
    int lastTintedMeasure_ = 0;
    int chartCell_ = 0;
    int keyShift_ = 0;
    std::unique_ptr<CSongData> song_;
    std::unique_ptr<ScoreView> scoreView_;
    std::unique_ptr<HoleChart> holeChart_;
    std::unique_ptr<KeyboardChart> keyboardChart_;

    std::array<COffScreenControl*, kCellCount> cellControls_{};
    std::array<COffScreenControl*, 7> buttonControls_{};
    std::unique_ptr<CButtonPicture> buttons_;
    COffScreenControl* holeChartControl_ = nullptr;
    COffScreenControl* keyboardChartControl_ = nullptr;

    std::array<QLabel*, 4> labels_{};
    QComboBox* notationCombo_ = nullptr;
    QComboBox* displaySizeCombo_ = nullptr;
    QComboBox* lyricsCombo_ = nullptr;
    QSpinBox* tempoSpin_ = nullptr;
    QSpinBox* keySpin_ = nullptr;
    QScrollBar* pageScrollBar_ = nullptr;
    QBrush backgroundBrush_{kDialogBackground};  // made once, used by every paint
};

}  // namespace kotoriba
