#include "app/running_app_link.h"

#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr QByteArrayView kRaise = "raise\n";
constexpr QByteArrayView kRaised = "raised\n";
// A peer that sends more than this without the request is not a second start.
constexpr qint64 kLongestRequest = 64;

}  // namespace

RunningAppLink::RunningAppLink(QObject* parent) : QObject(parent) {}

RunningAppLink::~RunningAppLink() = default;

QString RunningAppLink::socketName(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    const QString spelled = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    const QString name =
        "zozizadivo-" + QCryptographicHash::hash(spelled.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder Qt places the name in the temporary folder; the socket is still this user's only.
    return runtime.isEmpty() ? name : runtime + "/" + name;
}

bool RunningAppLink::listen(const QString& folder) {
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketName(folder);
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        qWarning().noquote() << "RunningAppLink: a second start cannot reach this window:" << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { answer(peer); });
            answer(peer);
        }
    });
    return true;
}

void RunningAppLink::answer(QLocalSocket* peer) {
    if (peer->bytesAvailable() < kRaise.size()) {
        return;
    }
    const QByteArray request = peer->read(kLongestRequest);
    if (request == kRaise) {
        emit raiseRequested();
        peer->write(kRaised.data(), kRaised.size());
    }
    peer->disconnectFromServer();
}

void RunningAppLink::askToRaise(const QString& folder, QObject* context, std::function<void(bool)> answered,
                                std::chrono::milliseconds limit) {
    auto* socket = new QLocalSocket(context);
    auto* timer = new QTimer(socket);
    // Whichever comes first settles: the answer, the socket's end or error, the limit.
    auto settled = std::make_shared<bool>(false);
    auto settle = [socket, context, settled, answered = std::move(answered)](bool raised) {
        if (*settled) {
            return;
        }
        *settled = true;
        socket->abort();
        socket->deleteLater();
        // Never from inside the call: a socket that fails at once settles before askToRaise returns.
        QMetaObject::invokeMethod(
            context, [answered, raised] { answered(raised); }, Qt::QueuedConnection);
    };
    connect(socket, &QLocalSocket::connected, socket, [socket] { socket->write(kRaise.data(), kRaise.size()); });
    // The whole answer arrives before the running app closes its end; an end without it is no answer.
    connect(socket, &QLocalSocket::readyRead, socket, [socket, settle] {
        if (socket->bytesAvailable() >= kRaised.size()) {
            settle(socket->read(kLongestRequest) == kRaised);
        }
    });
    connect(socket, &QLocalSocket::disconnected, socket, [settle] { settle(false); });
    connect(socket, &QLocalSocket::errorOccurred, socket, [settle](QLocalSocket::LocalSocketError error) {
        if (error != QLocalSocket::PeerClosedError) {
            settle(false);
        }
    });
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, [settle] { settle(false); });
    timer->start(limit);
    socket->connectToServer(socketName(folder));
}

#include "moc_running_app_link.cpp"
