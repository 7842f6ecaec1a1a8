#pragma once
// PrintPicture: the printer and its pages. The print dialog chooses the
// printer (Qt's own PDF file printer among them); each page takes up to 64
// queued cell pictures, stretched onto the paper by the page rule. All pages
// of one run go into one print document.

#include <QImage>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "output/output_layout.h"
#include "report/reporter.h"

class QPainter;
class QWidget;

namespace kotoriba {

class PrintPicture {
  public:
    static constexpr int kQueueCapacity = 64;

    // Reports its troubles (message::kPaperSize, message::kPrintPictureError) to reporter.
    explicit PrintPicture(Reporter& reporter);
    ~PrintPicture();  // ends a document still open, as ReleasePrinter does
    PrintPicture(const PrintPicture&) = delete;
    PrintPicture& operator=(const PrintPicture&) = delete;

    // Shows the print dialog (no page range or selection; printing to a PDF
    // file offered), then AcceptPrinter. False on cancel, with no message, or
    // when the printer cannot be used.
    bool ChoosePrinter(QWidget* parent);
    // Sets the printer up to write an A4 portrait PDF file at path.
    void UsePdfFile(const std::filesystem::path& path);
    // What the dialog's OK runs: warns (and goes on) unless the paper is A4
    // portrait; false after message::kPrintPictureError when the printer is not
    // usable. A PDF file is written beside its name and put in place whole.
    bool AcceptPrinter();
    QPrinter& Printer() { return printer_; }

    // The paper of the chosen page layout in its orientation, and the
    // printer's resolution.
    PaperSettings Settings() const;

    // Starts the document at the first page, a new page after that. False
    // when it cannot be started.
    bool BeginPrintPage();
    // Remembers source (its top-left width x height) at (x, y) of the page
    // picture; at most 64 entries, more are dropped.
    void Queue(const QImage& source, int height, int width, int y, int x);
    // Stretches every queued picture onto the page, the page picture being
    // pictureWidth x pictureHeight and taking at most fill of the paper.
    // Returns the number of entries.
    int PrintQueued(int pictureWidth, int pictureHeight, double fill);
    void ClearQueue() { queue_.clear(); }
    int QueuedCount() const { return static_cast<int>(queue_.size()); }
    // The painter of the page begun, for a page drawn otherwise than from
    // cell pictures; null before the first BeginPrintPage.
    QPainter* PagePainter() { return painter_.get(); }
    // The whole paper in the painter's (device pixel) coordinates.
    QRect PaperRect() const;
    // Ends the page; the document goes on with the next BeginPrintPage.
    void EndPrintPage();
    // Ends the document. False after message::kPrintPictureError when it could
    // not be finished (nothing replaces an existing PDF file then).
    bool ReleasePrinter();

  private:
    struct Entry {
        QImage source;
        int x, y, width, height;
    };
    Reporter& reporter_;
    QPrinter printer_{QPrinter::HighResolution};
    std::unique_ptr<QPainter> painter_;
    std::vector<Entry> queue_;
    std::filesystem::path pdfTarget_;     // the PDF file the user named, if any
    std::filesystem::path pdfTemporary_;  // where it is written meanwhile
};

}  // namespace kotoriba
