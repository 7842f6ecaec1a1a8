#pragma once
// NewSongDialog: the metre, length and key of a new, empty song.
//
//     if (auto chosen = NewSongDialog::Run(this)) session.New(*chosen);

#include <QDialog>
#include <optional>

class QComboBox;
class QSpinBox;

namespace kotoriba {

inline constexpr const char* kNewMetreComboName = "newMetreCombo";
inline constexpr const char* kNewMeasuresSpinName = "newMeasuresSpin";
inline constexpr const char* kNewKeyComboName = "newKeyCombo";

struct NewSongChoice {
    int beatsPerMeasure = 4;
    int measures = 32;
    int keyIndex = 0;
    bool operator==(const NewSongChoice&) const = default;
};

class NewSongDialog : public QDialog {
    Q_OBJECT

  public:
    static std::optional<NewSongChoice> Run(QWidget* parent);

    explicit NewSongDialog(QWidget* parent = nullptr);
    NewSongChoice Chosen() const;

  private:
    // The longest song of the metre chosen: the song holds 1024 beats.
    void LimitMeasures();

    QComboBox* metre_ = nullptr;
    QSpinBox* measures_ = nullptr;
    QComboBox* key_ = nullptr;
};

}  // namespace kotoriba
