/*
 * Runs two kinds of HTTP server on the loopback address for the tests. NginxServer starts a real
 * nginx on a configuration filled in from a template, and watches its port and error log until it
 * either answers or has to be ended. HostileServer accepts connections on a thread of its own and
 * answers each with one chosen kind of bad response. Both take a port from the kernel and stop
 * their process or thread before giving up what it uses.
 */
#include "support/song_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

extern char** environ;

namespace kotoriba::testing {

namespace {

// Serves as the listen backlog and also as the number of connections HostileServer takes before
// its thread ends.
constexpr int kMaxConnections = 16;
// Waits are cut into steps of this length, so a stop request is noticed soon after it is made.
constexpr int kPollMs = 20;
// Applies to each attempt, so five attempts that all time out take about 50 seconds.
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr int kStartAttempts = 5;

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("KOTORIBA_TEST_SOURCE_DIR");
    return dir ? dir : ".";
}

// Port 0 asks the kernel to choose a free port at bind, which getsockname then reveals.
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

// A file that cannot be opened gives an empty string. Start relies on this while nginx has not yet
// created its log.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not replaced again.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// False once the client has gone.
bool SendAll(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return; otherwise SIGPIPE would end the test process.
        const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The socket is closed before the number is returned, so the port is only likely to be free. The
// caller must cope with losing it.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

void WriteCatalogueFile(const std::filesystem::path& catalogue, const std::string& name,
                        const std::string& bytes) {
    const std::filesystem::path path = catalogue / name;
    // name may contain folders, as in "a/b.txt"; they are created first because ofstream does not
    // make them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

NginxServer::NginxServer(const std::filesystem::path& catalogue) {
    char pattern[] = "/tmp/kotoriba-nginx.XXXXXX";
    // mkdtemp writes the chosen name into pattern, which therefore has to be a writable array.
    prefix_ = mkdtemp(pattern);
    // A free port can be taken by another test's server before nginx binds
    // it; nginx then says so in its log while that server answers in its
    // place. Such a start is ended and tried again on another port.
    for (int attempt = 0; attempt < kStartAttempts && !started_; ++attempt) Start(catalogue);
}

void NginxServer::Start(const std::filesystem::path& catalogue) {
    port_ = FreePort();
    std::string config = ReadAll(SourceDir() / "server" / "kotoriba-songs.conf.in");
    Replace(config, "@PREFIX@", prefix_.string());
    Replace(config, "@LISTEN@", "127.0.0.1:" + std::to_string(port_));
    Replace(config, "@CATALOGUE@", std::filesystem::absolute(catalogue).string());
    const std::filesystem::path conf = prefix_ / "nginx.conf";
    std::ofstream(conf) << config;
    std::error_code ignored;
    // A bind() message left from an earlier attempt would make this one look as if its port were
    // taken.
    std::filesystem::remove(prefix_ / "error.log", ignored);

    const std::string prefix = prefix_.string(), confPath = conf.string();
    // "daemon off;" keeps nginx in the foreground, so the spawned process is the server itself and
    // can be signalled and waited for through its pid.
    std::vector<std::string> args = {"nginx", "-p", prefix, "-c", confPath, "-g", "daemon off;"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "nginx", nullptr, nullptr, argv.data(), environ) != 0) return;
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ErrorLog().find("bind()") != std::string::npos) break;  // the port is taken
        if (Accepts(port_)) {
            // The log is read again after the connection: the answer may have come from another
            // server on this port, with nginx's complaint written since the first look.
            started_ = ErrorLog().find("bind()") == std::string::npos;
            if (started_) return;
            break;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it ended: a bad configuration
            // waitpid has already collected the process. Clearing the pid keeps Stop from
            // signalling a number the system may have given to another process.
            pid_ = -1;
            return;
        }
        usleep(kPollMs * 1000);
    }
    // Reached when the port was taken or the time ran out; nginx may still be running, so it is
    // ended before the next attempt.
    Stop();
}

void NginxServer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waits until nginx is really gone, so its files can be removed afterwards. With the pid
        // then at -1, a second call does nothing.
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

NginxServer::~NginxServer() {
    Stop();
    std::error_code error;
    std::filesystem::remove_all(prefix_, error);
}

std::string NginxServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string NginxServer::ErrorLog() const { return ReadAll(prefix_ / "error.log"); }

HostileServer::HostileServer(Misbehaviour misbehaviour) : misbehaviour_(misbehaviour) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = Loopback(0);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, kMaxConnections);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the listener set up above. A client may connect even before
    // the thread runs; the backlog holds it.
    thread_ = std::thread([this] { Serve(); });
}

HostileServer::~HostileServer() {
    stop_ = true;
    // The thread still polls the listener until it sees stop_, so the join has to come before the
    // close.
    thread_.join();
    close(listener_);
}

std::string HostileServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void HostileServer::Serve() {
    std::vector<int> open;  // kept open until the end: a silent server never closes
    // Only accepted connections count; timeouts and failed accepts go round again. Connections are
    // handled one after another, so a slow answer keeps the next client waiting.
    for (int served = 0; served < kMaxConnections && !stop_;) {
        pollfd wait{listener_, POLLIN, 0};
        if (poll(&wait, 1, kPollMs) <= 0) continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        ++served;
        if (misbehaviour_ == Misbehaviour::Silent) {
            // Remembered instead of closed, so the client sees an open connection with no answer
            // until the loop ends.
            open.push_back(connection);
        } else {
            Answer(connection);
            close(connection);
            continue;
        }
        Answer(connection);
    }
    for (int connection : open) close(connection);
}

// Reads the request head (bounded), then misbehaves.
void HostileServer::Answer(int connection) {
    std::string request;
    char chunk[1024];
    // Ends at the blank line after the headers, at 64 KB or on stop. The short poll keeps a client
    // that sends nothing from blocking the destructor.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stop_) {
        pollfd wait{connection, POLLIN, 0};
        if (poll(&wait, 1, kPollMs) <= 0) continue;
        const ssize_t n = recv(connection, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        request.append(chunk, static_cast<std::size_t>(n));
    }
    switch (misbehaviour_) {
        case Misbehaviour::Silent:
            return;
        case Misbehaviour::Drip: {
            // Promises 100000 bytes but sends at most 100, one after every 50 sleeps of 20 ms. A
            // timeout that restarts with each byte would not fire.
            SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            // One byte a second, while the client listens and the server lives.
            for (int i = 0; i < 100 && !stop_; ++i) {
                if (!SendAll(connection, "1")) return;
                for (int t = 0; t < 1000 / kPollMs && !stop_; ++t) usleep(kPollMs * 1000);
            }
            return;
        }
        case Misbehaviour::Huge: {
            constexpr std::size_t kSize = 10 * 1024 * 1024;
            SendAll(connection,
                    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSize) + "\r\n\r\n");
            const std::string block(64 * 1024, 'x');
            // 160 blocks of 64 KB make exactly the announced 10 MB, so the response is well formed
            // and only its size is unusual.
            for (std::size_t sent = 0; sent < kSize && !stop_; sent += block.size())
                if (!SendAll(connection, block)) return;
            return;
        }
        case Misbehaviour::Endless: {
            // No length: the body goes on until the client hangs up.
            SendAll(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            const std::string block(64 * 1024, '\0');
            while (!stop_ && SendAll(connection, block)) {
            }
            return;
        }
        case Misbehaviour::RedirectLoop:
            // The requested path is never looked at, so /again gets the same redirect, each time
            // on a new connection.
            SendAll(connection,
                    "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n"
                    "Connection: close\r\n\r\n");
            return;
        case Misbehaviour::NotAList: {
            const std::string body = "<html><body><h1>Welcome</h1>";  // no line break at the end
            // A complete response with status 200 and a true length: only the content tells the
            // client that this is no song list.
            SendAll(connection,
                    "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: "
                    "text/html\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body);
            return;
        }
        case Misbehaviour::TruncatedChunked:
            // Chunk sizes are hexadecimal: the last one announces 20, that is 32 bytes, but 15
            // follow, and the closing zero chunk never comes.
            SendAll(connection,
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "10\r\n1,a,b,c,d\r\n2,e,\r\n20\r\nonly part of it");
            shutdown(connection, SHUT_WR);
            return;
    }
}

}  // namespace kotoriba::testing
