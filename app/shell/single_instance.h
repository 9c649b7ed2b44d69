#pragma once
// One program per user: the first instance listens on a per-user local socket; a later
// start with "One Instance" set hands its command line over and ends. The hand-over waits
// until the first instance has taken the command line, like a sent message.

#include <functional>
#include <string>

#include <QLocalServer>
#include <QString>

// The socket name: VELMORA_INSTANCE_NAME when set (tests use a private one), else a name
// made from the user id.
QString InstanceServerName();

// Hands `commandLine` to the running instance; an empty one only brings it to the front.
// FALSE when no instance answers within `timeoutMs`.
bool HandOverToRunningInstance(const QString& serverName, const std::string& commandLine,
                               int timeoutMs = 3000);

class InstanceServer : public QObject {
public:
    // `onHandOver` gets the command line (empty: only activate).
    InstanceServer(QString serverName, std::function<void(const std::string&)> onHandOver);

    // Starts listening; takes over a socket left behind by a crashed instance, but never
    // one that a live instance still serves. FALSE when it cannot listen.
    bool Listen();
    bool IsListening() const { return m_server.isListening(); }

private:
    void AcceptConnection();

    QString m_name;
    std::function<void(const std::string&)> m_onHandOver;
    QLocalServer m_server;
};
