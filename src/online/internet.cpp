/*
 * Carries one web request from address to bytes in memory. GetHtml clears what the last request
 * left, refuses other schemes, sets up a libcurl handle and hands it to Perform, which drives the
 * transfer while libcurl passes the body to OnData piece by piece. OnData and GetHtml share
 * buffer_, size_ and full_, so one object serves one transfer at a time. What the accessors return
 * describes the latest GetHtml call and changes with the next.
 */
#include "online/internet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace kotoriba {

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kAgent = "GetHtml";
constexpr const char* kProtocols = "http,https";

void InitialiseCurlOnce() {
    // Transfers may start on several threads, and the global set-up of libcurl must not run twice
    // at once. The flag lets one thread do it while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// How often a transfer looks whether it has been cancelled.
constexpr int kCancelCheckMs = 50;

// Runs the transfer of handle to its end, or until cancelled is set (then
// CURLE_ABORTED_BY_CALLBACK).
CURLcode Perform(CURL* handle, const std::atomic<bool>* cancelled) {
    // The blocking call gives no chance to look at a flag, so it serves only callers without one.
    // With a flag, the multi interface runs the same handle in short steps.
    if (!cancelled) return curl_easy_perform(handle);
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, handle);
    // This value stands when the loop ends because the flag was set; the other ways out overwrite
    // it.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (!cancelled->load()) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            // No running transfer means it has ended, well or badly, and its real result waits in
            // the message queue. The failure set here remains if the queue holds no finished
            // message.
            result = CURLE_FAILED_INIT;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) result = message->data.result;
            }
            break;
        }
        // Sleeps until the socket has something to do, at most 50 ms, so a cancel is noticed soon
        // even when the server sends nothing.
        curl_multi_poll(multi, nullptr, 0, kCancelCheckMs, nullptr);
    }
    // The easy handle must leave the multi handle before either is cleaned up; the caller still
    // owns it and reads the content type from it afterwards.
    curl_multi_remove_handle(multi, handle);
    curl_multi_cleanup(multi);
    return result;
}

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// "Text/HTML; charset=utf-8" -> "text/html".
std::string MediaTypeOf(std::string_view header) {
    // Without a semicolon find gives npos and the whole header is taken.
    std::string type(header.substr(0, header.find(';')));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

}  // namespace

bool IsHttpUrl(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        // A plain char may be negative for bytes from 0x80 up, which would break both isalnum and
        // the table index. Byte 0x81 becomes "%81": high half 8, low half 1.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

Internet::Internet(std::size_t capacity, HttpLimits limits)
    : buffer_(capacity, 0), limits_(limits) {}

std::size_t Internet::OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto& internet = *static_cast<Internet*>(self);
    const std::size_t bytes = size * count;
    // size_ never exceeds the buffer's size, so this cannot wrap. With 262144 bytes of capacity
    // and 262000 held, a piece of 1000 finds room for 144: those are kept and full_ is set. An
    // answer that fits exactly leaves full_ false.
    const std::size_t room = internet.buffer_.size() - internet.size_;
    const std::size_t taken = std::min(bytes, room);
    std::memcpy(internet.buffer_.data() + internet.size_, data, taken);
    internet.size_ += taken;
    if (taken < bytes) {
        // Returning less than was given ends the transfer.
        internet.full_ = true;
        return taken;
    }
    return bytes;
}

bool Internet::GetHtml(const std::string& url) {
    // Cleared before the first return, so a refused address never leaves an earlier answer or
    // failure on show.
    size_ = 0;
    full_ = false;
    contentType_.clear();
    failure_.reset();
    std::fill(buffer_.begin(), buffer_.end(), 0);
    const Diagnostic readFailed{message::kReadFailed, Severity::Error, {url}};
    if (!IsHttpUrl(url)) {
        failure_ = readFailed;
        return false;
    }
    InitialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        failure_ = Diagnostic{message::kConnectFailed, Severity::Error, {}};
        return false;
    }
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // direct: no proxy from the environment
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
    // Redirects have their own list of schemes, so that a server cannot send the reader on to
    // another kind of address.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM
    // Turns a status of 400 or more into a failed transfer; otherwise the error page would count
    // as the answer.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // libcurl calls a plain function, hence the static member; the object reaches it as the
    // WRITEDATA pointer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Internet::OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);

    const CURLcode result = Perform(curl, cancelled_);
    // A cut answer ends with a write error from libcurl, because OnData took less than it was
    // given. full_ therefore counts as success whatever the result says.
    if (full_ || result == CURLE_OK) {
        const char* type = nullptr;
        // The text belongs to the handle and is gone once that is cleaned up, so it is copied
        // here. It is null when the server sent no such header.
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            contentType_ = MediaTypeOf(type);
        return true;
    }
    // Bytes that came before the break are dropped, so half an answer is never taken for a whole
    // one.
    size_ = 0;
    std::fill(buffer_.begin(), buffer_.end(), 0);
    // A connection that times out gives a timeout code, not one of these, so it is reported as a
    // failed read, as are HTTP errors and a cancel.
    const bool noConnection = result == CURLE_COULDNT_CONNECT ||
                              result == CURLE_COULDNT_RESOLVE_HOST ||
                              result == CURLE_COULDNT_RESOLVE_PROXY;
    failure_ = noConnection ? Diagnostic{message::kConnectFailed, Severity::Error, {}} : readFailed;
    return false;
}

}  // namespace kotoriba
