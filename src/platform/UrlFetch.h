#pragma once

#include "HttpReply.h"
#include "LowSpeed.h"
#include "SteadyClock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class QEventLoop;
class QTcpSocket;

// The URL-fetch transport: OpenURL blocks its caller until the body has arrived or
// the fetch failed, while the event loop keeps running (window events, the Stop
// button, the state texts). It gives the body only, never the headers, and only of a
// whole page (HttpReply::Judge): an error page (404, 500, ...), a redirect it does
// not follow, a body shorter than its Content-Length, a chunked body cut short or not
// in chunk form, a head larger than HttpReply::Reader::MaxHeadBytes, a length that
// cannot be read, a compressed body, a connection error, a certificate that does not
// verify, a cancelled, silent, too slow or oversized fetch all give an empty result
// and say why in lastOutcome() and lastErrorText().
//
// Every fetch is bounded in bytes (maxReplyBytes) and in time twice over: the
// request time-out is a silence limit (it starts again with every piece that
// arrives, so a long steady download is never cut), and the low-speed rule
// (LowSpeedWatch, from the first byte of a reply) ends a peer that trickles.
//
// It speaks HTTP/1.1 itself over a socket (TLS for https) and reads the reply with
// the project's own framing reader (HttpReply::Reader), the one the socket transport
// uses, so a chunked body is checked chunk by chunk and not taken on trust. It
// follows at most MaxRedirects redirects, to http or https only (never from https to
// http) and never to a host ending in ".example" (a site not set yet); a redirect it
// does not follow is said with its target. The error text of a reply that is no page
// gives its status line ("The server replied \"HTTP/1.1 404 Not Found\"").
//
// Through an HTTP proxy a plain address goes to the proxy whole; an https one
// through a tunnel the fetch asks for itself (CONNECT), so that a proxy's answer is
// read with its status line. What the proxy does itself is said as the proxy's,
// naming the site it was asked for, never as the site's: it cannot be reached or
// stays silent (lastFailureAtProxy()), it refuses or gives no reply
// (Outcome::ProxyRefused), it could not reach the site (Outcome::ProxyCouldNotReach:
// a 500, 502, 503 or 504 of its own). A reply it passes on from the site (one with
// the Via line it adds) is the site's, with the proxy named beside it.
class UrlFetch : public QObject
{
    Q_OBJECT

public:
    // The classic state numbers of the StateChanged event.
    enum StateCode : int {
        icNone = 0,
        icResolvingHost = 1,
        icHostResolved = 2,
        icConnecting = 3,
        icConnected = 4,
        icRequesting = 5,
        icRequestSent = 6,
        icReceivingResponse = 7,
        icResponseReceived = 8,
        icDisconnecting = 9,
        icDisconnected = 10,
        icError = 11,
        icResponseCompleted = 12,
    };
    // AccessType.
    enum AccessTypeCode : int { icUseDefault = 0, icDirect = 1, icNamedProxy = 2 };

    // The reply faults carry the names of HttpReply::Fault (and of the socket
    // transport's outcomes).
    enum class Outcome {
        None,                // nothing fetched yet
        Ok,                  // a whole page arrived (status 2xx)
        Empty,               // the reply has no body
        NotHttp,             // no status line and headers
        Truncated,           // fewer body bytes than the reply's Content-Length
        BrokenChunks,        // a chunked body cut short or not in chunk form
        ErrorStatus,         // a status other than 2xx (an error page, a redirect loop)
        Error,               // no connection, refused, bad address, closed without a reply, ...
        Cancelled,           // Cancel() during the fetch
        TimedOut,            // RequestTimeout passed
        TooLarge,            // the reply passed the size cap, or its head the head cap
        Busy,                // OpenURL called while another fetch of this object ran
        Malformed,           // a Content-Length that is not one plain number, or two that differ
        Encoded,             // a page sent compressed, which is never asked for
        TooSlow,             // the low-speed rule ended a trickling transfer
        Insecure,            // https: the server's certificate did not verify, or the handshake failed
        ProxyRefused,        // the proxy refused a request (403, 407) or a CONNECT, or gave either no reply
        ProxyCouldNotReach,  // the proxy answered with a gateway failure of its own (500, 502, 503, 504)
        TooManyRedirects,    // more than MaxRedirects redirects (a loop, or a chain too long)
        RedirectToHttp,      // an https page redirected to http: not followed
    };

    static constexpr qint64 DefaultMaxReplyBytes = 16 * 1024 * 1024;
    static constexpr int MaxRedirects = 5;

    // clock: what the request time-out and the low-speed rule count on (a test's own
    // clock, to move on itself).
    explicit UrlFetch(QObject* parent = nullptr, SteadyClock& clock = SteadyClock::machine());
    ~UrlFetch() override;

    // Fetches url (http or https). Re-entrant calls (from an event handler while a
    // fetch runs) return empty at once (lastOutcome() Busy); the running fetch goes on.
    QByteArray OpenURL(const QString& url);
    // Fetches url as OpenURL does, but hands the body to sink piece by piece as it
    // arrives instead of collecting it; only the body of a reply whose status says a
    // page follows (2xx) reaches the sink. True only when a whole page arrived
    // (lastOutcome() Ok): then the sink has had all of it. On false what the sink
    // took is not the page and must not be used. A sink that returns false (it
    // could not keep the bytes) ends the fetch: Outcome::Error.
    using BodySink = std::function<bool(QByteArrayView)>;
    bool OpenURLInto(const QString& url, const BodySink& sink);
    bool StillExecuting() const { return m_running; }
    // Ends a running OpenURL at once; it returns an empty result.
    void Cancel();

    // Seconds without a byte (or, before the connection, without it being made) after
    // which a fetch is given up (0 = no limit). Default 90. A change applies to a
    // fetch already running too (a stop sets 1 to end it quickly).
    int RequestTimeout() const { return m_timeoutSeconds; }
    void setRequestTimeout(int seconds);
    // 0 the system's default, 1 direct, 2 through Proxy.
    int AccessType() const { return m_accessType; }
    void setAccessType(int type) { m_accessType = type; }
    // "host:port" (a leading "http://" is allowed; port 80 when none is given).
    QString Proxy() const { return m_proxy; }
    void setProxy(const QString& proxy) { m_proxy = proxy; }

    qint64 maxReplyBytes() const { return m_maxReplyBytes; }
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    // The low-speed rule (by default under 1024 bytes a second over 60 seconds).
    LowSpeedLimit lowSpeedLimit() const { return m_speed.limit(); }
    void setLowSpeedLimit(LowSpeedLimit limit) { m_speed.setLimit(limit); }

    // Asked before a redirect is followed to target; false: it is not followed, and
    // the fetch ends with Outcome::Error (the asker says why, a host that failed
    // earlier say).
    using RedirectCheck = std::function<bool(const QUrl& target)>;
    void setRedirectCheck(RedirectCheck check) { m_redirectCheck = std::move(check); }

    // The program's trust store for https: the system's authorities and the ones
    // added here (a company's own, a test's). A server whose certificate chain does
    // not lead to one of them, has expired or names another host is refused
    // (Outcome::Insecure).
    static void AddTrustedAuthorities(const QList<QSslCertificate>& authorities);
    static void ForgetAddedAuthorities();

    // What the last OpenURL came to (Busy for a refused re-entrant call, until the
    // running fetch ends).
    Outcome lastOutcome() const { return m_refused ? Outcome::Busy : m_outcome; }
    int lastHttpStatus() const { return m_httpStatus; }  // 0 when no reply came
    // What was wrong with the last reply by the framing rule (HttpReply::Fault::NotHttp,
    // HeadTooLarge, ...); None for a whole page and when no reply was read.
    HttpReply::Fault lastFault() const { return m_fault; }
    // The last reply's Retry-After value ("" when none).
    QByteArray lastRetryAfter() const { return m_reader.retryAfter(); }
    QString lastErrorText() const { return m_errorText; }
    // When the last fetch failed for want of its host (refused, host not found, timed
    // out, too slow, a certificate refused): the socket's error number for it
    // (Socket::sckConnectionRefused, ...), with the description in lastErrorText().
    // 0 for every other outcome.
    int lastHostErrorNumber() const { return m_hostErrorNumber; }
    // The address the last fetch asked last: after redirects, the one whose server
    // gave the outcome (and, when it failed, the host that failed).
    QUrl lastUrl() const { return m_url; }
    // The redirects the last fetch followed.
    int lastRedirectCount() const { return m_redirects; }
    // The HTTP proxy ("host:port") the last request went through; "" when it went
    // straight to the server.
    QString lastProxy() const { return m_proxyHop; }
    // The last fetch failed because its proxy could not be reached (refused, not
    // found, silent before the connection stood, before it answered a CONNECT or
    // before it began to answer a plain request):
    // lastHostErrorNumber() and lastErrorText() are the proxy's, not the site's.
    bool lastFailureAtProxy() const { return m_failedAtProxy; }
    // The HTTP proxy ("host:port") a fetch of url would go through; "" for none.
    QString proxyFor(const QUrl& url) const;

    // The proxy the next fetch uses, as "" (none), "default" or "host:port"; for tests.
    QString effectiveProxy() const;

signals:
    void StateChanged(int state);

private:
    void setState(int state);
    void finish(Outcome outcome, const QString& errorText);
    // Asks for url on a new connection (the first request or a redirect).
    void request(const QUrl& url);
    void onConnected();
    // https through an HTTP proxy: the connection to the proxy stands; ask it for a
    // tunnel to the server, and read its answer before the handshake begins.
    void onProxyConnected();
    void readTunnelAnswer();
    // The proxy that the current request goes through cannot be reached (what: how it
    // failed, "cannot be reached" by default).
    void proxyFailed(int number, const QString& description, const QString& what = QString());
    // The proxy did not open the tunnel asked for in time (its answer to the CONNECT
    // silent or trickling): its failure, as it cannot be reached.
    void tunnelNotOpened(const QString& description);
    // The proxy answered instead of the site: "The proxy host:port " + what.
    void proxyAnswered(Outcome outcome, const QString& what);
    // The tunnel the proxy opened failed before the secure connection stood over it
    // (what: "closed ...", "stalled: ..."): the proxy is named with the site, as the
    // site behind it may never have been reached (Outcome::ProxyCouldNotReach).
    void tunnelFailed(const QString& what);
    // "host:port" of url, its scheme's port when it names none, as the messages show it.
    static QString siteOf(const QUrl& url);
    class QNetworkProxy proxyOf(const QUrl& url) const;
    // Reads what has arrived and hands the body on (or drops it when no page follows).
    void onData();
    void onClosed();
    void onSocketError(int error);
    // The head has arrived: a redirect is followed or refused here.
    void onHead();
    // The reply has ended: only a whole page is a success.
    void judge();
    void dropSocket();
    void armTimer();
    void onTooSlow();

    QTcpSocket* m_socket = nullptr;
    QEventLoop* m_loop = nullptr;
    SteadyTimer* m_timer = nullptr;
    const BodySink* m_sink = nullptr;
    HttpReply::Reader m_reader;
    QUrl m_url;
    QByteArray m_request;
    int m_redirects = 0;
    bool m_headSeen = false;
    qint64 m_received = 0;
    bool m_running = false;
    bool m_refused = false;
    int m_timeoutSeconds = 90;
    int m_accessType = icUseDefault;
    QString m_proxy;
    qint64 m_maxReplyBytes = DefaultMaxReplyBytes;
    Outcome m_outcome = Outcome::None;
    int m_httpStatus = 0;
    HttpReply::Fault m_fault = HttpReply::Fault::None;
    int m_hostErrorNumber = 0;
    QString m_errorText;
    int m_lastState = icNone;
    LowSpeedWatch m_speed;
    RedirectCheck m_redirectCheck;
    QString m_tlsErrors;           // the certificate's faults, as the handshake found them
    QString m_proxyHop;            // "host:port" of the HTTP proxy of the current request; "" direct
    bool m_plainToProxy = false;   // http through the proxy: the proxy is asked for the whole address
    bool m_hopConnected = false;   // the connection to the proxy stands (to the server: see onConnected)
    bool m_tunnelPending = false;  // a CONNECT has gone out and its answer is not read yet
    bool m_tunnelOpen = false;     // the proxy opened the tunnel; the secure connection over it does not stand yet
    qint64 m_tunnelCounted = 0;    // the bytes of the proxy's answer counted for its pace
    QByteArray m_tunnelAnswer;
    QByteArray m_proxyAuthorization;  // the CONNECT's credentials line, when the proxy has any
    bool m_failedAtProxy = false;
    QList<QUrl> m_chain;  // the addresses this fetch asked, the first one first
};
