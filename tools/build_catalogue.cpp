// build_catalogue: turns a folder of song files into the static catalogue of
// a song server (see server/kotoriba-songs.conf.in):
//
//   build_catalogue SONG_FOLDER OUT_FOLDER [--base URL]
//
// list.csv     the song list: CP932, CR LF, five columns (row number, title,
//              composer, file key, store page address)
// files/       one downloadable song image per song, named by its
//              percent-encoded key (the web server does not decode it)
// pages/N.html one plain store page per song; index.html lists them
// pages/N.png  the picture of the song's first page (its first 32 measures,
//              as the export command draws them), shown on the store page
//
// URL (default http://127.0.0.1:8642) is where the catalogue will be served:
// the store page addresses in the list are absolute.

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "notation/ui/fill_view.h"
#include "online/internet.h"
#include "output/ui/offscreen_score.h"
#include "output/ui/score_output.h"
#include "song/cp932.h"
#include "song/song_data.h"
#include "song/song_file.h"

namespace {

using namespace kotoriba;
namespace fs = std::filesystem;

constexpr const char* kDefaultBase = "http://127.0.0.1:8642";
// The song list keeps at most this many bytes of a field.
constexpr std::size_t kMaxFieldBytes = 254;
// Longer encoded keys would make file names too long for most file systems.
constexpr std::size_t kMaxEncodedKeyBytes = 200;
constexpr int kOpenMeasures = 32, kOpenBeats = 4, kOpenKey = 0;
// A printed page holds 32 measures: the store page shows the first.
constexpr int kFirstPageMeasures = 32;
constexpr Notation kPictureNotation = Notation::TozanShakuhachi;  // as the program starts

// The downloaded image: the song file's full layout up to the chord marks.
std::vector<std::uint8_t> DownloadImage(const SongData& song) {
    std::vector<std::uint8_t> image(song_file::kDownloadWithMarks, 0);
    auto put = [&image](std::size_t offset, const void* data, std::size_t size) {
        std::memcpy(image.data() + offset, data, size);
    };
    put(song_file::kChordsOffset, song.beatChords, sizeof song.beatChords);
    put(song_file::kCellsOffset, song.cells, sizeof song.cells);
    put(song_file::kInfoOffset, &song.info, sizeof song.info);
    put(song_file::kTrailerOffset, &song.measureCount, 4);
    put(song_file::kTrailerOffset + 4, &song.beatsPerMeasure, 2);
    put(song_file::kTrailerOffset + 6, &song.formatWord, 2);
    put(song_file::kTrailerOffset + 8, &song.keyIndex, 4);
    put(song_file::kSongTextOffset, song.songText, sizeof song.songText);
    put(song_file::kChordMarkAOffset, song.chordMarkA, sizeof song.chordMarkA);
    put(song_file::kChordMarkBOffset, song.chordMarkB, sizeof song.chordMarkB);
    return image;
}

// One field of the list. Line breaks become blanks; an ASCII double quote
// becomes ” and a backslash ＼, so that neither can start a quoted field or
// form the comma escape; a field with a comma is quoted.
std::string ListField(std::string_view text) {
    std::string clean;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Cp932CharLength(text, at);
        const char c = text[at];
        if (length == 2) {
            clean.append(text.substr(at, 2));
        } else if (c == '\r' || c == '\n' || c == '\t') {
            clean += ' ';
        } else if (c == '"') {
            clean += "\x81\x68";  // ”
        } else if (c == '\\') {
            clean += "\x81\x5f";  // ＼
        } else if (c != 0) {
            clean += c;
        }
        at += length;
    }
    clean = std::string(Cp932Prefix(clean, kMaxFieldBytes));
    if (clean.find(',') != std::string::npos) return '"' + clean + '"';
    return clean;
}

std::string ToCp932(const QString& text) {
    QStringEncoder encoder("windows-31j");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return {};
    return bytes.toStdString();
}

QString FromCp932(std::string_view bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString Html(const QString& text) { return text.toHtmlEscaped(); }

bool WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "build_catalogue: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

struct Entry {
    int number;            // 1-based, in file-name order
    std::string key;       // CP932
    std::string title;     // CP932
    std::string composer;  // CP932
    QString page;          // pages/N.html
    QString picture;       // N.png, next to the page; empty when it could not be drawn
};

QString StorePage(const SongData& song, const Entry& entry) {
    const QString title = FromCp932(entry.title);
    const int tempo = std::max(1, static_cast<int>(song.info.tempo));
    const int seconds = song.measureCount * song.beatsPerMeasure * 60 / tempo;
    const QString length = QStringLiteral("%1 小節（%2 拍子、♩=%3、約 %4 分 %5 秒）")
                               .arg(song.measureCount)
                               .arg(song.beatsPerMeasure)
                               .arg(tempo)
                               .arg(seconds / 60)
                               .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>%1</title>\n<style>body{background:#acdcac;color:#204020;"
               "font-family:sans-serif;margin:2em}th{text-align:left;padding-right:1em}"
               "</style>\n</head>\n<body>\n<h1>%1</h1>\n<table>\n"
               "<tr><th>作曲</th><td>%2</td></tr>\n<tr><th>作詞</th><td>%3</td></tr>\n"
               "<tr><th>調</th><td>%4</td></tr>\n<tr><th>長さ</th><td>%5</td></tr>\n"
               "<tr><th>ファイル</th><td>%6</td></tr>\n</table>\n%7"
               "<p>無料の楽譜です。「試聴」で冒頭を聴き、「楽譜を開く」で書庫に保存して開けます。</"
               "p>\n"
               "<p><a href=\"../index.html\">曲の一覧</a></p>\n</body>\n</html>\n")
        .arg(Html(title), Html(FromCp932(entry.composer)),
             Html(FromCp932(FieldText(song.info.lyricist))),
             Html(FromCp932(FieldText(song.keyName)).trimmed()), Html(length),
             Html(FromCp932(entry.key)),
             entry.picture.isEmpty() ? QString()
                                     : QStringLiteral("<p><img src=\"%1\" alt=\"%2\"></p>\n")
                                           .arg(Html(entry.picture), Html(title)));
}

// Draws the song's first page into path as PNG; false (reported) when it
// could not be drawn or written.
bool WriteFirstPage(OffscreenScore& score, const SongData& song, const fs::path& path,
                    Reporter& reporter) {
    const int measures = std::min<int>(song.measureCount, kFirstPageMeasures);
    const std::unique_ptr<SongData> firstPage = SongData::CopyMeasures(song, 0, measures);
    const PageSettings page{0, 0, true};
    return SaveScorePicture(score.View(), *firstPage, page, path, PictureFormat::Png, reporter) ==
           SaveResult::Saved;
}

QString IndexPage(const std::vector<Entry>& entries) {
    QString rows;
    for (const Entry& entry : entries) {
        if (entry.title.starts_with("\x81\x96")) continue;  // ＊: not offered
        rows += QStringLiteral("<li><a href=\"%1\">%2</a> %3</li>\n")
                    .arg(entry.page, Html(FromCp932(entry.title)), Html(FromCp932(entry.composer)));
    }
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>曲の一覧</title>\n</head>\n<body>\n<h1>曲の一覧</h1>\n<ul>\n%1</ul>\n"
               "</body>\n</html>\n")
        .arg(rows);
}

// The song files (.ksd, any case) in folder, sorted; nothing when the folder
// cannot be listed.
std::optional<std::vector<fs::path>> SongFiles(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        std::string extension = item.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (item.is_regular_file(error) && extension == ".ksd") files.push_back(item.path());
    }
    if (error) return std::nullopt;
    std::sort(files.begin(), files.end());
    return files;
}

// The catalogue entry of a song read from file: its number, its key (the file
// name, or a made-up one when that does not fit), title, composer and page.
Entry EntryOf(const fs::path& file, const SongData& song, int number) {
    Entry entry;
    entry.number = number;
    entry.key = ToCp932(QString::fromStdString(file.filename().string()));
    if (entry.key.empty() || PercentEncode(entry.key).size() > kMaxEncodedKeyBytes) {
        entry.key = "song-" + std::to_string(entry.number) + ".ksd";
    }
    entry.title = std::string(FieldText(song.info.title));
    if (entry.title.empty()) entry.title = ToCp932(QString::fromStdString(file.stem().string()));
    entry.composer = std::string(FieldText(song.info.composer));
    entry.page = QStringLiteral("pages/%1.html").arg(entry.number);
    return entry;
}

int Usage() {
    std::fprintf(stderr, "usage: build_catalogue SONG_FOLDER OUT_FOLDER [--base URL]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string base = kDefaultBase;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--base" && i + 1 < argc) {
            base = argv[++i];
        } else if (arg.starts_with("--")) {
            return Usage();
        } else {
            positional.emplace_back(arg);
        }
    }
    if (positional.size() != 2) return Usage();
    while (!base.empty() && base.back() == '/') base.pop_back();
    const fs::path songs = positional[0];
    const fs::path out = positional[1];

    // The score view draws the pictures; its widgets need an application, which
    // runs offscreen so that no display is needed. Reports go to stderr.
    static int appArgc = 3;
    static char appName[] = "build_catalogue", platformOption[] = "-platform",
                platform[] = "offscreen";
    static char* appArgv[] = {appName, platformOption, platform, nullptr};
    const QApplication app(appArgc, appArgv);
    PrintingSink printed;
    Reporter reporter(printed);
    OffscreenScore score(kPictureNotation);

    const std::optional<std::vector<fs::path>> files = SongFiles(songs);
    if (!files) {
        std::fprintf(stderr, "build_catalogue: cannot list %s\n", songs.c_str());
        return 1;
    }

    std::error_code error;
    fs::create_directories(out / "files", error);
    fs::create_directories(out / "pages", error);
    std::string list;
    std::vector<Entry> entries;
    for (const fs::path& file : *files) {
        const auto song = LoadFromFile(file, kOpenMeasures, kOpenBeats, kOpenKey, reporter);
        if (!song) {
            std::fprintf(stderr, "build_catalogue: cannot read %s\n", file.c_str());
            continue;
        }
        Entry entry = EntryOf(file, *song, static_cast<int>(entries.size()) + 1);

        const std::vector<std::uint8_t> image = DownloadImage(*song);
        const std::string encoded = PercentEncode(entry.key);
        if (!WriteFile(out / "files" / encoded,
                       std::string_view(reinterpret_cast<const char*>(image.data()), image.size())))
            return 1;
        const QString picture = QStringLiteral("%1.png").arg(entry.number);
        if (WriteFirstPage(score, *song, out / "pages" / picture.toStdString(), reporter)) {
            entry.picture = picture;
        } else {
            std::fprintf(stderr, "build_catalogue: no first-page picture for %s\n", file.c_str());
        }
        if (!WriteFile(out / entry.page.toStdString(), StorePage(*song, entry).toStdString()))
            return 1;
        list += ListField(std::to_string(entry.number)) + ',' + ListField(entry.title) + ',' +
                ListField(entry.composer) + ',' + ListField(entry.key) + ',' +
                ListField(base + "/" + entry.page.toStdString()) + "\r\n";
        entries.push_back(std::move(entry));
    }
    if (!WriteFile(out / "list.csv", list)) return 1;
    if (!WriteFile(out / "index.html", IndexPage(entries).toStdString())) return 1;
    std::printf("%zu songs in %s\n", entries.size(), out.c_str());
    return 0;
}
