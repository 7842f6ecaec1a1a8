#pragma once
// Fixtures of the picture and print tests: songs with a symbol in every
// measure, and PDF files read back through poppler's pdfinfo and pdftoppm.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "song/song_data.h"

namespace kotoriba::test {

// A 4/4 song whose every measure is one whole note, note.
std::unique_ptr<SongData> WholeNoteSong(int measures, int note = 69);

struct PdfInfo {
    int pages = 0;
    std::string pageSize;  // as pdfinfo words it: "595 x 842 pts (A4)"
    std::string title;
    std::string author;
};
// pdfinfo's page count, size of the first page, title and author; nothing
// when it fails.
std::optional<PdfInfo> ReadPdfInfo(const std::filesystem::path& pdf);

// pdftotext's text of every page (pages end in a form feed).
std::optional<std::string> PdfText(const std::filesystem::path& pdf);

// The pictures pdfimages lists: their encoding ("image", "jpeg", "jpx", ...)
// and resolution on the page.
struct PdfImage {
    std::string encoding;
    int xPpi = 0;
    int yPpi = 0;
};
std::optional<std::vector<PdfImage>> PdfImages(const std::filesystem::path& pdf);

// One page rasterised in grey, 0 black .. 255 white.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // The darkest pixel of the rectangle (clipped to the page).
    int Darkest(int left, int top, int right, int bottom) const;
};
// Every page of pdf at dpi, through pdftoppm; empty when it fails.
std::vector<GreyPage> RasterisePdf(const std::filesystem::path& pdf, int dpi);

}  // namespace kotoriba::test
