/*
 * Collects cell pictures into one large image and writes it to disk. Create has to succeed first;
 * each batch then goes through Queue, DrawQueued and ClearQueue, and a save method writes the
 * image at the end. Drawing leaves the queue filled, so a batch that is not cleared is drawn again
 * and takes up room meant for the next one.
 */
#include "output/ui/export_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>
#include <cerrno>

#include "output/bitmap_file.h"
#include "platform/atomic_file_writer.h"
#include "report/error_codes.h"

namespace kotoriba {

// The old queue and image are dropped first, so a failed call leaves a null image, which
// DrawQueued, SetResolution and SavePng test for.
bool ExportPicture::Create(int width, int height, QRgb background) {
    queue_.clear();
    image_ = QImage();
    if (width > 0 && height > 0) image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull()) {
        reporter_.Error(gnll::kImageSaveError);
        return false;
    }
    // A new QImage has undefined pixels; this fill gives the gaps between cells their colour.
    image_.fill(background);
    return true;
}

// Height comes before width and y before x in this signature, while Entry stores x, y, width,
// height.
void ExportPicture::Queue(const QImage& source, int height, int width, int y, int x) {
    if (QueuedCount() >= kQueueCapacity) {
        reporter_.Error(gnll::kImageSaveError);
        return;
    }
    queue_.push_back({source, x, y, width, height});
}

void ExportPicture::DrawQueued() {
    if (image_.isNull() || queue_.empty()) return;
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Pixel for pixel, whatever device pixel ratio the source was drawn at.
    for (const Entry& entry : queue_) {
        painter.drawImage(QRect(entry.x, entry.y, entry.width, entry.height), entry.source,
                          QRect(0, 0, entry.width, entry.height));
    }
}

void ExportPicture::SetResolution(int dpi) {
    if (image_.isNull() || dpi <= 0) return;
    // QImage counts dots per metre: 96 dpi gives 96 / 0.0254 + 0.5 = 3780.03, stored as 3780.
    const int perMetre = static_cast<int>(dpi / 0.0254 + 0.5);
    image_.setDotsPerMeterX(perMetre);
    image_.setDotsPerMeterY(perMetre);
}

bool ExportPicture::SaveBmp(const std::filesystem::path& path, FileFailure* failure) const {
    const BitmapPixels pixels{reinterpret_cast<const std::uint32_t*>(image_.constBits()),
                              image_.width(), image_.height(), image_.bytesPerLine()};
    return WriteBitmapFile(pixels, path, failure);
}

bool ExportPicture::SavePng(const std::filesystem::path& path, FileFailure* failure) const {
    // Encoded in memory, then written through the atomic write path.
    QByteArray png;
    QBuffer buffer(&png);
    QImageWriter writer(&buffer, "png");
    if (image_.isNull() || !buffer.open(QIODevice::WriteOnly) || !writer.write(image_)) {
        if (failure) *failure = {path, EINVAL, "the picture could not be encoded"};
        return false;
    }
    return WriteFileAtomically(path,
                               std::span(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                         static_cast<std::size_t>(png.size())),
                               failure);
}

}  // namespace kotoriba
