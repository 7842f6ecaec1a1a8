#pragma once
// Internet: the program's HTTP reader. GetHtml fetches one URL into a buffer
// of fixed capacity; a longer answer is cut at the capacity, and the caller
// decides what a cut answer is worth (the song list is read as far as it
// came, a song image is refused).
// Requests go straight to the server (no proxy), over http or https only,
// follow at most five redirects and end when the server does not connect,
// stalls or takes too long, so that no window waits on a server for ever.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"

namespace kotoriba {

// The capacity of both downloads: the song list and one song image.
inline constexpr std::size_t kHtmlCapacity = 0x40000;

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 30000;
    // A transfer slower than lowSpeedBytes a second for lowSpeedSeconds ends.
    long lowSpeedBytes = 32;
    long lowSpeedSeconds = 10;
};

class Internet {
  public:
    explicit Internet(std::size_t capacity = kHtmlCapacity, HttpLimits limits = {});

    // True when the request was made and answered (Size() bytes received,
    // perhaps 0). False when the URL is not http or https, the server cannot
    // be reached, answers with an HTTP error, or the transfer breaks off:
    // Failure() then says why and Size() is 0. An answer longer than the
    // capacity is cut there: true, with Cut() set and the bytes that fit.
    bool GetHtml(const std::string& url);

    // Makes the transfers end soon after cancelled is set (another thread may
    // set it; it must outlive the transfers). A cancelled transfer fails.
    void CancelWhen(const std::atomic<bool>& cancelled) { cancelled_ = &cancelled; }

    std::span<const std::uint8_t> Data() const { return {buffer_.data(), size_}; }
    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return buffer_.size(); }
    // Whether the last answer was longer than the capacity (its bytes beyond it dropped).
    bool Cut() const { return full_; }
    // The answer's media type as the server named it ("text/html"), lower
    // case, without parameters; empty when it named none.
    const std::string& ContentType() const { return contentType_; }
    // The failure of the last request (message::kReadFailed with the address,
    // or message::kConnectFailed); nothing after a success.
    const std::optional<Diagnostic>& Failure() const { return failure_; }
    // Its line, empty after a success.
    std::string LastError() const { return failure_ ? Describe(*failure_) : std::string(); }

  private:
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);

    std::vector<std::uint8_t> buffer_;
    std::size_t size_ = 0;
    bool full_ = false;
    std::string contentType_;
    std::optional<Diagnostic> failure_;
    HttpLimits limits_;
    const std::atomic<bool>* cancelled_ = nullptr;
};

// Whether url starts with "http://" or "https://" (either case).
bool IsHttpUrl(std::string_view url);

// Every byte of text but the unreserved ones (letters, digits, - . _ ~) as %XX
// with upper-case hex: a file key of any bytes becomes one query value.
std::string PercentEncode(std::string_view text);

}  // namespace kotoriba
