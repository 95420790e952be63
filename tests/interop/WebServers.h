#pragma once

#include "InteropServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <ostream>

// The web servers of the interop tests and the pages they serve.
namespace interop {

// A file of the document root: its path in the address ("/mb1.bin") and its bytes.
struct WebPage
{
    QString path;
    QByteArray bytes;
};

// The pages every server serves from its document root, made once a run: a small
// page, one of about 1 MB and one of about 10 MB of random bytes (lengths that are no
// multiple of any buffer), and a Windows-1252 page holding every byte value.
const QList<WebPage>& standardPages();
// The bytes of the standard page at path; empty when there is none.
QByteArray standardPage(const QString& path);

// Writes bytes to root + path, making the folders; false when it cannot.
bool writePage(const QString& root, const QString& path, const QByteArray& bytes);

// The body of a reply as the socket transport keeps it (status line, headers, blank
// line, body, then the CR LF it appends); "" when the file is not in that form.
QByteArray bodyOfSocketFile(const QByteArray& file);
// The status line and headers of such a file, without the blank line.
QByteArray headOfSocketFile(const QByteArray& file);

// A raw HTTP/1.1 GET of path over a plain socket (Host, Connection: close), as curl
// would send it: the whole reply as it came, or "" after timeoutMs.
QByteArray rawGet(quint16 port, const QByteArray& path, int timeoutMs = 10000);
// The body of a chunked reply's body part with the framing taken off, and its
// trailer lines (CR LF between them); false (and chunks -1) when it is not in chunk
// form.
bool dechunk(const QByteArray& chunkedBody, QByteArray* body, int* chunks, QByteArray* trailers = nullptr);

// The web servers from the unpacked packages.
enum class WebServerKind { Nginx, Lighttpd, Apache };

// One of them with the tests' own configuration (tests/interop/conf/<name>/), in a
// folder of its own that holds its configuration, document root (www/, the standard
// pages), logs and pid file. Each listens on 127.0.0.1, in the foreground, and serves
// on port() the files as they are (with their length), "/moved" (301 to
// "/small.html"), "/found" (302 to "/cp1252.html"), "/chain1" (302, 301 and 307 to
// "/mb1.bin") and "/loop" (302 to itself). nginx serves two more ports:
// - chunkedPort(): the same through a streaming proxy that drops the length, so an
//   HTTP/1.1 client gets them chunked and an HTTP/1.0 one until the close;
// - proxyPort(): a forward proxy for http that goes to 127.0.0.1 and nowhere else;
// and on port() also "/elsewhere" (302 to "/mb1.bin" of chunkedPort()) and the
// options pages "/QuoteTable.dat?TICKER=X" from "/options/X.txt".
class WebServer
{
public:
    explicit WebServer(WebServerKind kind) : m_kind(kind) {}
    ~WebServer() { stop(); }
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    static const char* name(WebServerKind kind);    // "nginx"
    static const char* binary(WebServerKind kind);  // relative to interop::root()
    WebServerKind kind() const { return m_kind; }

    // Writes the standard pages and the configuration, starts the server and waits for
    // its ports; false with error() when it does not come up.
    bool start();
    void stop() { m_process.stop(); }

    quint16 port() const { return m_port; }
    quint16 chunkedPort() const { return m_chunkedPort; }  // 0 but for nginx
    quint16 proxyPort() const { return m_proxyPort; }      // 0 but for nginx
    QString root() const;                                  // the document root
    // The request lines the origin ("origin"), nginx's streaming proxy ("chunked") or
    // its forward proxy ("proxy") logged, once there are at least atLeast of them (a
    // server logs a request after its reply has gone out) or 10 s have passed; nullopt
    // for a server that writes its log late (lighttpd keeps it for up to a second).
    std::optional<QStringList> requests(const QString& server = QStringLiteral("origin"), qsizetype atLeast = 0) const;
    QString error() const { return m_error; }

private:
    // Starts the server on new free ports with the configuration template conf,
    // written as confName (the pages and folders are in place).
    bool launch(const QString& confName, const QString& conf);

    WebServerKind m_kind;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    quint16 m_port = 0;
    quint16 m_chunkedPort = 0;
    quint16 m_proxyPort = 0;
    QString m_error;
};

// tinyproxy from the unpacked package as a forward proxy on 127.0.0.1, with the tests'
// own configuration (tests/interop/conf/tinyproxy/) in a folder of its own: it serves
// the client allow (127.0.0.1 by default; another address leaves every request of the
// tests refused, "403 Access denied"), refuses the host "localhost" ("403 Filtered")
// and tunnels to port 443 only ("403 Access violation" for any other). Given address
// filters (basic regular expressions) instead, it refuses ("403 Filtered") every
// address one of them matches, whatever its host, and serves the others.
class ForwardProxy
{
public:
    explicit ForwardProxy(const QString& allow = QStringLiteral("127.0.0.1"), const QStringList& addressFilters = {})
        : m_allow(allow), m_addressFilters(addressFilters)
    {}
    ~ForwardProxy() { stop(); }
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;

    static const char* binary() { return "usr/bin/tinyproxy"; }
    // Writes the configuration and the filter, starts the proxy and waits for its port;
    // false with error() when it does not come up.
    bool start();
    void stop() { m_process.stop(); }
    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", as the network settings take it.
    QString address() const;
    QString error() const { return m_error; }

private:
    QString m_allow;
    QStringList m_addressFilters;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// The kind by its name in a test's parameter.
inline void PrintTo(WebServerKind kind, std::ostream* os)
{
    *os << WebServer::name(kind);
}

}  // namespace interop
