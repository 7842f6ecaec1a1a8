/*
 * Takes a song from its key in the list to a file on disk. FetchSongImage builds the address,
 * downloads into an Internet of its own and lets CheckSongDownload sort the answer; only an
 * accepted image is copied out. SaveSongImage is a separate, later step that writes such an image
 * under a free name. It does not check the image again, so callers should pass one whose outcome
 * was Song.
 */
#include "online/song_server.h"

#include <cctype>
#include <cerrno>
#include <system_error>

#include "online/internet.h"
#include "platform/atomic_file_writer.h"
#include "report/error_codes.h"
#include "song/song_data.h"
#include "song/song_file.h"

namespace kotoriba {

namespace {

// Same-named files tried before giving up.
constexpr int kMaxNameSuffix = 999;

std::string_view WithoutTrailingSlash(std::string_view base) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return base;
}

bool HasSongExtension(std::string_view key) {
    if (key.size() < 4) return false;
    std::string tail(key.substr(key.size() - 4));
    // Lowers ASCII letters by hand, so the answer does not depend on the locale.
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".ksd";
}

// A FIFO or device under the name is never read (nor waited on): it differs.
bool SameBytes(const std::filesystem::path& path, std::span<const std::uint8_t> image) {
    // The limit is one byte above the image's size, so a longer file that begins with the same
    // bytes still compares as different, without being read whole.
    const FileRead read = ReadRegularFile(path, image.size() + 1);
    return read.Ok() && std::ranges::equal(read.bytes, image);
}

// Whether body starts, after blanks and a byte order mark, with markup.
bool LooksLikeMarkup(std::span<const std::uint8_t> body) {
    std::size_t at = 0;
    if (body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) at = 3;
    while (at < body.size() && std::isspace(body[at])) ++at;
    return at < body.size() && body[at] == '<';
}

}  // namespace

std::string SongListUrl(std::string_view base) {
    return std::string(WithoutTrailingSlash(base)) + kSongListPath;
}

std::string SongFileUrl(std::string_view base, std::string_view fileKey) {
    return std::string(WithoutTrailingSlash(base)) + kSongFilePath + PercentEncode(fileKey);
}

std::string StorePageUrl(std::string_view base, std::string_view page) {
    // Must come before the colon test, which an absolute address would fail too.
    if (IsHttpUrl(page)) return std::string(page);
    // A colon anywhere refuses the address, even one in the query of a relative address.
    if (page.find(':') != std::string_view::npos) return {};
    std::string url(WithoutTrailingSlash(base));
    if (!page.starts_with('/')) url += '/';
    return url + std::string(page);
}

bool IsPlainFileKey(std::string_view key) {
    // The length 3 is given because the last character searched for is the zero byte, where a
    // plain literal would end.
    return !key.empty() && key != "." && key != ".." &&
           key.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

SongDownload CheckSongDownload(std::span<const std::uint8_t> body, bool cut,
                               std::string_view contentType) {
    // The order decides which message the user reads: a cut web page counts as too large, and a
    // page is named as such before the song check could call it a bad song.
    if (cut) return SongDownload::TooLarge;
    if (body.empty()) return SongDownload::Nothing;
    if (contentType == "text/html" || contentType == "application/xhtml+xml" ||
        LooksLikeMarkup(body))
        return SongDownload::WebPage;
    return IsUsableDownload(body) ? SongDownload::Song : SongDownload::NotASong;
}

FetchedSong FetchSongImage(std::string_view server, std::string_view fileKey,
                           const HttpLimits& limits, const std::atomic<bool>* cancelled) {
    FetchedSong fetched;
    Internet internet(kHtmlCapacity, limits);
    if (cancelled) internet.CancelWhen(*cancelled);
    if (!internet.GetHtml(SongFileUrl(server, fileKey))) {
        // The outcome is still Failed, its initial value.
        fetched.problem = internet.Failure();
        return fetched;
    }
    fetched.outcome = CheckSongDownload(internet.Data(), internet.Cut(), internet.ContentType());
    switch (fetched.outcome) {
        case SongDownload::Song:
            // Copied, because the reader and its buffer end with this function.
            fetched.image.assign(internet.Data().begin(), internet.Data().end());
            break;
        case SongDownload::Nothing:
            fetched.problem = Diagnostic{message::kEmptyDownload, Severity::Error, {}};
            break;
        case SongDownload::WebPage:
            fetched.problem = Diagnostic{message::kWebPageDownload, Severity::Error, {}};
            break;
        case SongDownload::TooLarge:
            fetched.problem = Diagnostic{message::kTooLargeDownload, Severity::Error, {}};
            break;
        case SongDownload::NotASong:
        // CheckSongDownload never returns Failed; the label completes the switch.
        case SongDownload::Failed:
            fetched.problem = Diagnostic{sgdt::kOldData, Severity::Error, {}};
            break;
    }
    return fetched;
}

std::optional<std::filesystem::path> SaveSongImage(const std::filesystem::path& folder,
                                                   std::string_view fileKey,
                                                   std::span<const std::uint8_t> image,
                                                   FileFailure* failure) {
    // Tested before the disk is touched: joined to the folder, a key such as "../x" would lead out
    // of it.
    if (!IsPlainFileKey(fileKey)) {
        if (failure) *failure = {folder, EINVAL, "the song's name is no plain file name"};
        return std::nullopt;
    }
    std::error_code error;
    // The error is not looked at here; a folder that could not be made shows up when the file is
    // written.
    std::filesystem::create_directories(folder, error);
    const std::string name =
        HasSongExtension(fileKey) ? std::string(fileKey) : std::string(fileKey) + ".ksd";
    // The name now ends in a four-character extension, so the cut is in range. "a.KSD" gives "a"
    // and ".KSD", then "a (2).KSD"; "a.mid" became "a.mid.ksd" and gives "a.mid (2).ksd".
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string extension = name.substr(name.size() - 4);
    for (int suffix = 1; suffix <= kMaxNameSuffix; ++suffix) {
        const std::filesystem::path path =
            folder / (suffix == 1 ? name : stem + " (" + std::to_string(suffix) + ")" + extension);
        // Comes before the test for a taken name, so saving the same song twice returns the first
        // file instead of making a copy.
        if (SameBytes(path, image)) return path;
        // Looks at the name itself without following a link, so a link that leads nowhere also
        // counts as taken.
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
        // Kept, not replaced, should another file take the name meanwhile.
        AtomicFileWriter out(path, ExistingTarget::Keep);
        if (out.Open() && out.Write(image) && out.Commit()) return path;
        // Another file took the name after the test above, so the next suffix is tried. Other
        // failures, such as a full disk, would meet the next name too and end the save.
        if (out.Failure().errorNumber == EEXIST) continue;
        if (failure) *failure = out.Failure();
        return std::nullopt;
    }
    if (failure) *failure = {folder / name, EEXIST, "every free name is taken"};
    return std::nullopt;
}

}  // namespace kotoriba
