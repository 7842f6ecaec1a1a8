/*
 * Builds whole-note songs and reads printed PDFs back by running poppler's command-line tools. The
 * text readers share one helper that captures a command's standard output, and each then cuts its
 * fields out of the lines. Page pictures go through files instead: pdftoppm writes PGM pages
 * beside the PDF, which are sorted, loaded and removed again, so that folder must be writable.
 */
#include "support/output_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/findings.h"

namespace kotoriba::test {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Collects output until the pipe ends, then takes the exit status from pclose. A tool that is not
// installed makes the shell exit with 127, so it too gives nothing rather than an empty text.
std::optional<std::string> Output(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (pclose(pipe) != 0) return std::nullopt;
    return text;
}

// A binary PGM ("P5"), 8 bits a pixel.
std::optional<GreyPage> ReadPgm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    GreyPage page;
    in >> magic >> page.width >> page.height >> maxValue;
    if (magic != "P5" || maxValue != 255 || page.width <= 0 || page.height <= 0)
        return std::nullopt;
    // Exactly one whitespace byte separates the header from the pixels; left unread, it would
    // become the first pixel and shift the whole picture by one.
    in.get();
    page.pixels.resize(std::size_t(page.width) * page.height);
    in.read(reinterpret_cast<char*>(page.pixels.data()),
            static_cast<std::streamsize>(page.pixels.size()));
    if (!in) return std::nullopt;
    return page;
}

}  // namespace

std::unique_ptr<SongData> WholeNoteSong(int measures, int note) {
    auto song = SongData::CreateEmpty();
    song->Reset(measures, 4, 0, 0, test::Discarded());
    for (int m = 0; m < measures; ++m) {
        // Only the first cell of each measure is written; the others stay as Reset left them.
        SongCell cell = song->GetCell(m, 0);
        cell.slot[0] = note;
        cell.slot[1] = slot::Hold;
        cell.slot[2] = slot::TwoPart;
        song->SetCell(m, 0, cell);
    }
    return song;
}

std::optional<PdfInfo> ReadPdfInfo(const std::filesystem::path& pdf) {
    const auto text = Output("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
    if (!text) return std::nullopt;
    PdfInfo info;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Pages:", 0) == 0) info.pages = std::atoi(line.c_str() + 6);
        // skip is the length of the label: "Page size:" has 10 characters, so "Page size:  595 x
        // 842 pts (A4)" gives "595 x 842 pts (A4)". A label with nothing after it gives an empty
        // string.
        const auto value = [&](std::size_t skip) {
            const std::size_t start = line.find_first_not_of(' ', skip);
            return start == std::string::npos ? std::string() : line.substr(start);
        };
        if (line.rfind("Page size:", 0) == 0) info.pageSize = value(10);
        if (line.rfind("Title:", 0) == 0) info.title = value(6);
        if (line.rfind("Author:", 0) == 0) info.author = value(7);
    }
    return info;
}

std::optional<std::string> PdfText(const std::filesystem::path& pdf) {
    return Output("pdftotext -enc UTF-8 " + Quoted(pdf) + " - 2>/dev/null");
}

std::optional<std::vector<PdfImage>> PdfImages(const std::filesystem::path& pdf) {
    const auto text = Output("pdfimages -list " + Quoted(pdf) + " 2>/dev/null");
    if (!text) return std::nullopt;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio,
    // after two heading lines.
    std::vector<PdfImage> images;
    std::istringstream lines(*text);
    std::string line;
    for (int heading = 0; heading < 2 && std::getline(lines, line); ++heading) {
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        // y-ppi is word 13 counting from 0, so a line with fewer than 14 words has no resolution
        // to read.
        if (words.size() < 14) continue;
        images.push_back({words[8], std::atoi(words[12].c_str()), std::atoi(words[13].c_str())});
    }
    return images;
}

// right and bottom are exclusive. A rectangle that is empty or lies off the page gives 255, the
// same as white paper.
int GreyPage::Darkest(int left, int top, int right, int bottom) const {
    int darkest = 255;
    for (int y = std::max(0, top); y < std::min(bottom, height); ++y) {
        for (int x = std::max(0, left); x < std::min(right, width); ++x) {
            darkest = std::min<int>(darkest, At(x, y));
        }
    }
    return darkest;
}

std::vector<GreyPage> RasterisePdf(const std::filesystem::path& pdf, int dpi) {
    // For song.pdf the prefix is song-page, to which pdftoppm adds a hyphen, the page number and
    // .pgm.
    const std::filesystem::path prefix = pdf.parent_path() / (pdf.stem().string() + "-page");
    const std::string command = "pdftoppm -gray -r " + std::to_string(dpi) + " " + Quoted(pdf) +
                                " " + Quoted(prefix) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(pdf.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix.filename().string() + "-", 0) == 0 &&
            entry.path().extension() == ".pgm")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; pdftoppm pads the page numbers to equal width, so name order
    // is page order.
    std::sort(files.begin(), files.end());
    std::vector<GreyPage> pages;
    for (const auto& file : files) {
        auto page = ReadPgm(file);
        if (!page) return {};
        pages.push_back(std::move(*page));
        // Removed so that a later call for the same PDF does not pick up these pages again.
        std::filesystem::remove(file);
    }
    return pages;
}

}  // namespace kotoriba::test
