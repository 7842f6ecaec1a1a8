// export: a song file or a MIDI file (imported as the import dialog's import
// button does) drawn in a notation and saved as the save command saves it
// (24-bit bitmap or PNG at --dpi, or an SVG of vectors), or printed as the
// print command prints it into a PDF file of vectors and text (A4 or Letter
// by the locale, --paper to choose), 32 measures a page below the title
// block, with --legend ending in the fingering legend's page as the print
// command does while the legend is open. The score view needs Qt's widgets;
// they run on the offscreen platform, so no display is needed.

#include <QApplication>
#include <QJsonObject>
#include <QString>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "notation/ui/fingering_legend.h"
#include "notation/ui/score_view.h"
#include "output/ui/offscreen_score.h"
#include "output/ui/print_picture.h"
#include "output/ui/score_output.h"
#include "report/error_codes.h"
#include "song/song_data.h"
#include "tool/command_arguments.h"
#include "tool/commands.h"
#include "tool/song_commands.h"
#include "tool/tool_output.h"
#include "tool/tool_text.h"

namespace kotoriba::tool {
namespace {

constexpr const char* kUsage =
    "usage: kotoriba-tool export FILE OUT.(bmp|png|svg|pdf) [--notation N] [--display reduced] "
    "[--key K] [--dpi N] [--paper a4|letter] [--legend]\n";

constexpr int kStartNotation = 1;  // 尺八(都山流), as the program starts
constexpr int kKeyMin = -12, kKeyMax = 12;

enum class OutputKind { Bitmap, Png, Svg, Pdf };

std::string LowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::optional<OutputKind> KindOf(const std::filesystem::path& path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".bmp") return OutputKind::Bitmap;
    if (extension == ".png") return OutputKind::Png;
    if (extension == ".svg") return OutputKind::Svg;
    if (extension == ".pdf") return OutputKind::Pdf;
    return std::nullopt;
}

// A whole decimal number in low..high, or nothing.
std::optional<int> ParseWhole(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

struct ExportOptions {
    const char* in = nullptr;
    const char* out = nullptr;
    int notation = kStartNotation;
    bool reduced = false;
    int key = 0;
    bool legend = false;               // a last page with the fingering legend (PDF only)
    std::optional<int> dpi;            // pictures (BMP, PNG) only
    std::optional<PaperChoice> paper;  // PDF only
};

// Nothing, after a message, for arguments that do not fit the usage.
std::optional<ExportOptions> ParseOptions(int argc, char** argv) {
    ExportOptions options;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--notation" && hasValue) {
            const auto value = ParseOptionValue(arg, argv[++i], 0, kNotationCount - 1);
            if (!value) return std::nullopt;
            options.notation = *value;
        } else if (arg == "--key" && hasValue) {
            const auto value = ParseOptionValue(arg, argv[++i], kKeyMin, kKeyMax);
            if (!value) return std::nullopt;
            options.key = *value;
        } else if (arg == "--display" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "reduced" && value != "standard") {
                PrintError(ToolText("kotoriba-tool", "%1 の値が正しくありません: %2")
                               .arg(QStringLiteral("--display"), QString::fromLocal8Bit(argv[i])));
                return std::nullopt;
            }
            options.reduced = value == "reduced";
        } else if (arg == "--dpi" && hasValue) {
            const auto value = ParseWhole(argv[++i], kMinPictureDpi, kMaxPictureDpi);
            if (!value) {
                PrintError(ToolText("kotoriba-tool", "%1 の値が正しくありません（%2〜%3）: %4")
                               .arg(QStringLiteral("--dpi"))
                               .arg(kMinPictureDpi)
                               .arg(kMaxPictureDpi)
                               .arg(QString::fromLocal8Bit(argv[i])));
                return std::nullopt;
            }
            options.dpi = *value;
        } else if (arg == "--paper" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "a4" && value != "letter") {
                PrintError(ToolText("kotoriba-tool", "%1 の値が正しくありません: %2")
                               .arg(QStringLiteral("--paper"), QString::fromLocal8Bit(argv[i])));
                return std::nullopt;
            }
            options.paper = value == "letter" ? PaperChoice::Letter : PaperChoice::A4;
        } else if (arg == "--legend") {
            options.legend = true;
        } else if (!arg.starts_with("--") && !options.in) {
            options.in = argv[i];
        } else if (!arg.starts_with("--") && !options.out) {
            options.out = argv[i];
        } else {
            PrintUsage(kUsage);
            return std::nullopt;
        }
    }
    if (!options.in || !options.out) {
        PrintUsage(kUsage);
        return std::nullopt;
    }
    return options;
}

// The widgets of the score view need an application; the tool shows nothing,
// so it never needs a display.
std::unique_ptr<QApplication> MakeOffscreenApplication() {
    if (QCoreApplication::instance()) return nullptr;
    static int argc = 3;
    static char name[] = "kotoriba-tool";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// The print command's PDF into options.out; the pages go into object.
bool WritePdf(const ExportOptions& options, const SongData& song, ScoreView& view,
              QJsonObject& object, FileFailure& failure, Reporter& reporter) {
    object["format"] = "pdf";
    PrintPicture printer(reporter, options.paper.value_or(DefaultPaper()));
    printer.UsePdfFile(options.out);
    std::unique_ptr<FingeringLegend> legend;
    if (options.legend) {
        legend = std::make_unique<FingeringLegend>();
        legend->SetSong(song, static_cast<Notation>(options.notation), options.key);
    }
    if (!printer.AcceptPrinter()) return false;
    const PrintResult result =
        PrintScorePages(view, song, {0, options.key, true}, printer, reporter, legend.get());
    object["pages"] = result.pagesPrinted;
    if (printer.WriteFailure().errorNumber != 0) failure = printer.WriteFailure();
    return result.complete;
}

// The save command's picture (BMP, PNG at options.dpi, or SVG) into options.out.
bool WritePicture(const ExportOptions& options, OutputKind kind, const SongData& song,
                  ScoreView& view, QJsonObject& object, FileFailure& failure, Reporter& reporter) {
    const PageSettings page{0, options.key, true};
    if (kind == OutputKind::Svg) {
        object["format"] = "svg";
        return SaveScorePicture(view, song, page, options.out, PictureFormat::Svg, reporter,
                                kScreenDpi, &failure) == SaveResult::Saved;
    }
    const PictureFormat format =
        kind == OutputKind::Png ? PictureFormat::Png : PictureFormat::Bitmap;
    object["format"] = format == PictureFormat::Png ? "png" : "bmp";
    const int dpi = options.dpi.value_or(kScreenDpi);
    const QSize size = ExportPictureSize(ExportGridFor(view, song), dpi);
    object["width"] = size.width();
    object["height"] = size.height();
    object["dpi"] = dpi;
    return SaveScorePicture(view, song, page, options.out, format, reporter, dpi, &failure) ==
           SaveResult::Saved;
}

}  // namespace

int RunExport(int argc, char** argv) {
    const std::optional<ExportOptions> options = ParseOptions(argc, argv);
    if (!options) return 2;
    const std::filesystem::path out(options->out);
    const std::optional<OutputKind> kind = KindOf(out);
    if (!kind) {
        PrintError(ToolText("kotoriba-tool",
                            "OUT は .bmp、.png、.svg、.pdf のどれかで終わる名前にしてください: %1")
                       .arg(QString::fromLocal8Bit(options->out)));
        return 2;
    }
    if ((options->legend || options->paper) && *kind != OutputKind::Pdf) {
        PrintError(ToolText("kotoriba-tool", "--legend と --paper には .pdf の OUT が要ります: %1")
                       .arg(QString::fromLocal8Bit(options->out)));
        return 2;
    }
    if (options->dpi && *kind != OutputKind::Bitmap && *kind != OutputKind::Png) {
        PrintError(ToolText("kotoriba-tool", "--dpi には .bmp か .png の OUT が要ります: %1")
                       .arg(QString::fromLocal8Bit(options->out)));
        return 2;
    }
    if (!CanOpen(options->in)) {
        PrintError(
            ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(options->in)));
        return 1;
    }

    ReportCollector reports;
    const std::unique_ptr<QApplication> app = MakeOffscreenApplication();
    const std::unique_ptr<SongData> song = OpenSongFile(options->in, reports);
    if (!song) {
        PrintError(
            ToolText("kotoriba-tool", "%1 を開けません").arg(QString::fromLocal8Bit(options->in)));
        return 1;
    }
    OffscreenScore score(static_cast<Notation>(options->notation),
                         options->reduced ? kReducedScale : kStandardScale);

    QJsonObject object;
    object["out"] = QString::fromStdString(out.string());
    object["notation"] = options->notation;
    object["display"] = options->reduced ? "reduced" : "standard";
    object["key"] = options->key;
    object["measureCount"] = song->measureCount;
    FileFailure failure{out, 0};
    const bool written =
        *kind == OutputKind::Pdf
            ? WritePdf(*options, *song, score.View(), object, failure, reports.reporter)
            : WritePicture(*options, *kind, *song, score.View(), object, failure, reports.reporter);
    if (!written) {
        // The reason goes with the reports, as every writer's does.
        if (failure.errorNumber != 0)
            reports.reporter.Error(gene::kCannotWriteFile, {failure.Describe()});
        PrintError(ToolText("kotoriba-tool", "%1 に書き込めません")
                       .arg(QString::fromStdString(failure.Describe())));
    }
    object["written"] = written;
    object["reports"] = reports.Lines();
    PrintJson(object);
    return written ? 0 : 1;
}

std::span<const Runner> DrawingRunners() {
    static const Runner kRunners[] = {{"export", RunExport}};
    return kRunners;
}

}  // namespace kotoriba::tool
