#include "output/ui/print_picture.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <cmath>
#include <system_error>

#include "output/replace_file.h"

namespace kotoriba {

PrintPicture::PrintPicture(Reporter& reporter) : reporter_(reporter) {
    // Also the name the print dialog offers for a PDF file.
    printer_.setDocName(QStringLiteral("kotoriba"));
    // Pictures are placed from the paper's corner, not from the printable area.
    printer_.setFullPage(true);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
}

PrintPicture::~PrintPicture() {
    if (painter_) ReleasePrinter();
}

bool PrintPicture::ChoosePrinter(QWidget* parent) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return false;
    return AcceptPrinter();
}

void PrintPicture::UsePdfFile(const std::filesystem::path& path) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString::fromStdString(path.string()));
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
    printer_.setFullPage(true);
}

bool PrintPicture::AcceptPrinter() {
    const QPageLayout layout = printer_.pageLayout();
    if (layout.orientation() != QPageLayout::Portrait || layout.pageSize().id() != QPageSize::A4) {
        reporter_.Error(message::kPaperSize);
    }
    // The dialog may have changed it; the page rule measures from the paper's corner.
    printer_.setFullPage(true);
    if (!printer_.isValid() || printer_.resolution() <= 0) {
        reporter_.Error(message::kPrintPictureError);
        return false;
    }
    pdfTarget_.clear();
    pdfTemporary_.clear();
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        // A failed run must not leave half a file where the user's file was.
        pdfTarget_ = std::filesystem::path(printer_.outputFileName().toStdString());
        std::error_code error;
        if (!pdfTarget_.has_filename() || std::filesystem::is_directory(pdfTarget_, error)) {
            pdfTarget_.clear();
            reporter_.Error(message::kPrintPictureError);
            return false;
        }
        pdfTemporary_ = TemporaryPathBeside(pdfTarget_);
        printer_.setOutputFileName(QString::fromStdString(pdfTemporary_.string()));
        printer_.setOutputFormat(QPrinter::PdfFormat);
    }
    return true;
}

PaperSettings PrintPicture::Settings() const {
    // The layout knows the paper even where a printer reports none, and the
    // printer's resolution is in dots per inch whatever its quality setting.
    const QRectF paper = printer_.pageLayout().fullRect(QPageLayout::Millimeter);
    PaperSettings settings;
    settings.paperWidth = static_cast<int>(std::lround(paper.width() * 10.0));
    settings.paperLength = static_cast<int>(std::lround(paper.height() * 10.0));
    settings.resolutionX = printer_.resolution();
    settings.resolutionY = printer_.resolution();
    return settings;
}

QRect PrintPicture::PaperRect() const {
    return printer_.pageLayout().fullRectPixels(printer_.resolution());
}

bool PrintPicture::BeginPrintPage() {
    if (painter_) return printer_.newPage();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer_)) return false;
    painter_ = std::move(painter);
    return true;
}

void PrintPicture::Queue(const QImage& source, int height, int width, int y, int x) {
    if (QueuedCount() >= kQueueCapacity) return;
    queue_.push_back({source, x, y, width, height});
}

int PrintPicture::PrintQueued(int pictureWidth, int pictureHeight, double fill) {
    if (!painter_) return 0;
    const PrintPlacement placement = PlaceOnPaper(Settings(), pictureWidth, pictureHeight, fill);
    for (const Entry& entry : queue_) {
        const PrinterRect target =
            PrinterRectOf(placement, entry.x, entry.y, entry.width, entry.height);
        painter_->drawImage(
            QRect(QPoint(target.left, target.top), QPoint(target.right - 1, target.bottom - 1)),
            entry.source, QRect(0, 0, entry.width, entry.height));
    }
    return QueuedCount();
}

void PrintPicture::EndPrintPage() {}

bool PrintPicture::ReleasePrinter() {
    bool finished = true;
    if (painter_) {
        finished = painter_->end();
        painter_.reset();
    }
    if (!pdfTemporary_.empty()) {
        std::error_code error;
        if (finished && std::filesystem::exists(pdfTemporary_, error)) {
            finished = RenameOver(pdfTemporary_, pdfTarget_);
        } else {
            std::filesystem::remove(pdfTemporary_, error);
        }
        pdfTemporary_.clear();
    }
    if (!finished) reporter_.Error(message::kPrintPictureError);
    return finished;
}

}  // namespace kotoriba
