// HTTP transfers against a small HTTP server on the loopback interface of the test process.

#include "app/net/InternetTransfers.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/qt_app_support.h"
#include "platform/progress.h"
#include "tests/temp_home.h"

namespace fs = std::filesystem;

namespace {

// Answers each request from the routes it was given. As a proxy it wants the request's full
// URL and, before anything else, the proxy's credentials.
class LoopbackServer {
public:
    // One parsed request as the tests inspect it: the target is kept exactly as sent, while header
    // names are lower-cased, so lookups must use keys such as "content-length".
    struct Request {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers;
        std::string body;
    };

    // Port 0 lets the system pick a free port, which Port() then reports. The handlers run from
    // Qt's event loop on the thread that built the server, so a request is answered only while
    // events are being processed there.
    LoopbackServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the queue is drained until
            // it gives null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { Read(socket); });
                // Deletion has to be deferred: abort() in Read() can emit disconnected while the
                // socket is still in use further up the stack.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port()); }
    int Port() const { return m_server.serverPort(); }

    // With proxyCredentials set, the key is still only the path, since Answer() strips the scheme
    // and host first.
    std::map<std::string, std::string> files;    // GET target -> body
    // Requests are recorded before the connection is dropped, so a test can still count them.
    bool closeWithoutAnswer = false;             // every request: the connection just closes
    std::string proxyCredentials;                // non-empty: act as a proxy wanting these
    std::vector<Request> requests;
    int connections = 0;

private:
    // TCP may deliver a request in pieces, so bytes collect per socket until both the head and the
    // announced body are there. Until then each call returns without consuming anything, and the
    // next one parses from the start again. At most one request is taken per call; later bytes
    // stay buffered.
    void Read(QTcpSocket* socket)
    {
        std::string& pending = m_pending[socket];
        pending += socket->readAll().toStdString();
        const std::size_t headerEnd = pending.find("\r\n\r\n");
        if (headerEnd == std::string::npos)
            return;
        Request request;
        std::istringstream head(pending.substr(0, headerEnd));
        std::string line;
        std::getline(head, line);
        std::istringstream first(line);
        first >> request.method >> request.target;
        // getline splits at '\n' only, so a line can still end in '\r'; the value trimming below
        // removes it.
        while (std::getline(head, line)) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // For a value with nothing but blanks, find_last_not_of gives npos, and npos + 1 wraps
            // to 0, which leaves an empty string.
            value.erase(value.find_last_not_of("\r ") + 1);
            request.headers[name] = value;
        }
        // A request without a Content-Length, such as a plain GET, counts as having an empty body.
        const std::size_t length = request.headers.count("content-length")
                                       ? std::stoul(request.headers["content-length"])
                                       : 0;
        // The 4 is the length of the blank-line separator "\r\n\r\n" that headerEnd points at.
        if (pending.size() < headerEnd + 4 + length)
            return;
        request.body = pending.substr(headerEnd + 4, length);
        // Only the consumed bytes go, so another request on the same connection starts at the
        // front of the buffer.
        pending.erase(0, headerEnd + 4 + length);
        requests.push_back(request);
        if (closeWithoutAnswer) {
            socket->abort();
            return;
        }
        Answer(socket, request);
    }

    // The credentials check comes first, so a refused proxy request never reaches the routes. A
    // PUT succeeds for any target and stores nothing in files; its body can be checked only
    // through requests.
    void Answer(QTcpSocket* socket, const Request& request)
    {
        std::string path = request.target;
        if (!proxyCredentials.empty()) {
            if (request.headers.count("proxy-authorization") == 0 ||
                request.headers.at("proxy-authorization") != "Basic " + proxyCredentials) {
                Send(socket, "407 Proxy Authentication Required",
                     "Proxy-Authenticate: Basic realm=\"test\"\r\n", "");
                return;
            }
            path = path.substr(path.find('/', path.find("//") + 2));
        }
        if (request.method == "PUT") {
            Send(socket, "201 Created", "", "");
        } else if (files.count(path)) {
            // A HEAD answer carries no body but still announces the file's full size, which is why
            // the length is passed separately.
            Send(socket, "200 OK", "", request.method == "HEAD" ? "" : files[path],
                 files[path].size());
        } else {
            Send(socket, "404 Not Found", "", "no such file");
        }
    }

    // The default length, npos, means the size of the body itself.
    static void Send(QTcpSocket* socket, const std::string& status, const std::string& headers,
                     const std::string& body, std::size_t length = std::string::npos)
    {
        const std::string text = "HTTP/1.1 " + status + "\r\n" + headers +
                                 "Content-Length: " +
                                 std::to_string(length == std::string::npos ? body.size() : length) +
                                 "\r\n\r\n" + body;
        socket->write(text.data(), static_cast<qint64>(text.size()));
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, std::string> m_pending;
};

// The i / 251 term keeps the data from repeating every 256 bytes, so swapped or repeated 1024-byte
// blocks would show up in a comparison. Byte 251 is (1757 + 1) & 0xFF = 222.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Binary mode keeps the bytes untranslated. A file that can't be opened gives an empty string,
// just as an empty file does.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(InternetTransfers, DownloadGivesYesAndTheSameBytesWithProgressPerBlock)
{
    TestQtApp();
    LoopbackServer server;
    TempFolder tmp;
    for (std::size_t size : {std::size_t(0), std::size_t(1024), std::size_t(70000)}) {
        SCOPED_TRACE(size);
        server.files["/pic.bin"] = Pattern(size);
        const std::string target = tmp / "pic.bin";
        CProgressCtrl progress;
        EXPECT_EQ(HttpDownloadFile((server.Base() + "/pic.bin").c_str(), target.c_str(), "", "",
                                   "", "", &progress),
                  "YES");
        EXPECT_EQ(ReadText(target), server.files["/pic.bin"]);
        EXPECT_EQ(progress.GetLower(), 0);
        // The range has one step more than the whole blocks, while the position counts a partial
        // block as one. Size 0 gives upper 1 and position 0, 1024 gives 2 and 1, and 70000 gives
        // 69 for both.
        EXPECT_EQ(progress.GetUpper(), static_cast<int>(size / 1024 + 1));
        EXPECT_EQ(progress.GetPos(), static_cast<int>((size + 1023) / 1024));
    }
}

TEST(InternetTransfers, AFailedDownloadReturnsItsErrorAndLeavesNoFile)
{
    TestQtApp();
    LoopbackServer server;
    TempFolder tmp;
    const std::string target = tmp / "missing.bin";
    const std::string result =
        HttpDownloadFile((server.Base() + "/missing.bin").c_str(), target.c_str(), "", "", "", "",
                         nullptr);
    EXPECT_NE(result, "YES");
    EXPECT_FALSE(result.empty());
    EXPECT_FALSE(fs::exists(target));
    // Equal to the end iterator means the folder is empty, so a partial file under another name
    // would fail here too.
    EXPECT_EQ(fs::directory_iterator(tmp.path()), fs::directory_iterator()) << "no leftovers";

    tmp.Write("kept.bin", "old");
    EXPECT_NE(HttpDownloadFile((server.Base() + "/missing.bin").c_str(), (tmp / "kept.bin").c_str(),
                               "", "", "", "", nullptr),
              "YES");
    EXPECT_EQ(ReadText(tmp / "kept.bin"), "old") << "an old file stays as it was";

    int refusedPort;
    {
        // Leaving the block destroys the server and frees its port, which gives a port number
        // where nothing should be listening.
        LoopbackServer gone;
        refusedPort = gone.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(refusedPort) + "/x";
    EXPECT_NE(HttpDownloadFile(url.c_str(), target.c_str(), "", "", "", "", nullptr), "YES");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_NE(HttpDownloadFile("not a url", target.c_str(), "", "", "", "", nullptr), "YES");
    EXPECT_NE(HttpDownloadFile((server.Base() + "/x").c_str(), (tmp / "no/folder/x").c_str(), "",
                               "", "", "", nullptr),
              "YES");
}

TEST(InternetTransfers, DownloadThroughAProxyWithItsCredentials)
{
    TestQtApp();
    LoopbackServer proxy;
    proxy.files["/via/proxy.bin"] = Pattern(3000);
    proxy.proxyCredentials = "dXNlcjpzZWNyZXQ="; // user:secret
    TempFolder tmp;
    const std::string target = tmp / "proxied.bin";
    // The ".invalid" domain is reserved and never resolves, so the download can succeed only
    // through the proxy.
    EXPECT_EQ(HttpDownloadFile("http://images.invalid/via/proxy.bin", target.c_str(), "127.0.0.1",
                               std::to_string(proxy.Port()).c_str(), "user", "secret", nullptr),
              "YES");
    EXPECT_EQ(ReadText(target), proxy.files["/via/proxy.bin"]);
    ASSERT_FALSE(proxy.requests.empty());
    // The last request is the one checked, because an earlier one may have been turned away with a
    // 407 and is recorded as well.
    EXPECT_EQ(proxy.requests.back().target, "http://images.invalid/via/proxy.bin");
}

TEST(InternetTransfers, UploadPutsTheBodyWithItsLength)
{
    TestQtApp();
    LoopbackServer server;
    TempFolder tmp;
    const std::string body = Pattern(5000);
    const std::string source = tmp.Write("up.bin", body);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    CProgressCtrl progress;
    // The object path is given without a leading slash here; the request must arrive with one.
    EXPECT_EQ(HttpUploadFile(host.c_str(), "incoming/up.bin", source.c_str(), "", "", "", "",
                             &progress),
              "YES");
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "PUT");
    EXPECT_EQ(server.requests[0].target, "/incoming/up.bin");
    EXPECT_EQ(server.requests[0].headers["content-length"], "5000");
    EXPECT_EQ(server.requests[0].body, body);
    EXPECT_EQ(progress.GetUpper(), 5000 / 1024 + 1);
    // An upload's position counts whole blocks only: 5000 bytes end at 4 of 5, where the
    // download's rounding up would give 5.
    EXPECT_EQ(progress.GetPos(), 5000 / 1024);

    EXPECT_EQ(HttpUploadFile(host.c_str(), "/x", (tmp / "absent.bin").c_str(), "", "", "", "",
                             nullptr),
              "Couldn't open the file " + (tmp / "absent.bin") + "!");
}

TEST(InternetTransfers, AServerThatHangsUpIsTriedABoundedNumberOfTimes)
{
    TestQtApp();
    LoopbackServer server;
    server.closeWithoutAnswer = true;
    TempFolder tmp;
    const std::string source = tmp.Write("up.bin", "abc");
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::string result =
        HttpUploadFile(host.c_str(), "/up.bin", source.c_str(), "", "", "", "", nullptr);
    // rfind with position 0 tests for a prefix, so whatever follows in the message may vary.
    EXPECT_EQ(result.rfind("HTTP: Error on HttpSendRequest", 0), 0u) << result;
    // Three sends of ours; the network layer may add one more try of its own to each.
    EXPECT_GE(server.requests.size(), 3u);
    EXPECT_LE(server.requests.size(), 6u);
}

TEST(InternetTransfers, TheProbeAnswersOneForAnyServerAndZeroForNone)
{
    TestQtApp();
    LoopbackServer server;
    SetInternetProbeAddress(server.Base() + "/");
    EXPECT_EQ(CheckInternetConnection(), 1) << "a 404 still means the server was reached";
    int refusedPort;
    {
        LoopbackServer gone;
        refusedPort = gone.Port();
    }
    SetInternetProbeAddress("http://127.0.0.1:" + std::to_string(refusedPort) + "/");
    EXPECT_EQ(CheckInternetConnection(), 0);
    // The probe address outlives this test's objects, so it must not stay on the closed port.
    SetInternetProbeAddress("");
}
