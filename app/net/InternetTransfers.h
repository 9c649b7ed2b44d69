#pragma once
// HTTP transfers over Qt Network: a download of a URL to a file, an upload of a file by PUT,
// and a test whether the internet can be reached. Each call blocks its thread (running a
// local event loop) until the transfer ends, hands its steps to the application's log, and
// returns texts instead of showing messages. Passwords never reach the log.

#include <memory>
#include <string>

class CProgressCtrl;
class QNetworkAccessManager;
class QNetworkRequest;

// 1 when the probe address answers over HTTP (any status), 0 when it cannot be reached.
int CheckInternetConnection();
// Where CheckInternetConnection asks (tests point it at a local server); empty restores the
// public address.
void SetInternetProbeAddress(const std::string& url);

// GET of `url` into `localPath`: "YES" on success; otherwise the error text, and no file is
// left at the path (an old one stays as it was). A non-empty proxy host makes the transfer
// go through host:port, with the proxy user and password when given. With `progress`, its
// range becomes 0 .. length / 1024 + 1 and each block of 1024 bytes advances it by one.
std::string HttpDownloadFile(const char* url, const char* localPath, const char* proxyHost,
                             const char* proxyPort, const char* proxyUser,
                             const char* proxyPassword, CProgressCtrl* progress);

// PUT of `localPath` as `object` on `server` (port 80 unless the server names one as
// "host:port"): "YES" when the server took it (a 2xx status), else an error text.
std::string HttpUploadFile(const char* server, const char* object, const char* localPath,
                           const char* proxyHost, const char* proxyPort, const char* proxyUser,
                           const char* proxyPassword, CProgressCtrl* progress);

// An opened upload: the session it goes through and the request to send.
struct HttpRequestHandle {
    QNetworkAccessManager* session = nullptr;
    std::unique_ptr<QNetworkRequest> request;
};

// Sends the file as the body of the request, with its length. 1 on success; 0 with an error
// text in `message`. A connection that the server closes before answering is tried again,
// at most three times in all.
int HttpSendFileBody(HttpRequestHandle& request, const char* localPath, std::string& message,
                     CProgressCtrl* progress);
