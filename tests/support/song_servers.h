#pragma once
// Song servers for tests, on 127.0.0.1 only: nginx serving a catalogue folder
// with the program's own configuration, and small hostile servers that
// misbehave in one way each. Both stop with the object.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace kotoriba::testing {

// nginx in the foreground on a free port, configured from
// server/kotoriba-songs.conf.in, serving catalogue; its logs, pid and temp
// files in a folder of its own.
class NginxServer {
  public:
    explicit NginxServer(const std::filesystem::path& catalogue);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // False when nginx did not start (its error log says why).
    bool Started() const { return started_; }
    std::string Url() const;
    std::string ErrorLog() const;

  private:
    void Start(const std::filesystem::path& catalogue);
    void Stop();

    std::filesystem::path prefix_;
    int port_ = 0;
    int pid_ = -1;
    bool started_ = false;
};

enum class Misbehaviour {
    Silent,            // accepts and never answers
    Drip,              // headers, then one byte of body a second
    Huge,              // a 10 MB answer
    Endless,           // a body without a length that never ends
    RedirectLoop,      // every request redirected to itself
    NotAList,          // an HTML page
    TruncatedChunked,  // a chunked body that breaks off before its end
};

// Serves at most a few connections, each in the way chosen, until destroyed.
class HostileServer {
  public:
    explicit HostileServer(Misbehaviour misbehaviour);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    std::string Url() const;

  private:
    void Serve();
    void Answer(int connection);

    Misbehaviour misbehaviour_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int FreePort();

// Writes a catalogue as the builder does: list.csv (bytes as given), and each
// image under files/<percent-encoded key>.
void WriteCatalogueFile(const std::filesystem::path& catalogue, const std::string& name,
                        const std::string& bytes);

}  // namespace kotoriba::testing
