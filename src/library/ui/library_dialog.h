#pragma once
// LibraryDialog: the songs of the Archive folders (the start folder's and
// the user's own) listed by title. The user
// opens one ("　 読　込" or a double click), narrows the list by a word of the
// title or the composer ("　 検　索") or lists every song again ("　 全表示").
//
//     if (auto path = LibraryDialog::Run(this, startFolder, userArchive)) OpenSongPath(*path);
//
// The folder is listed once, when the dialog opens; every fill reads the songs'
// titles anew. The list of every song stops at 2000 rows with a message.

#include <QColor>
#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/button_picture.h"
#include "controls/offscreen_control.h"
#include "library/song_library.h"

class QListWidget;
class QListWidgetItem;

namespace kotoriba {

// The dialog's buttons, by their index in the button set.
enum class LibraryButton { Load = 0, Cancel = 1, Search = 2, ShowAll = 3 };
inline constexpr int kLibraryButtonCount = 4;

inline const QColor kLibraryButtonTextColour{95, 95, 0};

// Labels (UTF-8, the source texts of their translations): an ideographic space
// and a space place the text on the face.
inline constexpr const char* kLoadLabel = QT_TRANSLATE_NOOP("kotoriba::LibraryDialog", "　 読　込");
inline constexpr const char* kLibraryCancelLabel =
    QT_TRANSLATE_NOOP("kotoriba::LibraryDialog", "　 取　消");
inline constexpr const char* kSearchLabel =
    QT_TRANSLATE_NOOP("kotoriba::LibraryDialog", "　 検　索");
inline constexpr const char* kShowAllLabel =
    QT_TRANSLATE_NOOP("kotoriba::LibraryDialog", "　 全表示");

// The text a row shows: the decoded title, or the file name when there is none.
QString RowText(const LibraryRow& row);

class LibraryDialog : public QDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally over parent for the Archive folder of startFolder
    // and userArchive (empty for none): the chosen song's path, or nothing
    // (cancel, Escape, the close box, or "　 読　込" with no row selected).
    static std::optional<std::filesystem::path> Run(QWidget* parent,
                                                    const std::filesystem::path& startFolder,
                                                    const std::filesystem::path& userArchive = {});

    explicit LibraryDialog(std::filesystem::path startFolder,
                           const std::filesystem::path& userArchive = {},
                           QWidget* parent = nullptr);
    ~LibraryDialog() override;

    // The library dialog in use (the button handlers reach it here); null when none.
    static LibraryDialog* Instance();

    // The button set's handlers: index is the button's row (LibraryButton). Cancel,
    // search and show-all act on press, load on release (and on a double click).
    void OnButtonPressed(int index);
    void OnButtonReleased(int index);

    // Every song; the message when the list stops at kMaxLibraryRows.
    void FillWithAllSongs();
    // The songs in whose title, composer or file name word (UTF-8, as typed) is found.
    void FillWithMatches(std::string_view word);

    const std::optional<std::filesystem::path>& ChosenPath() const { return chosenPath_; }
    // The file name of row (relative to its archive folder); empty for no such row.
    std::string RowName(int row) const;
    int RowCount() const { return static_cast<int>(rows_.size()); }

    QListWidget& List() { return *list_; }
    OffscreenControl& ButtonControl(LibraryButton button) {
        return *buttonControls_[static_cast<int>(button)];
    }
    ButtonPicture& Buttons() { return *buttons_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void CreateButtons();
    void Fill(LibraryRows rows);
    void Choose();

    std::filesystem::path startFolder_;
    SongLibrary library_;
    std::vector<LibraryRow> rows_;
    std::optional<std::filesystem::path> chosenPath_;
    std::unique_ptr<ButtonPicture> buttons_;
    QListWidget* list_ = nullptr;
    std::array<OffscreenControl*, kLibraryButtonCount> buttonControls_{};
};

}  // namespace kotoriba
