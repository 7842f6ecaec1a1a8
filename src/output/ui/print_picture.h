#pragma once
// PrintPicture: the printer and its pages. The print dialog chooses the
// printer (Qt's own PDF file printer among them); the pages are painted on
// it as vectors and text. A PDF file is drawn in memory and written whole,
// with the song's title and author in its document information; all pages
// of one run go into one document.

#include <QPrinter>
#include <QRect>
#include <QString>
#include <filesystem>
#include <memory>

#include "output/output_layout.h"
#include "platform/file_access.h"
#include "report/reporter.h"

class QBuffer;
class QPainter;
class QPdfWriter;
class QWidget;

namespace kotoriba {

class AtomicFileWriter;

// The paper of the country the program runs in: Letter in the Americas that
// use it, A4 elsewhere.
PaperChoice DefaultPaper();
QPageSize PageSizeOf(PaperChoice paper);

class PrintPicture {
  public:
    // Reports its troubles (message::kPaperSize, message::kPrintPictureError) to reporter.
    explicit PrintPicture(Reporter& reporter, PaperChoice paper = DefaultPaper());
    ~PrintPicture();  // ends a document still open, as ReleasePrinter does
    PrintPicture(const PrintPicture&) = delete;
    PrintPicture& operator=(const PrintPicture&) = delete;

    // Shows the print dialog (no page range or selection; printing to a PDF
    // file offered), then AcceptPrinter. False on cancel, with no message, or
    // when the printer cannot be used.
    bool ChoosePrinter(QWidget* parent);
    // Sets the printer up to write a portrait PDF file of the chosen paper at path.
    void UsePdfFile(const std::filesystem::path& path);
    // What the dialog's OK runs: warns (and goes on) unless the paper is the
    // chosen one in portrait; false after message::kPrintPictureError when the
    // printer is not usable.
    bool AcceptPrinter();
    QPrinter& Printer() { return printer_; }
    // The PDF's title and author (the song's title and composer).
    void SetDocumentInfo(const QString& title, const QString& author);

    // The paper of the chosen page layout in its orientation, and the
    // printer's resolution.
    PaperSettings Settings() const;

    // Starts the document at the first page, a new page after that. False
    // when it cannot be started (a PDF file that cannot be created).
    bool BeginPrintPage();
    // The painter of the page begun; null before the first BeginPrintPage.
    QPainter* PagePainter() { return painter_.get(); }
    // The whole paper in the painter's coordinates, and their dots per inch.
    QRect PaperRect() const;
    int Resolution() const { return printer_.resolution(); }
    // Ends the page; the document goes on with the next BeginPrintPage.
    void EndPrintPage();
    // Ends the document. False after message::kPrintPictureError when it could
    // not be finished (nothing replaces an existing PDF file then).
    bool ReleasePrinter();
    // Why the PDF file could not be written; errorNumber 0 when it could.
    const FileFailure& WriteFailure() const { return writeFailure_; }

  private:
    bool BeginPdf();
    bool FinishPdf();

    Reporter& reporter_;
    QPrinter printer_{QPrinter::HighResolution};
    PaperChoice paper_;
    QString title_;
    QString author_;
    std::unique_ptr<QPainter> painter_;
    std::filesystem::path pdfTarget_;  // the PDF file the user named, if any
    std::unique_ptr<QBuffer> pdfBytes_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<AtomicFileWriter> pdfFile_;
    FileFailure writeFailure_;
};

}  // namespace kotoriba
