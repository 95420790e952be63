#pragma once

#include "platform/HttpReply.h"
#include "platform/LowSpeed.h"
#include "platform/Sites.h"
#include "platform/Socket.h"
#include "platform/UrlFetch.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QUrl;

class MainWindowPort;

// A site's host and port, read from the settings once for a whole downloader call
// (one read instead of several per page).
struct SiteEndpoint
{
    QString host;
    int port = 80;

    static SiteEndpoint of(Site site);
    // "http://" + host (+ ":" + port when not 80) + pathAndQuery.
    QString address(const QString& pathAndQuery) const;
    // The same without the scheme.
    QString hostAndPath(const QString& pathAndQuery) const;
};

// The two ways a page reaches the cache:
// - the fetch control Inet1: DownloadFile writes the response body to the target;
// - the socket Winsock1: a hand-written HTTP/1.0 GET whose whole reply, status line
//   and headers included, is written to CurFile (followed by CR LF) when the server
//   closes the connection, or as soon as its body has reached its Content-Length (or
//   its last chunk): what follows is not the page's. Interim replies before it
//   ("100 Continue") are left out.
// Both serve one request at a time on the user-interface thread; their waits run
// the event loop (the Stop button stays live) and never spin. Both read a reply by
// one rule (HttpReply::Reader) and bound it in bytes (maxReplyBytes), in silence
// (the fetch control's request time-out, the socket's wait limit: both start again
// with every piece that arrives) and in pace (the low-speed rule).
class Transports : public QObject
{
    Q_OBJECT

public:
    // How the last socket request ended. A reply that is not a whole page
    // (HttpReply::Judge, the rule the fetch control keeps too) writes nothing; its
    // outcome carries the fault's name.
    enum class SocketOutcome {
        None,          // nothing asked yet
        Written,       // the reply is in CurFile
        Empty,         // the server closed without sending a byte, or sent no body: nothing written
        NotHttp,       // no status line and headers: nothing written
        Truncated,     // cut short in its headers or before its Content-Length: nothing written
        BrokenChunks,  // a chunked body cut short or not in chunk form: nothing written
        ErrorStatus,   // a status other than 2xx (an error page, a redirect, which is not followed): nothing written
        Stopped,       // cancelled by a stop: nothing written
        Error,         // the socket reported an error: nothing written
        TimedOut,      // no close within the time limit: nothing written
        TooLarge,      // the reply passed the size cap, or its head the head cap: nothing written
        WriteFailed,   // the cache file could not be written (the old one stays)
        NotStarted,    // the socket would not connect (it was not closed)
        NotSet,        // the site's host is still the built-in placeholder: nothing sent
        Skipped,       // the host failed earlier in this pass: nothing sent (logged)
        Malformed,     // a Content-Length that is not one plain number, or two that differ: nothing written
        Encoded,       // the page came compressed, which is never asked for: nothing written
        TooSlow,       // the low-speed rule ended a trickling reply: nothing written
    };

    static constexpr int DefaultWaitLimitMs = 90 * 1000;
    static constexpr qint64 DefaultMaxReplyBytes = 16 * 1024 * 1024;

    explicit Transports(MainWindowPort& port, QObject* parent = nullptr);
    ~Transports() override;

    // The main window's fetch control and socket. The main window binds
    // Inet1.StateChanged to its status texts and sets Inet1's proxy at load.
    UrlFetch Inet1;
    Socket Winsock1;

    // The current socket request: absolute address, target path, reply so far.
    QString CurURL;
    QString CurFile;
    QByteArray PageBuffer;

    // A pass: an update run, a fast price update, one downloader called on its own, or
    // a single request outside them. Passes nest; the outermost one counts. Every
    // request that leaves its page as it was (not stopped, not of a site not set) is
    // logged in ErrorLog.txt with its address and why, and the first failure of each
    // host (or proxy) shows one error box naming it:
    // - a host that fails for want of a connection (refused, not found, timed out; any
    //   socket error; a silent or trickling server; a certificate refused): its later
    //   requests in the pass are not sent, each one logged as skipped. A redirect's
    //   failure is its target's: the box names that host, and the site that redirected
    //   is still asked;
    // - a reply that is no page (an error status, a redirect the transport does not
    //   follow, no body, no reply at all, not HTTP, cut short, too large, a length
    //   that cannot be read, a compressed body): the box gives the status line or what
    //   happened; the host is still asked, as its other pages may be fine;
    // - a redirect loop, a chain longer than the fetch control follows, and an https
    //   page that redirects to http are said the same way;
    // - a proxy that cannot be reached or does not answer is said as the proxy's
    //   failure, and no later request goes through it; one that refuses an address (or
    //   gives no reply for it) shuts out that address only, one that refuses a tunnel
    //   that host, and one that could not reach the site that site;
    // - a site whose host is still the built-in placeholder is never asked (no name
    //   lookup, no traffic); at the end the status panel names such sites and where
    //   to set them;
    // - a page the disk refuses keeps the page before it; at the end the status panel
    //   says how many were not saved, and why the first was not;
    // - at the end the status panel says first how many pages were kept from before
    //   and of which hosts, then repeats the pass's first error box (and how many more
    //   there were), so the run's status never ends blank after a failure.
    void beginPass();
    // Returns what the outermost pass said in the status panel ("" when nothing).
    QString endPass();
    // The pages written since the outermost pass began.
    int pagesWritten() const { return m_written; }
    class PassScope
    {
    public:
        explicit PassScope(Transports& transports) : m_transports(transports) { m_transports.beginPass(); }
        ~PassScope() { m_transports.endPass(); }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        Transports& m_transports;
    };

    // A text said in the status panel after those above when the outermost pass ends
    // (a step of the pass that has something to tell: the symbols without a quote).
    void notePass(const QString& text);

    // A page of host that this pass leaves as it was, counted for the status at its end
    // (the transports count every request that failed or was skipped; a downloader
    // adds the pages it did not ask for after a site gave no reply).
    void keptFrom(const QString& host, int port);
    // The same for pages whose failure is not their host's (whose: "the proxy host:port").
    void keptFrom(const QString& whose);

    // True when site's host has been set. Otherwise the site is noted for the pass's
    // "not set" text and nothing of it is to be fetched.
    bool siteIsSet(Site site);

    // Title := Text; unless StopFlag is set, fetches URL and writes the body to
    // FileName (created when missing, replaced whole; a fetch that gives no whole
    // page writes nothing); then processes pending events once. A placeholder host
    // or a host that failed earlier in the pass is not asked.
    // An address without a scheme ("host/path") is fetched over http.
    void DownloadFile(QString FileName, const QString& URL, const QString& Text);
    // True when the last DownloadFile wrote its file.
    bool lastDownloadWritten() const { return m_downloadWritten; }
    // True when the server answered the last DownloadFile with a status line, whole
    // page or not (an error page, a reply cut short), or a proxy refused that one
    // address: the site's next page is worth asking.
    bool lastDownloadAnswered() const { return m_downloadAnswered; }
    // The next DownloadFile keeps the page it writes in memory as well, for a reader
    // that takes it at once (the quote, news and rating pages): keptPage(file) then
    // gives its bytes, which are the file's, without reading the file back. Null when
    // that download did not write file (or was not asked to keep it).
    void keepNextPage() { m_keepNext = true; }
    const QByteArray* keptPage(const QString& file) const
    {
        return !m_keptFile.isEmpty() && m_keptFile == file ? &m_keptPage : nullptr;
    }

    // Returns when Winsock1 is closed. The wait runs the event loop and also ends
    // when the socket reports an error, when CancelTransports() stops it, after the
    // wait limit passes without a byte, and when the low-speed rule finds the reply
    // trickling; a request cut short that way writes nothing and leaves the socket
    // closed.
    void WinsockWait();

    // The socket fetch as a downloader drives it after closing the socket: wait for
    // the closed state, set CurFile and CurURL (the site's absolute address), show
    // status in the title bar, connect to the site's host and port, wait until the
    // reply has been written (or the request ended otherwise). Returns the outcome.
    SocketOutcome SocketFetch(const QString& file, const SiteEndpoint& site, const QString& pathAndQuery,
                              const QString& status);
    SocketOutcome SocketFetch(const QString& file, Site site, const QString& pathAndQuery, const QString& status)
    {
        return SocketFetch(file, SiteEndpoint::of(site), pathAndQuery, status);
    }

    // The socket's events.
    void Winsock1_Connect();
    void Winsock1_DataArrival(qint64 bytesTotal);
    void Winsock1_Close();
    void Winsock1_Error(int number, const QString& description);

    // The transport steps of a stop: the fetch control's time-out to 1 second, a
    // running fetch cancelled ("Please Wait.." in the status panel), and the socket
    // closed so that a waiting downloader returns at once (nothing is written).
    void CancelTransports();

    SocketOutcome lastSocketOutcome() const { return m_socketOutcome; }

    // Limits; tests shorten them. The wait limit is a silence limit: it starts again
    // with every piece of the reply.
    int waitLimitMs() const { return m_waitLimitMs; }
    void setWaitLimitMs(int ms) { m_waitLimitMs = ms; }
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }
    void setMaxReplyBytes(qint64 bytes);
    // The low-speed rule of both transports.
    LowSpeedLimit lowSpeedLimit() const { return m_socketSpeed.limit(); }
    void setLowSpeedLimit(LowSpeedLimit limit);

    MainWindowPort& port() { return m_port; }

signals:
    // The socket request has settled (written, failed or stopped): ends a wait.
    void socketSettled();

private:
    struct HostFailure
    {
        int number = 0;
        QString description;
        QString subject = QStringLiteral("the host");  // who failed, for the log's "Skipped" lines
        QString whose = QString();  // whose failure keeps the pages, for the pass's end: "" the page's host
    };

    QString m_skippedWhose;  // whose failure the request admit() skipped last was ("" its host's)
    QString m_lastHost;      // the host admit() looked at last, and whether it is a placeholder
    std::optional<Site> m_lastHostPlaceholder;
    bool m_keepNext = false;
    QString m_keptFile;  // the file the kept page was written to ("" for none)
    QByteArray m_keptPage;

    void settle(SocketOutcome outcome);
    void abandonSocket(SocketOutcome outcome);
    // The reply has ended (the server closed, or the body reached its end): a whole
    // page is written, anything else is not.
    void finishReply();
    // None when the request may go out; NotSet or Skipped (logged under tag) when not.
    // fetched: the address as the fetch control asks it, whose proxy may have failed.
    SocketOutcome admit(const QString& host, int port, const QString& address, const QString& tag,
                        const QUrl* fetched = nullptr);
    // What the fetch control's failure of address (asked as url) comes to: the box,
    // the log line, the hosts not to ask again.
    void fetchFailed(const QUrl& url, const QString& address, const QString& tag);
    void noteUnset(Site site);
    // A cache page that could not be written: logged, and counted for the pass's end.
    void noteUnwritten(const QString& file, const QString& why);
    // The host failed for want of a connection when address was asked (logged under
    // tag); via names the site whose redirect led there ("" when the request was the
    // host's own).
    void hostFailed(const QString& host, int port, const HostFailure& failure, const QString& address,
                    const QString& tag, const QString& via = QString());
    // Why the socket's last reply is no page, in words for the log and the box.
    QString socketFault() const;
    // The proxy (its "host:port") the fetch control went through failed for address: it
    // could not be reached or stayed silent (no later request goes through it in this
    // pass), or it refused the address at (or gave no reply for it; the address is not
    // asked through it again in this pass; a refused tunnel shuts out at's host), or it
    // could not reach at's host (no later request for that host goes through it).
    // Logged under tag; the proxy's box once a pass (once for each host it could not
    // reach).
    void proxyFailed(const QString& proxy, const HostFailure& failure, const QString& address, const QString& tag);
    void proxyRefused(const QString& proxy, const QUrl& at, const QString& why, const QString& tag);
    void proxyCouldNotReach(const QString& proxy, const QUrl& at, const QString& why, const QString& tag);
    // The fetch control would not follow a redirect of address (a loop, a chain too
    // long, https to http): logged, and host's box once a pass; the host is still asked.
    void redirectRefused(const QString& host, int port, const QString& address, const QString& why, const QString& tag);
    // A reply that is no whole page: logged under tag with its address and why.
    void logNotKept(const QString& address, const QString& why, const QString& tag);
    // A request that no server answered with a reply (a host or proxy failed):
    // logged under tag with its address and why (number: the socket's error number).
    void logNotFetched(const QString& address, const QString& why, int number, const QString& tag);
    // A reply of host that is no page (an error status, cut short, ...): logged as
    // above, and the host's box once a pass.
    void replyRefused(const QString& host, int port, const QString& address, const QString& why, const QString& tag);
    // The one error box of key (a host's or a proxy's "host:port") in this pass; false
    // when it has been shown. The pass's end says the first in the status panel.
    bool tellOnce(const QString& key, const QString& prompt);

    MainWindowPort& m_port;
    int m_waitLimitMs = DefaultWaitLimitMs;
    qint64 m_maxReplyBytes = DefaultMaxReplyBytes;
    SocketOutcome m_socketOutcome = SocketOutcome::None;
    quint64 m_cancelGeneration = 0;
    bool m_downloadWritten = false;
    bool m_downloadAnswered = false;
    HostFailure m_socketError;       // the socket's Error event during the current request
    HttpReply::Reader m_pageReader;  // reads PageBuffer's framing as it arrives
    LowSpeedWatch m_socketSpeed;     // the socket reply's pace, from its first byte
    QString m_tooSlowText;           // what the low-speed rule said when it ended a reply
    int m_passDepth = 0;
    QList<Site> m_unsetSites;
    int m_unwritten = 0;                        // pages the disk refused in this pass
    QString m_unwrittenWhy;                     // why the first of them was refused
    QStringList m_passNotes;                    // said at the pass's end, after the above
    int m_kept = 0;                             // pages this pass left as they were (failed or skipped)
    QStringList m_keptHosts;                    // whose they are ("host:port", "the proxy host:port"), in order
    int m_written = 0;                          // pages this pass wrote
    QHash<QString, HostFailure> m_failedHosts;  // by "host:port"
    QSet<QString> m_toldHosts;                  // "host:port" whose error box this pass has shown
    QStringList m_toldTexts;                    // what those boxes said, in order
};
