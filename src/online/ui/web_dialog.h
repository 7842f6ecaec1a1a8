#pragma once
// WebDialog: the song server's song list. The list is downloaded on a worker
// once the dialog is on screen ("読込み中・・・" until then); the titles can be
// narrowed by a search word ("  検索入力" / "  検索ｸﾘｱ"), and " ﾍﾟｰｼﾞ表示" (or a
// double click) downloads the chosen song, on a worker as well, and opens its
// store page. Closing the dialog while it loads cancels the transfers; it goes
// once its workers have ended, so that no worker outlives it.
//
//     const auto chosen = WebDialog::Run(this, settings, reporter, playback);
//     if (chosen) OpenSongPath(*chosen);  // saved by the store page's "楽譜を開く"

#include <QColor>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controls/skinned_dialog.h"
#include "notation/notation_tables.h"
#include "online/internet.h"
#include "online/song_list.h"
#include "online/song_server.h"
#include "report/reporter.h"

class QListWidget;

namespace kotoriba {

enum class WebButton { Back = 0, ShowPage = 1, Search = 2 };
inline constexpr int kWebButtonCount = 3;
// The colour of the buttons' labels.
inline const QColor kWebButtonTextColour{64, 127, 0};

inline constexpr const char* kBackLabel = QT_TRANSLATE_NOOP("kotoriba::WebDialog", "　戻　 る");
inline constexpr const char* kShowPageLabel =
    QT_TRANSLATE_NOOP("kotoriba::WebDialog", " ﾍﾟｰｼﾞ表示");
inline constexpr const char* kSearchEnterLabel =
    QT_TRANSLATE_NOOP("kotoriba::WebDialog", "  検索入力");
inline constexpr const char* kSearchClearLabel =
    QT_TRANSLATE_NOOP("kotoriba::WebDialog", "  検索ｸﾘｱ");
inline constexpr const char* kLoadingRow =
    QT_TRANSLATE_NOOP("kotoriba::WebDialog", "読込み中・・・");

struct OnlineSettings {
    std::string server;                   // scheme and host of the song server
    HttpLimits limits;                    // of every request
    std::filesystem::path dataFolder;     // where the preview is rendered
    std::filesystem::path archiveFolder;  // where "楽譜を開く" saves a song
    Notation notation = Notation::TozanShakuhachi;
};

class PlaybackControl;

class WebDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally; the path of a song the store page saved and
    // asked to open, else nothing. Its messages go to reporter (from its
    // workers too); the store page's previews play on playback.
    static std::optional<std::filesystem::path> Run(QWidget* parent, const OnlineSettings& settings,
                                                    Reporter& reporter, PlaybackControl& playback);

    WebDialog(OnlineSettings settings, Reporter& reporter, PlaybackControl& playback,
              QWidget* parent = nullptr);
    // Cancels the transfers and waits for the workers.
    ~WebDialog() override;

    void OnButtonPressed(int index) override;
    // Downloads the selected song and opens its store page.
    void OpenSelected();
    // Asks for a search word and fills the list with the rows that hold it.
    void RunSearch();

    bool Loaded() const { return loaded_.load(std::memory_order_acquire); }
    bool Downloading() const { return downloading_; }
    const std::string& SearchWord() const { return searchWord_; }
    // The list row of what row of the list box shows; -1 for none.
    int ListRowOf(int row) const;
    int Beeps() const { return beeps_; }
    const std::optional<std::filesystem::path>& ChosenSong() const { return chosen_; }

    QListWidget& List() { return *list_; }
    OffscreenControl& ButtonControl(WebButton button) {
        return ButtonControlAt(static_cast<int>(button));
    }

  protected:
    // Closing while a worker runs cancels its transfer.
    void OnClosing() override;

  private:
    void StartLoading();
    void OnLoaded();
    void FillList();
    void HoldControls(bool hold);
    void OnSongDownloaded(FetchedSong fetched, int row);
    void JoinWorkers();

    OnlineSettings settings_;
    Reporter& reporter_;
    PlaybackControl& playback_;
    std::atomic<bool> cancelled_{false};  // set as the dialog closes; the workers stop
    // Written by the loading worker before loaded_ is set; read on the UI
    // thread only once loaded_ is.
    std::vector<SongListRow> songList_;
    std::atomic<bool> loaded_{false};
    std::string searchWord_;  // UTF-8, as typed
    bool downloading_ = false;
    int beeps_ = 0;
    std::optional<std::filesystem::path> chosen_;
    std::thread loader_;
    std::thread downloader_;

    QListWidget* list_ = nullptr;
};

}  // namespace kotoriba
