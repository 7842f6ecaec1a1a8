// Picture export and printing from the main window: the output dialog's two
// commands walk the whole song on the score view, into one picture file or
// onto printed pages, and then give the window back the page it showed.

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMetaObject>

#include "app/main_window.h"
#include "output/ui/output_dialog.h"
#include "output/ui/print_picture.h"
#include "output/ui/score_output.h"

namespace kotoriba {
namespace {

const char* const kBitmapFilter = "bitmap files (*.bmp)";
const char* const kPngFilter = "png files (*.png)";
const char* const kSvgFilter = "svg files (*.svg)";

}  // namespace

void MainWindow::RunOutputDialog() {
    const OutputChoice choice = OutputDialog::Run(this, outputOptions_);
    outputOptions_ = choice.options;
    // Posted, so that the command runs after the button's handler has returned
    // and the dialog is gone.
    switch (choice.command) {
        case OutputCommand::SavePicture:
            QMetaObject::invokeMethod(this, &MainWindow::SavePicture, Qt::QueuedConnection);
            break;
        case OutputCommand::Print:
            QMetaObject::invokeMethod(this, &MainWindow::PrintScore, Qt::QueuedConnection);
            break;
        case OutputCommand::None:
            break;
    }
}

void MainWindow::SavePicture() {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    const QString bitmapFilter = QString::fromUtf8(kBitmapFilter);
    const QString pngFilter = QString::fromUtf8(kPngFilter);
    const QString svgFilter = QString::fromUtf8(kSvgFilter);
    QFileDialog dialog(this, QString(), startFolder_,
                       bitmapFilter + ";;" + pngFilter + ";;" + svgFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(filter == pngFilter   ? QStringLiteral("png")
                                : filter == svgFilter ? QStringLiteral("svg")
                                                      : QStringLiteral("bmp"));
    });
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) SavePictureTo(chosen.front());
}

bool MainWindow::SavePictureTo(const QString& path) {
    if (!Song()) {
        QApplication::beep();
        return false;
    }
    const std::filesystem::path file(path.toStdString());
    const PageSettings page{firstMeasure_, keyShift_, controls_.lyrics->currentIndex() == 0};
    FileFailure failure;
    const SaveResult result =
        SaveScorePicture(*scoreView_, *Song(), page, file, PictureFormatFor(file),
                         services_.reporter, outputOptions_.pictureDpi, &failure);
    RefillView();
    // A picture that could not be made was reported as it failed; one that
    // could not be written says why, and the previous file is as it was.
    if (result == SaveResult::NotWritten) {
        services_.reporter.Error(gene::kCannotWriteFile, {failure.Describe()});
    }
    return result == SaveResult::Saved;
}

void MainWindow::PrintScore() {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    PrintPicture printer(services_.reporter, outputOptions_.paper);
    if (!printer.ChoosePrinter(this)) return;
    PrintScoreOn(printer);
}

void MainWindow::PrintScoreOn(PrintPicture& printer) {
    if (!Song()) {
        QApplication::beep();
        return;
    }
    const PageSettings page{firstMeasure_, keyShift_, controls_.lyrics->currentIndex() == 0};
    // The legend window open beside the score is printed as its last page.
    const FingeringLegend* legend = legend_ && legend_->isVisible() ? legend_.data() : nullptr;
    PrintScorePages(*scoreView_, *Song(), page, printer, services_.reporter, legend);
    RefillView();
    if (printer.WriteFailure().errorNumber != 0) {
        services_.reporter.Error(gene::kCannotWriteFile, {printer.WriteFailure().Describe()});
    }
}

}  // namespace kotoriba
