/*
 * Runs one print job at a time, either on a printer or into a PDF file. AcceptPrinter decides
 * which by setting pdfTarget_; the first BeginPrintPage then opens the document and later calls
 * add pages to it, all through the same painter. ReleasePrinter ends the painter and, for a PDF,
 * passes the bytes held in memory through the author step to the atomic writer. A non-null
 * painter_ is the mark of an open document.
 */
#include "output/ui/print_picture.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <cerrno>
#include <cmath>
#include <span>
#include <system_error>

#include "output/ui/pdf_document.h"
#include "platform/atomic_file_writer.h"
#include "platform/file_access.h"

namespace kotoriba {

namespace {

// Territories not listed here, an unknown one included, fall through to A4.
bool UsesLetter(QLocale::Territory territory) {
    switch (territory) {
        case QLocale::UnitedStates:
        case QLocale::Canada:
        case QLocale::Mexico:
        case QLocale::Chile:
        case QLocale::Colombia:
        case QLocale::Venezuela:
        case QLocale::Philippines:
        case QLocale::Guatemala:
        case QLocale::CostaRica:
        case QLocale::Panama:
        case QLocale::PuertoRico:
            return true;
        default:
            return false;
    }
}

}  // namespace

PaperChoice DefaultPaper() {
    return UsesLetter(QLocale().territory()) ? PaperChoice::Letter : PaperChoice::A4;
}

QPageSize PageSizeOf(PaperChoice paper) {
    return QPageSize(paper == PaperChoice::Letter ? QPageSize::Letter : QPageSize::A4);
}

PrintPicture::PrintPicture(Reporter& reporter, PaperChoice paper)
    : reporter_(reporter), paper_(paper) {
    // Also the name the print dialog offers for a PDF file.
    printer_.setDocName(QStringLiteral("kotoriba"));
    // Pages are laid out from the paper's corner, not from the printable area.
    printer_.setFullPage(true);
    printer_.setPageSize(PageSizeOf(paper_));
    printer_.setPageOrientation(QPageLayout::Portrait);
}

PrintPicture::~PrintPicture() {
    // painter_ is declared before pdf_ and so would be destroyed after it; ending the document
    // here finishes the painter while its device still exists.
    if (painter_) ReleasePrinter();
}

bool PrintPicture::ChoosePrinter(QWidget* parent) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return false;
    return AcceptPrinter();
}

// This only sets up printer_. AcceptPrinter must follow, since it is what copies the file name to
// pdfTarget_ and so selects the in-memory PDF path.
void PrintPicture::UsePdfFile(const std::filesystem::path& path) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString::fromStdString(path.string()));
    printer_.setPageSize(PageSizeOf(paper_));
    printer_.setPageOrientation(QPageLayout::Portrait);
    printer_.setFullPage(true);
}

// Call this before the first page: BeginPdf reads the title when the document opens, while the
// author is read only in FinishPdf. An empty title leaves the earlier document name in place.
void PrintPicture::SetDocumentInfo(const QString& title, const QString& author) {
    title_ = title;
    author_ = author;
    if (!title.isEmpty()) printer_.setDocName(title);
}

bool PrintPicture::AcceptPrinter() {
    const QPageLayout layout = printer_.pageLayout();
    if (layout.orientation() != QPageLayout::Portrait ||
        !layout.pageSize().isEquivalentTo(PageSizeOf(paper_))) {
        // A different paper is reported but not refused; Settings and PaperRect read the printer's
        // actual layout, so they follow the paper really chosen.
        reporter_.Error(message::kPaperSize);
    }
    // The dialog may have changed it; the page layout measures from the paper's corner.
    printer_.setFullPage(true);
    if (!printer_.isValid() || printer_.resolution() <= 0) {
        reporter_.Error(message::kPrintPictureError);
        return false;
    }
    // Clears what an earlier run left, so that an old target cannot turn a job for a real printer
    // into a PDF.
    pdfTarget_.clear();
    writeFailure_ = {};
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        pdfTarget_ = std::filesystem::path(printer_.outputFileName().toStdString());
        std::error_code error;
        // A path such as "scores/" has no file name and is refused, as is an existing folder. The
        // error_code overload does not throw; a path that cannot be examined counts as no folder
        // here and is left for Open to try.
        if (!pdfTarget_.has_filename() || std::filesystem::is_directory(pdfTarget_, error)) {
            pdfTarget_.clear();
            reporter_.Error(message::kPrintPictureError);
            return false;
        }
    }
    return true;
}

PaperSettings PrintPicture::Settings() const {
    // The layout knows the paper even where a printer reports none, and the
    // printer's resolution is in dots per inch whatever its quality setting.
    const QRectF paper = printer_.pageLayout().fullRect(QPageLayout::Millimeter);
    PaperSettings settings;
    // Tenths of a millimetre, rounded because the product may fall just below a whole number:
    // Letter, 215.9 mm wide, gives 2159.
    settings.paperWidth = static_cast<int>(std::lround(paper.width() * 10.0));
    settings.paperLength = static_cast<int>(std::lround(paper.height() * 10.0));
    settings.resolutionX = printer_.resolution();
    settings.resolutionY = printer_.resolution();
    return settings;
}

QRect PrintPicture::PaperRect() const {
    return printer_.pageLayout().fullRectPixels(printer_.resolution());
}

bool PrintPicture::BeginPdf() {
    // The file is created (or refused) now; the pages are drawn in memory
    // and written into it whole when the document ends.
    pdfFile_ = std::make_unique<AtomicFileWriter>(pdfTarget_);
    if (!pdfFile_->Open()) {
        // The reason is copied before the writer that holds it is destroyed; FinishPdf keeps the
        // same order.
        writeFailure_ = pdfFile_->Failure();
        pdfFile_.reset();
        return false;
    }
    pdfBytes_ = std::make_unique<QBuffer>();
    pdfBytes_->open(QIODevice::WriteOnly);
    pdf_ = std::make_unique<QPdfWriter>(pdfBytes_.get());
    // The copied layout brings the full-page mode along, and the resolution below is the printer's
    // too, so PaperRect and Resolution hold for the PDF painter as well.
    pdf_->setPageLayout(printer_.pageLayout());
    pdf_->setResolution(printer_.resolution());
    // A song without a title is known by its file's name.
    pdf_->setTitle(title_.isEmpty() ? QString::fromStdString(pdfTarget_.stem().string()) : title_);
    pdf_->setCreator(QStringLiteral("Kotoriba"));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(pdf_.get())) {
        pdfFile_.reset();
        return false;
    }
    painter_ = std::move(painter);
    return true;
}

bool PrintPicture::BeginPrintPage() {
    // Beginning a painter already opens the first page, so newPage is called only from the second
    // page on. A null pdf_ here means that the pages go to printer_.
    if (painter_) return pdf_ ? pdf_->newPage() : printer_.newPage();
    if (!pdfTarget_.empty()) return BeginPdf();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer_)) return false;
    painter_ = std::move(painter);
    return true;
}

// Nothing to do: a page ends when newPage starts the next one or when the painter ends.
void PrintPicture::EndPrintPage() {}

bool PrintPicture::FinishPdf() {
    // The writer holds a plain pointer to the buffer, so it has to go before pdfBytes_ does. The
    // painter has already ended by now, which completes the document's bytes.
    pdf_.reset();
    const QByteArray bytes = WithDocumentAuthor(pdfBytes_->data(), author_);
    pdfBytes_.reset();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    // Commit runs only after a complete Write, so a failed write never reaches the step that puts
    // the new file in place.
    const bool written =
        pdfFile_->Write(std::span<const std::uint8_t>(data, bytes.size())) && pdfFile_->Commit();
    if (!written) writeFailure_ = pdfFile_->Failure();
    pdfFile_.reset();
    return written;
}

// With no document open this returns true and reports nothing, so a second call does no harm. For
// a printer the result is that of the painter's end alone; a PDF must also be written and
// committed.
bool PrintPicture::ReleasePrinter() {
    bool finished = true;
    if (painter_) {
        finished = painter_->end();
        painter_.reset();
    }
    if (pdfFile_) {
        if (finished) {
            finished = FinishPdf();
        } else {
            // The painter's own error (the document could not be finished).
            writeFailure_ = {pdfTarget_, EIO, "the document could not be finished"};
            pdf_.reset();
            pdfBytes_.reset();
            pdfFile_.reset();  // the file as it was
        }
    }
    if (!finished) reporter_.Error(message::kPrintPictureError);
    return finished;
}

}  // namespace kotoriba
