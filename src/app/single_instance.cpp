#include "app/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace kotoriba {
namespace {

// How long a second start waits for the first: it is on this machine.
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
// A line longer than any path the system takes is no message of ours.
constexpr qint64 kMaxMessageBytes = 64 * 1024;

const QByteArray kAnswer = "ok\n";

}  // namespace

QString InstanceSocketName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is the user's alone; elsewhere the user's id keeps
    // two users' programs apart.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("kotoriba.socket"));
    return QStringLiteral("kotoriba-%1").arg(static_cast<qulonglong>(getuid()));
}

bool HandToRunningInstance(const QString& path, const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs)) return false;
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    socket.write(absolute.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kAnswerMs)) return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size() && socket.waitForReadyRead(kAnswerMs))
        answer += socket.readAll();
    return answer == kAnswer;
}

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent), server_(std::make_unique<QLocalServer>()) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceServer::TakeConnection);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const QString& name) {
    // Asked first: with access for the user alone, Qt makes the socket aside
    // and moves it over whatever is at name, a running program's too.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(kConnectMs)) return false;
    // Nobody answers: what is there is the socket of a program that has died.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void InstanceServer::TakeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessageBytes) socket->abort();
                return;
            }
            const QString path = QString::fromUtf8(socket->readLine()).chopped(1);
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
            emit FileHanded(path);
        });
    }
}

}  // namespace kotoriba
