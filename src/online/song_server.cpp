/*
 * Builds the server's addresses from a base and stores downloaded images on disk. The address
 * functions strip the base's trailing slashes first, so that the joined path has a single slash.
 * SaveSongImage admits a key only through IsPlainFileKey, then tries numbered names until one is
 * free or already holds the same bytes.
 */
#include "online/song_server.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "online/internet.h"

namespace kotoriba {

namespace {

// Same-named files tried before giving up.
constexpr int kMaxNameSuffix = 999;

std::string_view WithoutTrailingSlash(std::string_view base) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return base;
}

// Folds ASCII letters only. "A.KSD" counts and keeps its spelling, while "a.mid" is saved as
// "a.mid.ksd".
bool HasSongExtension(std::string_view key) {
    if (key.size() < 4) return false;
    std::string tail(key.substr(key.size() - 4));
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".ksd";
}

bool SameBytes(const std::filesystem::path& path, std::span<const std::uint8_t> image) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as different, so the caller moves on to the next number.
    if (!in) return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() == image.size() &&
           std::equal(bytes.begin(), bytes.end(), image.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

std::string SongListUrl(std::string_view base) {
    return std::string(WithoutTrailingSlash(base)) + kSongListPath;
}

std::string SongFileUrl(std::string_view base, std::string_view fileKey) {
    return std::string(WithoutTrailingSlash(base)) + kSongFilePath + PercentEncode(fileKey);
}

std::string StorePageUrl(std::string_view base, std::string_view page) {
    if (IsHttpUrl(page)) return std::string(page);
    // http addresses have already returned, so a colon is taken as another scheme; a relative
    // address containing a colon is refused too.
    if (page.find(':') != std::string_view::npos) return {};
    std::string url(WithoutTrailingSlash(base));
    if (!page.starts_with('/')) url += '/';
    return url + std::string(page);
}

bool IsPlainFileKey(std::string_view key) {
    // The explicit length 3 keeps the zero byte in the set, where a plain C string would end
    // before it.
    return !key.empty() && key != "." && key != ".." &&
           key.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> SaveSongImage(const std::filesystem::path& folder,
                                                   std::string_view fileKey,
                                                   std::span<const std::uint8_t> image) {
    if (!IsPlainFileKey(fileKey)) return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string name =
        HasSongExtension(fileKey) ? std::string(fileKey) : std::string(fileKey) + ".ksd";
    // name ends in a four-character extension by now, so the subtraction cannot wrap. "a.ksd"
    // splits into "a" and ".ksd", and the second try is "a (2).ksd".
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string extension = name.substr(name.size() - 4);
    for (int suffix = 1; suffix <= kMaxNameSuffix; ++suffix) {
        const std::filesystem::path path =
            folder / (suffix == 1 ? name : stem + " (" + std::to_string(suffix) + ")" + extension);
        if (std::filesystem::exists(path, error)) {
            if (SameBytes(path, image)) return path;
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        // Closing flushes the stream, so a write that fails only at that point still shows in the
        // test below.
        out.close();
        if (!out) return std::nullopt;
        return path;
    }
    return std::nullopt;
}

}  // namespace kotoriba
