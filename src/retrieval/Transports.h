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
    // a single request outside them. Passes nest; the outermost one counts. Nothing in
    // a pass waits for the user: it gathers its failures, says each in the status
    // panel as it comes and goes on, and when the outermost pass ends ONE box that does
    // not wait (Dialogs::Notice, FailureBoxKey) lists the hosts that failed, each with
    // why and how many of its pages stayed from before (a box still open from an
    // earlier pass shows the new list instead of a second box opening; a pass that
    // fetched pages and met no failure closes it). Every request
    // that leaves its page as it was (not stopped, not of a site not set) is covered in
    // ErrorLog.txt, written when the outermost pass ends: one line for the requests
    // that met the same failure of the same host (the same words but for the addresses
    // in them), with how many there were and the first one's address and why, and one
    // line per failed host for the requests not sent because it had failed, with how
    // many there were. A pass of thousands of pages that all fail writes a line or two,
    // never so much that the log's trim drops lines of the pass itself.
    // - a host that fails for want of a connection (refused, not found, timed out; any
    //   socket error; a silent or trickling server; a certificate refused): its later
    //   requests in the pass are not sent. A redirect's failure is its target's: the
    //   box names that host, and the site that redirected is still asked;
    // - a host that says "not now" (429, 503) or sends no page at all (no status line,
    //   a head over the cap) is not asked again in the pass either; the box and the log
    //   say when it asked to be asked again (Retry-After);
    // - any other reply that is no page (an error status, a redirect the transport does
    //   not follow, no body, no reply at all, cut short, too large, a length that cannot
    //   be read, a compressed body): the box gives the status line or what happened;
    //   the host is still asked, as its other pages may be fine;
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
    //   (those that were in the cache, and the figures that stayed on screen: see
    //   scratchNextPage) and how many requests found none, and of which hosts, then
    //   repeats the pass's first failure (and how many more there were), so the run's
    //   status never ends blank after a failure.
    // No text says that the pages from before stay where none were there: "- the pages
    // from before stay" follows a failure (as it comes, and at the end) only when its
    // host kept one, and the pages not saved only when one of them was there.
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

    // The key of the pass's box of failures (Dialogs::Notice).
    static QString FailureBoxKey();

    // A request to host that a downloader leaves out because the request before it got
    // no reply (a walk over the set that ends there): file is the page it would have
    // written, address what it would have asked. Counted for the status and logged with
    // the requests skipped for the failure that ended the walk.
    void notAsked(const QString& host, int port, const QString& file, const QString& address);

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
    // The next DownloadFile writes a scratch page: one file for every stock (or every
    // update) in turn, which the caller removes when the fetch brings nothing. What it
    // holds is never the page of the request, so a request of it that fails counts as
    // one that found no page ("not fetched"), never as a page kept from before; but
    // when figuresStay, what the request fills (a stock's quote, its rating, the set's
    // prices) is on screen from before and stays there, and a request that fails counts
    // as kept from before.
    void scratchNextPage(bool figuresStay = false)
    {
        m_scratchNext = true;
        m_figuresNext = figuresStay;
    }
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
    // Why a host (a proxy, an address through a proxy) is not asked again in this pass,
    // and what a request it failed counts under.
    struct HostFailure
    {
        int number = 0;
        QString description;
        QString subject = {};  // who failed, for the log's skip line: "the site host:port", "the proxy host:port"
        QString whose = {};    // whose failure keeps the pages, for the pass's end: "" the page's host
        QString told = {};     // the key of its line in the pass's box
    };
    // A line of the pass's box: a failed host, why, and the pages it left as they were.
    struct Told
    {
        QString text;        // the status panel's words: "Error <why> (host:port)"
        QString line = {};   // the box's words, before the count: "host:port: <why>"
        bool stays = false;  // the status adds "- the pages from before stay" when kept > 0
        int kept = 0;        // pages kept from before
        int missing = 0;     // requests with no page from before
    };
    // A line of the log, written at the pass's end: the requests that met one failure
    // of one host, or that one failure kept from being sent.
    struct Logged
    {
        bool skipped = false;  // "Skipped 1 request (<first>)...", else "Not kept: <first>..."
        QString verb;          // "Not kept: ", "Not fetched: ", "Skipped "
        QString why;           // after the addresses: ": <why>"
        int number = 0;        // the error number
        QString tag = {};      // the first one's transport
        QString first = {};    // the first one's address
        int count = 0;
    };

    QString m_lastHost;  // the host admit() looked at last, and whether it is a placeholder
    std::optional<Site> m_lastHostPlaceholder;
    bool m_keepNext = false;
    bool m_scratchNext = false;
    bool m_figuresNext = false;
    QString m_keptFile;  // the file the kept page was written to ("" for none)
    QByteArray m_keptPage;

    void settle(SocketOutcome outcome);
    void abandonSocket(SocketOutcome outcome);
    // The reply has ended (the server closed, or the body reached its end): a whole
    // page is written, anything else is not.
    void finishReply();
    // None when the request may go out; NotSet or Skipped when not (a Skipped request's
    // failure is lastFailure()). fetched: the address as the fetch control asks it,
    // whose proxy may have failed.
    SocketOutcome admit(const QString& host, int port, const QUrl* fetched = nullptr);
    // What the fetch control's failure of address (asked as url) comes to: the box,
    // the log line, the hosts not to ask again.
    void fetchFailed(const QUrl& url, const QString& address, const QString& tag);
    void noteUnset(Site site);
    // A page (file) the disk refused: counted for the pass's end, with whether a page
    // from before stays in its place.
    void noteUnwritten(const QString& file, const QString& why, bool hadPage);
    // The request for address (into file) was not sent, as the last failure had shut
    // its host out: counted for the skip line at the pass's end.
    void noteSkipped(const QString& address, const QString& tag);
    // A request begins: it writes file (scratch and figuresStay: see scratchNextPage).
    void beginRequest(const QString& file, bool scratch = false, bool figuresStay = false);
    // Whether the current request, should it fail, leaves something from before: its
    // page in the cache (not a scratch page), or the figures it fills on screen.
    bool requestHadPage();
    // The current request of this pass left its page as it was, for the last failure
    // (whose: the page's host, for the status when the failure names nobody else): a
    // page kept from before when requestHadPage(), else a request that found none.
    void leftAsItWas(const QString& whose);
    // The failure a request has just met: its record (and key) is the last failure.
    void failed(const QString& key, const HostFailure& failure, bool shutOut);
    // The host failed for want of a connection when address was asked (logged under
    // tag); via names the site whose redirect led there ("" when the request was the
    // host's own), proxy the proxy the request went through ("" none).
    void hostFailed(const QString& host, int port, const HostFailure& failure, const QString& address,
                    const QString& tag, const QString& via = QString(), const QString& proxy = QString());
    // Why the socket's last reply is no page, in words for the log and the box.
    QString socketFault() const;
    // Its fault by the framing rule; None for a body over the size cap.
    HttpReply::Fault socketReplyFault() const;
    // The proxy (its "host:port") the fetch control went through failed for address: it
    // could not be reached or stayed silent (no later request goes through it in this
    // pass), or it refused the address at (or gave no reply for it; the address is not
    // asked through it again in this pass; a refused tunnel shuts out at's host), or it
    // could not reach at's host (no later request for that host goes through it).
    // Logged under tag; a line of the pass's box once for the proxy (once for each
    // host it could not reach).
    void proxyFailed(const QString& proxy, const HostFailure& failure, const QString& address, const QString& tag);
    void proxyRefused(const QString& proxy, const QUrl& at, const QString& why, const QString& tag);
    void proxyCouldNotReach(const QString& proxy, const QUrl& at, const QString& why, const QString& tag);
    // The fetch control would not follow a redirect of address (a loop, a chain too
    // long, https to http): logged, and host's line of the box; the host is still asked.
    void redirectRefused(const QString& host, int port, const QString& address, const QString& why, const QString& tag);
    // A request whose page is not kept, for the log's line of the failure of key (the
    // host or proxy that failed): verb "Not kept: " for a reply that is no whole page,
    // "Not fetched: " for a request that no server answered with a reply (a host or
    // proxy failed; number: the socket's error number). Counted with the requests of
    // this pass that met the same: the same words but for the addresses in them.
    void logFailure(const QString& verb, const QString& key, const QString& address, const QString& why, int number,
                    const QString& tag);
    // Counts address (asked under tag) in the log's line of key, made as line the first time.
    void logOnce(const QString& key, const QString& address, const QString& tag, const Logged& line);
    // A reply of host that is no page (an error status, cut short, ...): logged as
    // above, and host's line of the box. shutOut: the reply said not to ask the host
    // again in this pass ("not now", or no page at all); proxy: the proxy it came
    // through.
    void replyRefused(const QString& host, int port, const QString& address, const QString& why, const QString& tag,
                      bool shutOut = false, const QString& proxy = QString());
    // The line of key in the pass's box, made once a pass; the status panel says text
    // at once, with "- the pages from before stay" when stays and the request had one.
    void tellOnce(const QString& key, const QString& text, const QString& line, bool stays = false);
    // The pass's end: its lines in the log, the box of failures (or, after a pass that
    // fetched pages without one, the box of an earlier pass closed).
    void writeLog();
    void showFailures();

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
    int m_unwrittenKept = 0;                    // of them, those with a page from before
    QString m_unwrittenWhy;                     // why the first of them was refused
    QStringList m_passNotes;                    // said at the pass's end, after the above
    int m_kept = 0;                             // pages this pass left as they were (failed or skipped)
    int m_missing = 0;                          // requests that failed or were skipped with no page before
    QStringList m_keptHosts;                    // whose both are ("host:port", "the proxy host:port"), in order
    int m_written = 0;                          // pages this pass wrote
    QHash<QString, HostFailure> m_failedHosts;  // by "host:port"
    QString m_lastFailureKey;                   // the failure the last request met or was skipped for
    HostFailure m_lastFailure;
    QString m_lastTag;  // the log tag of the last request
    struct Request
    {
        QString file;                 // the current request's file
        bool scratch = false;         // it is a scratch page (scratchNextPage)
        bool figuresStay = false;     // and what it fills stays on screen
        std::optional<bool> hadPage;  // requestHadPage(), once worked out
    };
    Request m_request;
    QHash<QString, Told> m_told;      // the lines of the pass's box, by host (or proxy) key
    QStringList m_toldOrder;          // their keys, in order
    QHash<QString, Logged> m_logged;  // the pass's lines of the log, by failure
    QStringList m_loggedOrder;        // their keys, in order
};
