/*
 * Starts real web servers (nginx, lighttpd, Apache) and a tinyproxy forward proxy from a temporary
 * folder, with configurations filled in from the conf templates, and gives tests the fixed pages
 * those servers serve plus helpers to fetch a raw reply and take it apart. WebServer::start writes
 * standardPages() under root(), then launch() picks ports, fills the template, starts the binary
 * through ServerProcess with nss_wrapper's private users, and waits until every port listens.
 * Failed launches are retried on new ports. ForwardProxy::start follows the same steps with a
 * filter file, and requests() polls a server's own request log.
 */
#include "WebServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace interop {

namespace {

// The same seed always yields the same bytes, so a test can rebuild a page and compare it. Each
// 32-bit word is spread low byte first over four bytes, and only as many bytes of the last word
// are kept as remain: for n = 1048583, the word at i = 1048580 gives 3.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; i += 4) {
        const quint32 word = generator.generate();
        for (qsizetype k = 0; k < 4 && i + k < n; ++k)
            bytes[i + k] = char(word >> (8 * k));
    }
    return bytes;
}

// The body after the header holds 256 + 128 raw bytes, so the page as served is not valid UTF-8
// and must pass through unchanged.
QByteArray windows1252Page()
{
    // Every byte value, the ones Windows-1252 gives letters and signs (0x80-0xFF)
    // twice over, in a page that names its character set.
    QByteArray page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                      "</head><body><p>Caf\xe9 \x80 12,50 \x96 \x93quoted\x94 \xa9 \xbd</p><pre>";
    for (int b = 0; b < 256; ++b)
        page += char(b);
    for (int b = 0x80; b < 0x100; ++b)
        page += char(b);
    page += "</pre></body></html>\r\n";
    return page;
}

}  // namespace

// Built once, on first use; later calls return the same pages. The sizes 1 MiB + 7 and 10 MiB + 13
// are not multiples of 4, so randomBytes cuts their last word.
const QList<WebPage>& standardPages()
{
    static const QList<WebPage> pages{
        {QStringLiteral("/small.html"),
         QByteArrayLiteral("<html><head><title>Small</title></head><body>A small page.</body></html>\n")},
        {QStringLiteral("/mb1.bin"), randomBytes(1024 * 1024 + 7, 1)},
        {QStringLiteral("/mb10.bin"), randomBytes(10 * 1024 * 1024 + 13, 10)},
        {QStringLiteral("/cp1252.html"), windows1252Page()},
    };
    return pages;
}

// Searches standardPages() by exact path; an unknown path gives an empty array.
QByteArray standardPage(const QString& path)
{
    for (const WebPage& page : standardPages())
        if (page.path == path)
            return page.bytes;
    return QByteArray();
}

// The file is root and path joined as strings, so path must begin with '/'. True only when the
// parent folders exist and every byte was written; an existing file is truncated.
bool writePage(const QString& root, const QString& path, const QByteArray& bytes)
{
    const QString file = root + path;
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Everything before the first blank line, without it; empty when the reply has no blank line.
QByteArray headOfSocketFile(const QByteArray& file)
{
    const qsizetype end = file.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : file.left(end);
}

// Everything after the first blank line, less a closing CRLF, which must be present. For
// "H\r\n\r\nabc\r\n" (10 bytes), end is 1 and the body is mid(5, 10 - 1 - 4 - 2 = 3), "abc".
QByteArray bodyOfSocketFile(const QByteArray& file)
{
    const qsizetype end = file.indexOf("\r\n\r\n");
    if (end < 0 || !file.endsWith("\r\n"))
        return QByteArray();
    return file.mid(end + 4, file.size() - end - 4 - 2);
}

// Reads until the server closes the connection, which Connection: close asks for. The whole reply
// is returned only then; a failed connect or a deadline reached first gives an empty array, even
// when some bytes had already come.
QByteArray rawGet(quint16 port, const QByteArray& path, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return QByteArray();
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (!deadline.hasExpired()) {
        // When waitForReadyRead ends with the socket still connected, the loop goes round to the
        // deadline check. The wait is at least 1 ms, so it never gets a zero or negative time.
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                return reply + socket.readAll();
            continue;
        }
        reply += socket.readAll();
    }
    return QByteArray();
}

// Walks size line, data, CRLF, chunk by chunk. It is true only when a zero-size chunk, any
// trailers and the final blank line end the input exactly. For "3\r\nabc\r\n0\r\n\r\n" (13 bytes):
// the first size line ends at 1 and gives "abc", at becomes 8, the next line ends at 9, and 9 + 4
// == 13 makes it true with one chunk.
bool dechunk(const QByteArray& chunkedBody, QByteArray* body, int* chunks, QByteArray* trailers)
{
    body->clear();
    if (trailers)
        trailers->clear();
    *chunks = 0;
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = chunkedBody.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        bool ok = false;
        // Chunk extensions after ';' are dropped and the rest is read as hexadecimal.
        const qint64 size = chunkedBody.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
        // Both the data and the CRLF after it must fit in the input before anything is appended.
        if (!ok || size < 0 || lineEnd + 2 + size + 2 > chunkedBody.size())
            break;
        if (size == 0) {
            // Trailer lines, then a blank line that ends the reply.
            const qsizetype end = chunkedBody.indexOf("\r\n\r\n", lineEnd);
            // No trailers: the CRLF of the size line is followed directly by the blank line. This
            // returns false without setting chunks to -1 when bytes follow.
            if (chunkedBody.mid(lineEnd, 4) == "\r\n\r\n")
                return lineEnd + 4 == chunkedBody.size();
            // Trailers run from after the size line up to, and without, the final blank line.
            if (end >= 0 && end + 4 == chunkedBody.size()) {
                if (trailers)
                    *trailers = chunkedBody.mid(lineEnd + 2, end - lineEnd - 2);
                return true;
            }
            break;
        }
        ++*chunks;
        body->append(chunkedBody.mid(lineEnd + 2, size));
        if (chunkedBody.mid(lineEnd + 2 + size, 2) != "\r\n")
            break;
        at = lineEnd + 2 + size + 2;
    }
    *chunks = -1;
    // Each break out of the loop reaches here with chunks set to -1; body keeps the chunks read
    // before the fault.
    return false;
}

namespace {

// Per kind, in the enum's order: the name (also the folder of its configuration
// template), the binary and the template.
struct KindFacts
{
    const char* name;
    const char* binary;
    const char* conf;
};
constexpr KindFacts kKinds[] = {
    {"nginx", "usr/sbin/nginx", "nginx.conf"},
    {"lighttpd", "usr/sbin/lighttpd", "lighttpd.conf"},
    {"apache", "usr/sbin/apache2", "apache2.conf"},
};

}  // namespace

// Both name() and binary() index kKinds by the enum's value.
const char* WebServer::name(WebServerKind kind)
{
    return kKinds[int(kind)].name;
}

const char* WebServer::binary(WebServerKind kind)
{
    return kKinds[int(kind)].binary;
}

// The document root: standardPages() are written here, and Apache's launch widens its permissions.
QString WebServer::root() const
{
    return m_dir.filePath(QStringLiteral("www"));
}

// The template is read from "<name>/<conf>" under tests/interop/conf. The pages and the temp
// folder are made once, before the attempts; only launch() is repeated, and m_error keeps the last
// attempt's reason.
bool WebServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString confName = QString::fromLatin1(kKinds[int(m_kind)].conf);
    const QString conf = confText(QString::fromLatin1(name(m_kind)) + u'/' + confName);
    if (conf.isEmpty()) {
        m_error = QStringLiteral("the configuration template cannot be read");
        return false;
    }
    for (const WebPage& page : standardPages()) {
        if (!writePage(root(), page.path, page.bytes)) {
            m_error = QStringLiteral("cannot write ") + page.path;
            return false;
        }
    }
    QDir().mkpath(m_dir.filePath(QStringLiteral("temp")));

    // A port found free can be taken by another test before the server binds it: the
    // start is tried again on other ports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The previous process is stopped before the next attempt, which picks new ports.
        if (launch(confName, conf))
            return true;
        m_process.stop();
    }
    return false;
}

// Only nginx listens on three ports; the other kinds use m_port alone.
bool WebServer::launch(const QString& confName, const QString& conf)
{
    QList<quint16*> ports{&m_port};
    if (m_kind == WebServerKind::Nginx)
        ports << &m_chunkedPort << &m_proxyPort;
    for (quint16* port : ports) {
        *port = freePort();
        // freePort() closes its probe, so two calls can return the same port; a port equal to
        // another entry in the list counts as no free port.
        if (*port == 0 || std::count_if(ports.begin(), ports.end(), [port](quint16* p) { return *p == *port; }) > 1) {
            m_error = QStringLiteral("no free port");
            return false;
        }
    }
    QHash<QString, QString> values{{QStringLiteral("DIR"), m_dir.path()},
                                   {QStringLiteral("PORT"), QString::number(m_port)},
                                   {QStringLiteral("CHUNKED_PORT"), QString::number(m_chunkedPort)},
                                   {QStringLiteral("PROXY_PORT"), QString::number(m_proxyPort)}};
    // Each branch ends with the option that takes the configuration file, which is appended after
    // the switch.
    QStringList args;
    switch (m_kind) {
    case WebServerKind::Nginx:
        // One process without a master: it never changes user.
        args << QStringLiteral("-p") << m_dir.path() + u'/' << QStringLiteral("-c");
        break;
    case WebServerKind::Lighttpd:
        // In the foreground; it stays the user that started it.
        args << QStringLiteral("-D") << QStringLiteral("-m") << inRoot(QStringLiteral("usr/lib/lighttpd"))
             << QStringLiteral("-f");
        break;
    case WebServerKind::Apache:
        // One process in the foreground. Apache will not serve as root: started as
        // root it serves as nobody, so the folder must be open to read.
        values.insert(QStringLiteral("MODULES"), inRoot(QStringLiteral("usr/lib/apache2/modules")));
        values.insert(QStringLiteral("USER"),
                      geteuid() == 0 ? QStringLiteral("User nobody\nGroup nogroup") : QString());
        for (const QString& path : {m_dir.path(), root()})
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther);
        args << QStringLiteral("-X") << QStringLiteral("-d") << m_dir.path() << QStringLiteral("-f");
        break;
    }
    args << writeConfig(m_dir.path(), confName, conf, values);
    // The users the server looks up (nginx's and Apache's "nobody" and "nogroup") come
    // from the test's private list, not the machine's.
    const PrivateUsers users = privateUsers(m_dir.path(), {});
    // privateUsers with no names lists only root and the unprivileged user, so the server looks
    // its users up in that list through the preloaded nss_wrapper.
    if (!m_process.start(QString::fromLatin1(binary(m_kind)), args, users.environment())) {
        m_error = m_process.error();
        return false;
    }
    // Ports are awaited in list order; the server's output goes into m_error for the failure
    // message.
    for (quint16* port : ports) {
        if (!m_process.waitForPort(*port)) {
            m_error = m_process.error() + QStringLiteral(": ") + QString::fromLocal8Bit(m_process.output());
            return false;
        }
    }
    return true;
}

QString ForwardProxy::address() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

// The filter file is written once; each attempt writes the configuration again with a new port.
bool ForwardProxy::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString conf = confText(QStringLiteral("tinyproxy/tinyproxy.conf"));
    if (conf.isEmpty()) {
        m_error = QStringLiteral("the configuration template cannot be read");
        return false;
    }
    // The filter is read as basic regular expressions, matched against the host asked
    // for, or against the whole address when address filters are given.
    const QByteArray filter =
        m_addressFilters.isEmpty() ? QByteArray("^localhost$\n") : m_addressFilters.join(u'\n').toLatin1() + '\n';
    // writePage joins the folder and "/filter" into the file's path.
    if (!writePage(m_dir.path(), QStringLiteral("/filter"), filter)) {
        m_error = QStringLiteral("cannot write the filter");
        return false;
    }
    // A port found free can be taken by another test before the proxy binds it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        const QString file = writeConfig(m_dir.path(), QStringLiteral("tinyproxy.conf"), conf,
                                         {{QStringLiteral("DIR"), m_dir.path()},
                                          {QStringLiteral("PORT"), QString::number(m_port)},
                                          {QStringLiteral("ALLOW"), m_allow},
                                          {QStringLiteral("FILTERURLS"),
                                           m_addressFilters.isEmpty() ? QStringLiteral("Off") : QStringLiteral("On")}});
        // Users from the test's private list, as for the web servers.
        const PrivateUsers users = privateUsers(m_dir.path(), {});
        // A zero port skips the start, so m_error is then the process's earlier error.
        if (m_port != 0 &&
            m_process.start(QString::fromLatin1(binary()), {QStringLiteral("-d"), QStringLiteral("-c"), file},
                            users.environment()) &&
            m_process.waitForPort(m_port))
            return true;
        m_error = m_process.error() + QStringLiteral(": ") + QString::fromLocal8Bit(m_process.output());
        m_process.stop();
    }
    return false;
}

// Polls the log named "<server>.log" every 10 ms until it holds at least atLeast lines or 10 s
// pass. At the deadline it returns whatever it read, which may be fewer lines or none.
std::optional<QStringList> WebServer::requests(const QString& server, qsizetype atLeast) const
{
    // lighttpd keeps no such log here, so there is nothing to return.
    if (m_kind == WebServerKind::Lighttpd)
        return std::nullopt;
    const QDeadlineTimer deadline(10000);
    for (;;) {
        // Each server logs its request lines alone, a line each.
        QFile log(m_dir.filePath(server + QStringLiteral(".log")));
        // Bytes are read as Latin-1, so any byte in a logged path maps to one character, and empty
        // lines are dropped.
        const QStringList lines = log.open(QIODevice::ReadOnly)
                                      ? QString::fromLatin1(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                      : QStringList();
        if (lines.size() >= atLeast || deadline.hasExpired())
            return lines;
        QThread::msleep(10);
    }
}

}  // namespace interop
