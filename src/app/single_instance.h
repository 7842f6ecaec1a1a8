#pragma once
// One window per user: a second start hands its file to the window that runs
// and exits. The running program listens on a local socket of the user's
// own (in $XDG_RUNTIME_DIR where there is one, else Qt's folder, with access
// for the user alone); a message is one line, the file's absolute path
// (empty: only bring the window to the front), answered by "ok".

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace kotoriba {

// The socket's name for this user.
QString InstanceSocketName();

// Hands path (may be empty) to the program listening on name. True when it
// took it; false when none listens or it did not answer in time.
bool HandToRunningInstance(const QString& path, const QString& name = InstanceSocketName());

class InstanceServer : public QObject {
    Q_OBJECT

  public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Starts listening on name; a socket left by a program that has died is
    // taken over. False when another program listens there (or the socket
    // cannot be made).
    bool Listen(const QString& name = InstanceSocketName());

  signals:
    // A second start handed this file (empty: none, only show the window).
    void FileHanded(const QString& path);

  private:
    void TakeConnection();

    std::unique_ptr<QLocalServer> server_;
};

}  // namespace kotoriba
