#pragma once
// TrialDialog: the store page of one online song in a web view, with a
// preview of the song's first measures (about 40 seconds, rendered to a file
// of its own in the data folder, read back, deleted and played) and
// "楽譜を開く", which saves the song into the Archive folder and asks the main
// window to open it. The preview button blinks; following a link to another
// address stops the preview; the dialog closes only while no preview plays.
// The view stays on the song server's site (and the store page's own): a link
// elsewhere opens in the desktop's browser.

#include <QColor>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/skinned_dialog.h"
#include "midi/midi_format0.h"
#include "playback/playback_worker.h"
#include "report/reporter.h"
#include "song/song_data.h"

class QTimer;
class QWebEngineView;

namespace kotoriba {

struct OnlineSettings;

enum class TrialButton { Back = 0, Preview = 1, OpenScore = 2 };
inline constexpr int kTrialButtonCount = 3;
// The colour of the buttons' labels.
inline const QColor kTrialButtonTextColour{0, 64, 0};

inline constexpr const char* kTrialBackLabel =
    QT_TRANSLATE_NOOP("kotoriba::TrialDialog", "   戻  る");
inline constexpr const char* kTrialPlayLabel =
    QT_TRANSLATE_NOOP("kotoriba::TrialDialog", "   試  聴");
inline constexpr const char* kTrialStopLabel =
    QT_TRANSLATE_NOOP("kotoriba::TrialDialog", "   停  止");
inline constexpr const char* kOpenScoreLabel =
    QT_TRANSLATE_NOOP("kotoriba::TrialDialog", " 楽譜を開く");
// The preview file is read back with this capacity.
inline constexpr std::int32_t kTrialReadCapacity = 0x60000;
// The blink period of the preview button.
inline constexpr int kBlinkMs = 500;

// What the song list hands to the store page.
struct TrialSong {
    const SongData& song;             // built from image; empty when the download failed
    std::vector<std::uint8_t> image;  // the downloaded bytes
    std::string fileKey;              // CP932, the list's column 3
    std::string pageUrl;              // the address the view opens
    std::string pageText;             // the list's column 4 as it was, the caption
};

class TrialDialog : public SkinnedDialog {
    Q_OBJECT

  public:
    // Runs the dialog modally; the saved song's path after "楽譜を開く". Its
    // messages go to reporter; the preview plays on playback.
    static std::optional<std::filesystem::path> Run(QWidget* parent, const TrialSong& song,
                                                    const OnlineSettings& settings,
                                                    Reporter& reporter, PlaybackControl& playback);

    TrialDialog(const TrialSong& song, const OnlineSettings& settings, Reporter& reporter,
                PlaybackControl& playback, QWidget* parent = nullptr);
    ~TrialDialog() override;

    void OnButtonPressed(int index) override;
    // Starts the preview, or stops the one that plays; first back to the
    // song's page when another is shown.
    void TogglePreview();
    // The rule for a navigation about to start inside the view: a playing
    // preview stops when it leads away from the song's page.
    void OnBeforeNavigate(const QUrl& url);
    // Whether the view may show url: an http(s) address of the song server's
    // origin or of the store page's.
    bool IsAllowedAddress(const QUrl& url) const;
    // A link to another address: stops the preview as any navigation away
    // does, and opens an http(s) address in the desktop's browser.
    void OnLinkOutside(const QUrl& url);

    bool Playing() const { return playing_; }
    bool BlinkPhase() const { return blinkPhase_; }
    // The measures of the preview song, -1 before the first preview.
    int PreviewMeasures() const { return previewMeasures_; }
    QUrl PageUrl() const { return pageUrl_; }
    // The view's current address.
    QUrl LocationUrl() const;
    // The file of the last preview (gone once it plays).
    const std::filesystem::path& TrialFilePath() const { return trialFile_; }
    const std::optional<std::filesystem::path>& SavedSong() const { return saved_; }

    QWebEngineView& View() { return *view_; }
    OffscreenControl& ButtonControl(TrialButton button) {
        return ButtonControlAt(static_cast<int>(button));
    }

  protected:
    // Tab and Shift+Tab on the page move on to the buttons: the page is one
    // stop (scrolled with the arrows), never a place Tab cannot leave.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Not while a preview plays (message::kStopFirst).
    bool CanClose() override;

  private:
    void Navigate();
    void OnTimer();
    void StartPreview();
    void StopPreview();
    void OnPreviewEnded(std::uint64_t preview);
    void OpenScore();
    void SetPreviewLabel(const char* label);
    void UpdateOpenScoreButton();

    const SongData& song_;
    Reporter& reporter_;
    PlaybackControl& playback_;
    std::vector<std::uint8_t> image_;
    std::string fileKey_;
    QUrl pageUrl_;
    QUrl serverUrl_;
    std::filesystem::path dataFolder_;
    std::filesystem::path trialFile_;
    std::filesystem::path archiveFolder_;
    int program_;
    std::unique_ptr<SongData> previewSong_;
    std::shared_ptr<MidiFormat0> player_;
    std::unique_ptr<PlaybackWorker> worker_;
    bool playing_ = false;
    bool blinkPhase_ = false;
    int previewMeasures_ = -1;
    std::uint64_t preview_ = 0;  // numbers the previews: a stopped one's end changes nothing
    std::optional<std::filesystem::path> saved_;

    QWebEngineView* view_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace kotoriba
