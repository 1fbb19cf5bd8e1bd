#include "ConversionDoor.h"

#include "ConvertLog.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace belvor {

namespace {

// The first word of a hand-over, so that a stray connection is not read as files.
constexpr quint32 kHello = 0x42765743; // "BvWC"
constexpr char kTaken = 'y';
constexpr char kRefused = 'n';
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// How long a start waits for the lock and for the window's answer: long
// enough for a window busy opening a long file.
constexpr int kLockWaitMs = 15000;
constexpr int kAnswerWaitMs = 10000;
constexpr int kConnectWaitMs = 2000;

} // namespace

QString conversionDoorName(const QString& programPath) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    // Short enough for a socket's path whatever the program's folder.
    const QByteArray program =
        QCryptographicHash::hash(programPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(folder).filePath(QStringLiteral("belvor-conversion-%1-%2")
                                     .arg(::getuid())
                                     .arg(QString::fromLatin1(program)));
}

ConversionDoor::ConversionDoor(QObject* parent) : QObject(parent) {
}

ConversionDoor::~ConversionDoor() {
    close();
}

bool ConversionDoor::open(const QString& name) {
    close();
    m_server = new QLocalServer(this);
    // Only this user may hand files over, also where the socket lies in a
    // folder others can enter (no runtime folder: the temporary one).
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qCInfo(lcConvert) << "cannot take files at" << name << ":" << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ConversionDoor::onConnection);
    return true;
}

void ConversionDoor::close() {
    if (!m_server)
        return;
    // Starts whose files were not read yet hear it from the closed socket.
    for (QLocalSocket* socket : m_server->findChildren<QLocalSocket*>())
        socket->abort();
    m_server->close();
    // Later: a socket being answered may be on the stack.
    m_server->deleteLater();
    m_server = nullptr;
}

bool ConversionDoor::isOpen() const {
    return m_server && m_server->isListening();
}

void ConversionDoor::onConnection() {
    // The receiver may close the door while a connection is answered.
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        onReadable(socket);
    }
}

void ConversionDoor::onReadable(QLocalSocket* socket) {
    QDataStream in(socket);
    in.setVersion(kStreamVersion);
    in.startTransaction();
    quint32 hello = 0;
    QStringList files;
    in >> hello >> files;
    if (!in.commitTransaction())
        return; // the rest is still coming
    const bool taken = hello == kHello && m_receiver && m_receiver(files);
    socket->write(taken ? &kTaken : &kRefused, 1);
    socket->flush();
    socket->disconnectFromServer();
}

bool handFilesOver(const QString& name, const QStringList& files, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kHello << files;
    socket.write(message);
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    char answer = kRefused;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false; // closed without taking them, or no answer in time
    }
    return socket.getChar(&answer) && answer == kTaken;
}

Claim claimConversionWindow(const QString& name, const QStringList& files, ConversionDoor& door) {
    // One start at a time looks and opens, so two never both find no window.
    // A lock left by a start that died is taken over.
    QLockFile lock(name + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        qCInfo(lcConvert) << "no lock at" << lock.fileName() << "; going on without";
    if (handFilesOver(name, files, kAnswerWaitMs)) {
        qCInfo(lcConvert) << "handed over to the window at" << name << ":" << files;
        return Claim::HandedOver;
    }
    // Nobody took them: whatever is left at the name is stale.
    QLocalServer::removeServer(name);
    return door.open(name) ? Claim::Window : Claim::Alone;
}

} // namespace belvor
