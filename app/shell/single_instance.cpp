/*
 * Passes a command line from a second start of the program to the first over a local socket.
 * HandOverToRunningInstance is the sending side: it connects, writes one message and blocks until
 * the one-byte answer comes. InstanceServer is the receiving side: Listen claims the name,
 * AcceptConnection attaches a reader to each new socket, and the reader calls the handler once a
 * whole message is there.
 */
#include "app/shell/single_instance.h"

#include <QLocalSocket>
#include <QtEndian>

#include <unistd.h>

namespace {

// A message: one byte of kind, a 32-bit little-endian length, the command line bytes. The
// receiver answers with one byte once it has handled it.
constexpr char kActivate = 'A';
constexpr char kCommandLine = 'C';
constexpr char kDone = 'K';
constexpr qsizetype kHeaderSize = 5;
// A command line longer than this is not a command line.
constexpr quint32 kMaxCommandLine = 1 << 20;

}  // namespace

QString InstanceServerName()
{
    const QByteArray privateName = qgetenv("VELMORA_INSTANCE_NAME");
    if (!privateName.isEmpty())
        return QString::fromLocal8Bit(privateName);
    return QStringLiteral("velmora-%1").arg(getuid());
}

bool HandOverToRunningInstance(const QString& serverName, const std::string& commandLine,
                               int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    // The timeout applies to each wait by itself, not to the hand-over as a whole.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message(kHeaderSize, '\0');
    // For "abc" the message is 'C', the length bytes 3, 0, 0, 0 and the text, eight bytes in all.
    // An empty command line gives 'A' and four zero bytes.
    message[0] = commandLine.empty() ? kActivate : kCommandLine;
    qToLittleEndian<quint32>(static_cast<quint32>(commandLine.size()), message.data() + 1);
    message.append(commandLine.data(), static_cast<qsizetype>(commandLine.size()));
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Wait for the first instance to take it, so the caller may end at once.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.read(1) == QByteArray(1, kDone);
}

InstanceServer::InstanceServer(QString serverName,
                               std::function<void(const std::string&)> onHandOver)
    : m_name(std::move(serverName)), m_onHandOver(std::move(onHandOver))
{
    // The option has to be set before listen, which creates the socket with these access rights.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceServer::AcceptConnection);
}

bool InstanceServer::Listen()
{
    if (m_server.listen(m_name))
        return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // The name in use may belong to a live instance or be a leftover. The probe has to come before
    // removeServer, which would cut a live instance off from its name.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500))
        return false;  // a live instance serves the name
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void InstanceServer::AcceptConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // Deletion is put off to the event loop because abort below can end the connection while
        // the socket's own handler is still running.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A message may arrive in pieces. Until it is complete the header is only peeked at,
            // so the next readyRead starts again from the same first byte.
            if (socket->bytesAvailable() < kHeaderSize)
                return;
            const QByteArray header = socket->peek(kHeaderSize);
            const char kind = header[0];
            const quint32 length = qFromLittleEndian<quint32>(header.constData() + 1);
            // Checked before the body is waited for, so a bad header ends the connection at once.
            if ((kind != kActivate && kind != kCommandLine) || length > kMaxCommandLine) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < kHeaderSize + static_cast<qsizetype>(length))
                return;
            socket->read(kHeaderSize);
            const QByteArray text = socket->read(length);
            m_onHandOver(kind == kCommandLine ? text.toStdString() : std::string());
            // Answered after the handler has returned, as the sender may end as soon as it reads
            // this byte.
            socket->write(QByteArray(1, kDone));
            socket->flush();
        });
    }
}
