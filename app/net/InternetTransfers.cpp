/*
 * Runs HTTP requests through Qt's asynchronous network classes but makes each one look
 * synchronous: a request is started, WaitFor spins a local event loop until it finishes, and the
 * reply is then judged. Downloads go block by block into a ReplacingFile that is committed only
 * after full success. Uploads stream a file by PUT, with HttpUploadFile preparing the address,
 * session and request and HttpSendFileBody sending and retrying. Each transfer has its own
 * session, so proxy settings do not carry over to the next. The probe address is the only state
 * kept between calls.
 */
#include "app/net/InternetTransfers.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "app/shell/ZentroApp.h"
#include "base/files/ReplacingFile.h"
#include "platform/progress.h"

namespace {

// Serves both as the read size and as the unit of the progress bar, so the ranges and positions
// below depend on it together.
constexpr int kBlockBytes = 1024;
constexpr int kMaxErrorChars = 254;
// Counts all sends, the first one included.
constexpr int kMaxSendAttempts = 3;
// A server that stops sending for this long ends the transfer instead of hanging it.
constexpr int kTransferTimeoutMs = 60 * 1000;
// Shorter than the transfer limit, since the probe only has to learn whether anything answers.
constexpr int kProbeTimeoutMs = 10 * 1000;
constexpr const char* kPublicProbeAddress = "http://example.com/";
constexpr const char* kUploadAgent = "Velmora";

// Empty means that the public address is used.
std::string g_probeAddress;

// Without an application object the text is dropped, so transfers also run where none exists.
void Log(const std::string& text)
{
    if (CZentroApp* app = AfxGetApp())
        app->WriteLog(text);
}

// Constructing a std::string from null is undefined, so null arguments become empty text here.
std::string Text(const char* text)
{
    return text ? text : "";
}

// Replaces the first "%s" as plain text and not through printf, so percent signs in the value,
// such as "%20" in a URL, are copied as they are.
std::string Printed(const char* format, const std::string& value)
{
    std::string text = format;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// How a URL may appear in the log: without its user name and password.
std::string Loggable(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
}

// An empty host sets NoProxy explicitly, so an application-wide proxy is not picked up instead. A
// port that is not a number becomes 0. The credentials are set only when both are given; a user
// without a password is left out.
void UseProxy(QNetworkAccessManager& session, const char* host, const char* port,
              const char* user, const char* password)
{
    if (Text(host).empty()) {
        session.setProxy(QNetworkProxy::NoProxy);
        return;
    }
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, QString::fromStdString(Text(host)),
                        static_cast<quint16>(QString::fromStdString(Text(port)).toUInt()));
    if (!Text(user).empty() && !Text(password).empty()) {
        proxy.setUser(QString::fromStdString(Text(user)));
        proxy.setPassword(QString::fromStdString(Text(password)));
    }
    session.setProxy(proxy);
}

// Blocks the caller but keeps timers, painting and network events running, so other code can run
// during the wait. User input is held back, which keeps the user from starting another command in
// the middle of a transfer.
void WaitFor(QNetworkReply* reply)
{
    // The finished signal of a reply that has already ended does not come again, and the loop
    // would never quit.
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Without an HTTP answer the attribute is an invalid QVariant and converts to 0. The callers rely
// on this: 0 means that no server answered.
int HttpStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::string ErrorText(const QNetworkReply* reply)
{
    return reply->errorString().left(kMaxErrorChars).toStdString();
}

} // namespace

void SetInternetProbeAddress(const std::string& url)
{
    g_probeAddress = url;
}

int CheckInternetConnection()
{
    QNetworkAccessManager session;
    QNetworkRequest request(QUrl(QString::fromStdString(
        g_probeAddress.empty() ? std::string(kPublicProbeAddress) : g_probeAddress)));
    request.setTransferTimeout(kProbeTimeoutMs);
    // HEAD asks for the headers only, which is enough for a probe. The reply is declared after the
    // session and so is destroyed before it; the session, as its parent, would otherwise delete it
    // first.
    std::unique_ptr<QNetworkReply> reply(session.head(request));
    WaitFor(reply.get());
    // Any answer of the server, an error status included, means that it was reached.
    if (HttpStatus(reply.get()) != 0)
        return 1;
    Log(ErrorText(reply.get()) + "\n");
    return 0;
}

std::string HttpDownloadFile(const char* url, const char* localPath, const char* proxyHost,
                             const char* proxyPort, const char* proxyUser,
                             const char* proxyPassword, CProgressCtrl* progress)
{
    const QUrl address(QString::fromStdString(Text(url)));
    if (!address.isValid() || address.host().isEmpty() ||
        (address.scheme() != "http" && address.scheme() != "https")) {
        const std::string error = "HTTP: Invalid URL " + Loggable(address) + "\n";
        Log(error);
        return error;
    }
    QNetworkAccessManager session;
    UseProxy(session, proxyHost, proxyPort, proxyUser, proxyPassword);
    Log(Printed("HTTP: Open: %s\n", Loggable(address)));
    QNetworkRequest request(address);
    request.setTransferTimeout(kTransferTimeoutMs);

    // Opened before the request is sent, so a path that cannot be written costs no transfer.
    ReplacingFile file(Text(localPath));
    if (!file.IsOpen()) {
        const std::string error = Printed("The file %s could not be created.\n", Text(localPath));
        Log(error);
        return error;
    }
    std::unique_ptr<QNetworkReply> reply(session.get(request));
    bool writeFailed = false;
    int blocks = 0;
    // Sets the range once the headers are known. For 5000 bytes it ends at 5000 / 1024 + 1 = 5,
    // matching four full blocks and one of 904 bytes. Without a length header the value is 0 and
    // the range 0 to 1.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        Log("HTTP: File Size  " + std::to_string(length) + "\n");
        if (progress)
            progress->SetRange(0, static_cast<int>(length / kBlockBytes + 1));
    });
    // Reads full blocks while data arrives and leaves the remainder in the reply until the last
    // call with `all` set. With 2500 bytes waiting it takes two blocks and leaves 452. After a
    // failed write it reads nothing more, and the failure is reported at the end.
    auto takeBlocks = [&](bool all) {
        char block[kBlockBytes];
        while (!writeFailed && (reply->bytesAvailable() >= kBlockBytes ||
                                (all && reply->bytesAvailable() > 0))) {
            const qint64 n = reply->read(block, kBlockBytes);
            if (n <= 0)
                break;
            writeFailed = !file.Write(block, static_cast<std::size_t>(n));
            ++blocks;
            Log("HTTP: \r" + std::to_string(blocks * kBlockBytes) + " bytes received.");
            if (progress)
                progress->SetPos(progress->GetPos() + 1);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { takeBlocks(false); });
    WaitFor(reply.get());
    // Fetches the last partial block, and whatever a reply finished before the wait still holds.
    takeBlocks(true);

    std::string error;
    // The order matters: Commit is evaluated only when the transfer had no error, the status is
    // 2xx and all blocks were written, so an incomplete body or an error page never replaces an
    // existing file.
    if (reply->error() != QNetworkReply::NoError)
        error = ErrorText(reply.get());
    else if (HttpStatus(reply.get()) / 100 != 2)
        error = "HTTP status " + std::to_string(HttpStatus(reply.get()));
    else if (writeFailed || !file.Commit())
        error = Printed("The file %s could not be written.", Text(localPath));
    if (!error.empty()) {
        Log(error + "\n");
        return error; // the temporary file goes with `file`
    }
    Log(Printed("HTTP: Download file %s successfully\n", Text(localPath)));
    return "YES";
}

// Needs a handle whose session and request are both set. `message` is written only on failure.
int HttpSendFileBody(HttpRequestHandle& request, const char* localPath, std::string& message,
                     CProgressCtrl* progress)
{
    QFile file(QString::fromStdString(Text(localPath)));
    if (!file.open(QIODevice::ReadOnly)) {
        message = Printed("Couldn't open the file %s!", Text(localPath));
        Log(message);
        return 0;
    }
    const qint64 size = file.size();
    request.request->setHeader(QNetworkRequest::ContentLengthHeader, size);
    for (int attempt = 1;; ++attempt) {
        // A failed attempt may have read part of the file already; without the rewind, the next
        // one would start its body there.
        file.seek(0);
        if (progress) {
            // Each attempt starts the bar afresh. For 5000 bytes the range ends at 5, and the last
            // report sets 5000 / 1024 = 4.
            progress->SetRange(0, static_cast<int>(size / kBlockBytes + 1));
            progress->SetPos(0);
        }
        // Qt reads the body from `file` while the request runs, so the file stays open across the
        // wait. The reply is destroyed at the end of each round, before the file is rewound for
        // the next.
        std::unique_ptr<QNetworkReply> reply(request.session->put(*request.request, &file));
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, [&](qint64 sent, qint64) {
            if (sent <= 0)
                return; // the closing report of a finished request
            Log("HTTP: \r" + std::to_string(sent) + " bytes sent.\n");
            if (progress)
                progress->SetPos(static_cast<int>(sent / kBlockBytes));
        });
        WaitFor(reply.get());
        const QNetworkReply::NetworkError error = reply->error();
        // Attempts 1 and 2 can repeat; on attempt 3 the same error falls through to the text
        // below. Once a status has arrived nothing is sent again, since the server has already
        // answered.
        if (error == QNetworkReply::RemoteHostClosedError && HttpStatus(reply.get()) == 0 &&
            attempt < kMaxSendAttempts)
            continue; // closed before any answer: send again, a bounded number of times
        // Status 0 means no answer, so Qt's error number and text are reported; otherwise the HTTP
        // status itself explains the failure.
        if (HttpStatus(reply.get()) == 0) {
            message = "HTTP: Error on HttpSendRequest " + std::to_string(error) + " (" +
                      ErrorText(reply.get()) + ")\n";
        } else if (HttpStatus(reply.get()) / 100 != 2) {
            message = "HTTP: Error on HttpEndRequest " + std::to_string(HttpStatus(reply.get())) +
                      " \n";
        } else {
            return 1;
        }
        Log(message);
        return 0;
    }
}

std::string HttpUploadFile(const char* server, const char* object, const char* localPath,
                           const char* proxyHost, const char* proxyPort, const char* proxyUser,
                           const char* proxyPassword, CProgressCtrl* progress)
{
    std::string path = Text(object);
    // A path that follows a host must begin with a slash, or the URL becomes invalid: "a/b.jpg"
    // turns into "/a/b.jpg".
    if (path.empty() || path[0] != '/')
        path = "/" + path;
    // Parsing the server as part of a URL splits "host:8080" into host and port.
    QUrl address(QString::fromStdString("http://" + Text(server)));
    if (!address.isValid() || address.host().isEmpty()) {
        Log("Failed to connect\n");
        return "Failed to connect\n";
    }
    // port() is -1 when the address names none.
    if (address.port() < 0)
        address.setPort(80);
    address.setPath(QString::fromStdString(path));
    QNetworkAccessManager session;
    UseProxy(session, proxyHost, proxyPort, proxyUser, proxyPassword);
    // The handle owns the request but only borrows the session, which is declared before it and
    // outlives it.
    HttpRequestHandle request{&session, std::make_unique<QNetworkRequest>(address)};
    request.request->setTransferTimeout(kTransferTimeoutMs);
    request.request->setHeader(QNetworkRequest::UserAgentHeader, kUploadAgent);
    // Keeps the server's answer to the upload out of any cache.
    request.request->setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    std::string message;
    if (!HttpSendFileBody(request, localPath, message, progress))
        return message;
    Log(Printed("HTTP: Upload file %s successfully\n", Text(localPath)));
    return "YES";
}
