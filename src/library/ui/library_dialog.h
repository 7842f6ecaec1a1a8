#pragma once
// LibraryDialog: the songs of the Archive folders (the start folder's and
// the user's own) listed by title. The user
// opens one ("　 読　込" or a double click), narrows the list by a word of the
// title or the composer ("　 検　索") or lists every song again ("　 全表示").
//
//     if (auto path = LibraryDialog::Run(this, startFolder, reporter, userArchive))
//         OpenSongPath(*path);
//
// The folder is listed once, when the dialog opens; every fill reads the songs'
// titles anew. The list of every song stops at 2000 rows with a message.

#include <QColor>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/skinned_dialog.h"
#include "library/song_library.h"
#include "report/reporter.h"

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

class LibraryDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally over parent for the Archive folder of startFolder
    // and userArchive (empty for none): the chosen song's path, or nothing
    // (cancel, Escape, the close box, or "　 読　込" with no row selected). Its
    // messages go to reporter.
    static std::optional<std::filesystem::path> Run(QWidget* parent,
                                                    const std::filesystem::path& startFolder,
                                                    Reporter& reporter,
                                                    const std::filesystem::path& userArchive = {});

    LibraryDialog(std::filesystem::path startFolder, Reporter& reporter,
                  const std::filesystem::path& userArchive = {}, QWidget* parent = nullptr);

    // The button set's handlers: index is the button's row (LibraryButton). Cancel,
    // search and show-all act on press, load on release (and on a double click).
    void OnButtonPressed(int index) override;
    void OnButtonReleased(int index) override;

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
        return ButtonControlAt(static_cast<int>(button));
    }

  private:
    void Fill(LibraryRows rows);
    void Choose();

    std::filesystem::path startFolder_;
    Reporter& reporter_;
    SongLibrary library_;
    std::vector<LibraryRow> rows_;
    std::optional<std::filesystem::path> chosenPath_;
    QListWidget* list_ = nullptr;
};

}  // namespace kotoriba
