#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QUrl;

// Whether an HTTP reply that has ended is a whole page, the one rule both transports
// keep: the fetch control (UrlFetch, which Qt decodes) and the hand-driven socket
// (which keeps the reply raw). A reply that is not whole is never written to the
// cache: the page from the last good download stays.
namespace HttpReply {

enum class Fault {
    None,          // a whole page
    Empty,         // no body at all
    NotHttp,       // no complete status line and header block
    Truncated,     // fewer body bytes than its Content-Length
    BrokenChunks,  // a chunked body cut short or not in chunk form
    ErrorStatus,   // a status other than 2xx: an error page (4xx, 5xx) or a redirect not followed
    HeadTooLarge,  // the status line and headers passed Reader::MaxHeadBytes
    Malformed,     // a Content-Length that is not one plain decimal number, or two that differ
    Encoded,       // a page sent compressed (a Content-Encoding or Transfer-Encoding we never ask for)
};

// What is known of a reply once it has ended.
struct Facts
{
    int status = 0;                 // 0: no status line arrived
    bool headWhole = true;          // the blank line that ends the headers arrived
    qint64 declaredLength = -1;     // Content-Length; -1 when none was given
    qint64 bodyBytes = 0;           // body bytes received (after the chunk framing is taken off)
    bool chunked = false;           // Transfer-Encoding: chunked
    bool chunksWhole = true;        // chunked: every chunk whole, the last (size 0) one included
    bool headTooLarge = false;      // the head passed Reader::MaxHeadBytes (nothing after it was read)
    Fault headFault = Fault::None;  // Malformed or Encoded: the head says the body cannot be taken as a page
};

Fault Judge(const Facts& facts);

// Why a reply is not a page, in words for the error log and the boxes ("The reply's
// headers are too large"); status is the reply's status code. "" for Fault::None.
QString FaultText(Fault fault, int status);

// A reply that asks not to be asked again for now: 429 (too many requests) and 503
// (unavailable). The transports leave such a host alone for the rest of a pass.
inline bool SaysNotNow(int status)
{
    return status == 429 || status == 503;
}

// When a Retry-After value asks to be asked again: now and its delay in seconds, or its
// HTTP date (the form "Sun, 06 Nov 1994 08:49:37 GMT", and the older "Sunday,
// 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994"), in UTC. Invalid for
// anything else.
QDateTime RetryAfterTime(QByteArrayView value, const QDateTime& now);

// An address as the messages show it, on one line and cut after kShownAddressChars
// characters: a server may choose it (a redirect's target), of any length. The bytes
// of its path, query and fragment (as sent, percent-encoded) read as a server's text
// does (ServerTextFromBytes): UTF-8 where valid, else Windows-1252, so "/%E9t%E9" and
// "/%C3%A9t%C3%A9" both show "/été", and the box, the status and the log say the same.
constexpr qsizetype kShownAddressChars = 200;
QString ShownAddress(const QUrl& url);
// A redirect's target: the Location's bytes resolved against the address that was
// asked. A Location that is no valid UTF-8 (a byte of a one-byte code page) asks for
// its bytes as they came, each beyond ASCII percent-encoded, never for a character
// put in place of a byte that could not be read.
QUrl RedirectTarget(const QUrl& asked, QByteArrayView location);
// A server as the messages name it, "host:port" ("[::1]:8080"), cut as an address is.
QString ShownHostPort(const QString& host, int port);
// A redirect's target as the messages show it, on one line: the address, or the
// Location value as it came when it makes no address ("http://<b>x</b>.example/").
QString ShownTarget(const QUrl& target, QByteArrayView location);

// Reads a raw reply as it arrives, piece by piece: the status line, the headers and
// the body's framing. Both transports read their replies through it, so one framing
// rule holds for both. A chunked body is taken strictly: each size line is 1 to 15
// hexadecimal digits (an extension after ";" is allowed) and at most MaxLineBytes
// long, each chunk's data is followed by its line end, the last (size 0) chunk and
// the blank line after its trailers end the body, and no byte may follow. The
// first fault found ends the reading (failed()); later bytes are not looked at.
//
// The head is taken strictly too: a Content-Length must be one plain decimal number
// (digits only, at most 18 of them), and a second one must say the same; anything
// else leaves the body's end unknown, so the reply is Malformed rather than read to
// the close. A 2xx reply whose body comes compressed (a Content-Encoding other than
// identity, a Transfer-Encoding other than chunked) is Encoded: nothing here asks
// for compression and nothing decodes it. Both faults are found at the blank line
// that ends the head, before any body byte is handed on. Interim replies (1xx other
// than 101, such as "100 Continue") are passed over: the reply is the one after them.
class Reader
{
public:
    static constexpr qsizetype MaxHeadBytes = 64 * 1024;
    static constexpr qsizetype MaxLineBytes = 4 * 1024;
    // Body bytes with their framing taken off; false stops the reading.
    using BodySink = std::function<bool(QByteArrayView)>;

    // Reads bytes; the body's bytes go to body (when given). A body with a
    // Content-Length goes to body only up to that length (the rest is counted, not
    // handed on). False once the reply is known not to be a page in good form (its
    // fault is failed()) or body returned false (stopped()).
    bool feed(QByteArrayView bytes, const BodySink& body = {});
    // The status line and headers have arrived.
    bool headRead() const { return m_stage > Stage::Headers; }
    int status() const { return m_facts.status; }
    qint64 declaredLength() const { return m_facts.declaredLength; }
    bool chunked() const { return m_facts.chunked; }
    QByteArray location() const { return m_location; }
    // The reply's Retry-After value as it came ("" when none).
    QByteArray retryAfter() const { return m_retryAfter; }
    // The reply's status line as it came, fit to show ("HTTP/1.0 403 Filtered").
    QString statusLine() const;
    // A proxy passed the reply on from the server behind it: it carries the Via line
    // a proxy adds, and that line does not name the product of its own Server line (a
    // proxy that answers itself may sign both: "Server: squid/5.7", "Via: 1.1 cache
    // (squid/5.7)").
    bool relayed() const;
    // Why the reply is not a page (fault: Judge's verdict or failed()), in words for
    // the error log and the boxes, with its status line where that tells more: "The
    // server replied \"HTTP/1.1 404 Not Found\"", "The reply has no body (\"HTTP/1.1
    // 204 No Content\")", "The server closed the connection without a reply".
    QString whyNotPage(Fault fault) const;
    // The body has ended by its own framing (Content-Length reached, the last chunk
    // and its trailers read); a body that ends at the close never has.
    bool complete() const;
    // The framing fault found (NotHttp, HeadTooLarge, BrokenChunks, Malformed or Encoded), or None.
    Fault failed() const { return m_fault; }
    // What made the head Malformed or Encoded, for the error log ("its Content-Length
    // is not one plain number (1e5)"); "" otherwise.
    QString headProblem() const { return m_headProblem; }
    // Where the reply lies in the bytes fed: from the first byte of its status line
    // (after any interim replies) to its last byte (the end of a Content-Length body,
    // whatever follows it; else everything fed).
    qint64 replyStart() const { return m_replyStart; }
    qint64 replyEnd() const;
    bool stopped() const { return m_stopped; }
    // What is known once the reply has ended (the connection closed or the body
    // complete).
    Facts facts() const;

private:
    enum class Stage { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done, NotHttp };
    bool takeLine(QByteArrayView& bytes, qsizetype limit);
    void headerLine();
    // The blank line after the headers: an interim reply starts over, a final one is
    // judged and its body begins at bodyAt.
    void headEnded(qint64 bodyAt);
    void chunkSizeLine();
    bool fail(Fault fault);
    void notHttp();

    Stage m_stage = Stage::StatusLine;
    Facts m_facts;
    QByteArray m_line;  // the line being read
    QByteArray m_location;
    QByteArray m_retryAfter;
    QByteArray m_statusLine;
    QByteArray m_via;                     // the last Via line's last entry, in lower case ("" none)
    QByteArray m_server;                  // the product of the Server line, in lower case ("squid")
    QList<QByteArray> m_transferCodings;  // every Transfer-Encoding word, in order
    QList<QByteArray> m_contentCodings;   // every Content-Encoding word, in order
    QString m_lengthProblem;              // the first Content-Length that cannot be taken
    QString m_headProblem;
    qsizetype m_headBytes = 0;
    qint64 m_replyStart = 0;  // raw offset of the final reply's status line
    qint64 m_bodyStart = -1;  // raw offset of its first body byte (-1: not yet)
    qint64 m_chunkLeft = 0;   // data bytes left in the current chunk
    qint64 m_rawBytes = 0;    // every byte fed
    Fault m_fault = Fault::None;
    bool m_stopped = false;
    bool m_sawCr = false;  // ChunkEnd: the CR of the line end has been read
};

// The facts of a raw reply as the socket receives it: status line, headers, blank line
// and body (a Reader fed the whole reply).
Facts FactsOfRaw(const QByteArray& raw);

// FactsOfRaw and Judge in one.
inline Fault JudgeRaw(const QByteArray& raw)
{
    return Judge(FactsOfRaw(raw));
}

// The request the hand-driven socket sends: an HTTP/1.0 GET with the absolute address
// in the request line and the two Accept lines, nothing else (no Host line): the
// pages we read answer it as they always have.
QByteArray SocketRequest(const QByteArray& absoluteAddress);

}  // namespace HttpReply
