#pragma once
// ExportPicture: one large picture collected from cell pictures. Pictures are
// queued with their place and copied in batches, so the score view can be
// refilled between batches; the result is saved as a 24-bit bitmap or a PNG.

#include <QImage>
#include <QRgb>
#include <QString>
#include <filesystem>
#include <vector>

#include "platform/file_access.h"
#include "report/reporter.h"

namespace kotoriba {

inline constexpr QRgb kExportBackground = qRgb(230, 230, 230);

class ExportPicture {
  public:
    static constexpr int kQueueCapacity = 192;

    // Reports its troubles (GNLL) to reporter.
    explicit ExportPicture(Reporter& reporter) : reporter_(reporter) {}

    // A width x height picture filled with background, an empty queue. False,
    // after the GNLL report, when the picture cannot be made; it is then unusable.
    bool Create(int width, int height, QRgb background);
    // Remembers the top-left width x height of source, to go to (x, y). A
    // full queue reports GNLL and drops the entry.
    void Queue(const QImage& source, int height, int width, int y, int x);
    // Copies the queued pictures in order; later ones cover earlier ones.
    void DrawQueued();
    void ClearQueue() { queue_.clear(); }
    int QueuedCount() const { return static_cast<int>(queue_.size()); }
    // The dots per inch a PNG records.
    void SetResolution(int dpi);

    // The picture as a bitmap file or a PNG file, through the atomic write
    // path: an existing file is replaced only by a complete one. False, with
    // failure (when given) saying why, when it cannot be written.
    bool SaveBmp(const std::filesystem::path& path, FileFailure* failure = nullptr) const;
    bool SavePng(const std::filesystem::path& path, FileFailure* failure = nullptr) const;
    const QImage& Image() const { return image_; }

  private:
    struct Entry {
        QImage source;  // shares the cell's pixels until the cell is painted again
        int x, y, width, height;
    };
    Reporter& reporter_;
    std::vector<Entry> queue_;
    QImage image_;
};

}  // namespace kotoriba
